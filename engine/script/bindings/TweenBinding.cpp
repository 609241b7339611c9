// Tween.Tween, Tween.Sequence, Tween.Ease and Tween.LoopType. Tweens are value handles of the live
// tweens (copies name the same tween; a killed one ignores every call), so the chained settings
// return the handle itself. Getters, setters and callbacks are Lua functions held by the tween and
// released with it. Main thread.
#include "engine/core/Object.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/TweenBindings.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <optional>
#include <string>
#include <type_traits>

namespace engine::script {

namespace {

using Callback = std::function<void()>;

// Settings, callbacks and control, shared by tweens and sequences (each returns its own kind).
template <class T> void AddTweenMembers(ClassBuilder<T>& b) {
    // Each setting changes the tween and then returns t. The lambda's deduced return type is T by
    // value, so the script gets another handle to the same tween. Being a template matters for
    // chains: on a sequence the result is still a Sequence, so Append or Join can follow SetEase.
    b.Method(
         "SetEase",
         [](T& t, Ease ease) {
             t.SetEase(ease);
             return t;
         },
         [](T& t, Ease ease, float overshoot) {
             // The longer forms pass their extra numbers on with the ease, the second an overshoot
             // and the third an amplitude and a period; nothing here checks that the chosen ease
             // makes use of them.
             t.SetEase(ease, overshoot);
             return t;
         },
         [](T& t, Ease ease, float amplitude, float period) {
             t.SetEase(ease, amplitude, period);
             return t;
         })
        .Method("SetDelay",
                [](T& t, float seconds) {
                    t.SetDelay(seconds);
                    return t;
                })
        .Method("SetLoops",
                [](T& t, int loops, std::optional<LoopType> type) {
                    // A loop count alone means LoopType.Restart.
                    t.SetLoops(loops, type.value_or(LoopType::Restart));
                    return t;
                })
        .Method("SetUpdate",
                [](T& t, bool ignoreTimeScale) {
                    t.SetUpdate(ignoreTimeScale);
                    return t;
                })
        .Method("SetRelative",
                [](T& t, std::optional<bool> relative) {
                    // Calling SetRelative() with no argument turns the setting on; only an
                    // explicit false turns it off.
                    t.SetRelative(relative.value_or(true));
                    return t;
                })
        .Method("SetAutoKill",
                [](T& t, std::optional<bool> autoKill) {
                    // Same rule as SetRelative: a missing argument counts as true.
                    t.SetAutoKill(autoKill.value_or(true));
                    return t;
                })
        .Method("SetTarget",
                [](T& t, const Object* target) {
                    // The target is the object that KillTweensOf and IsTweening are later asked
                    // about, so this setting decides which tweens those calls find.
                    t.SetTarget(target);
                    return t;
                })
        .Method("From",
                [](T& t, std::optional<bool> relative) {
                    // Here a missing argument counts as false, the opposite of SetRelative, so
                    // From(true) must be written out to get the relative form.
                    t.From(relative.value_or(false));
                    return t;
                })
        .Method("OnStart",
                [](T& t, Callback fn) {
                    // The callback arrives by value and is moved into the tween, so the function
                    // wrapper is handed over without another copy. The other callback setters do
                    // the same.
                    t.OnStart(std::move(fn));
                    return t;
                })
        .Method("OnUpdate",
                [](T& t, Callback fn) {
                    t.OnUpdate(std::move(fn));
                    return t;
                })
        .Method("OnComplete",
                [](T& t, Callback fn) {
                    t.OnComplete(std::move(fn));
                    return t;
                })
        .Method("OnKill",
                [](T& t, Callback fn) {
                    t.OnKill(std::move(fn));
                    return t;
                })
        .Method("Kill", [](T& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
        .Method("Pause", [](T& t) { t.Pause(); })
        .Method("Play", [](T& t) { t.Play(); })
        .Method("Restart", [](T& t) { t.Restart(); })
        .Method("Complete", [](T& t) { t.Complete(); })
        .Method("IsActive", [](const T& t) { return t.IsActive(); })
        .Method("IsPlaying", [](const T& t) { return t.IsPlaying(); })
        .Method("IsComplete", [](const T& t) { return t.IsComplete(); })
        .Method("Duration",
                [](const T& t, std::optional<bool> includeLoops) {
                    // Duration() counts the loops unless the script passes false.
                    return t.Duration(includeLoops.value_or(true));
                })
        .Operator(Op::Eq, [](const T& a, const T& c) { return a == c; })
        .ToString([](const T& t) {
            // The word is picked by the template type and the ending by whether the tween is still
            // active: a live tween with id 12 prints as "Tween(12)", a killed sequence with that
            // id as "Sequence(12, killed)".
            return std::string(std::is_same_v<T, Sequence> ? "Sequence(" : "Tween(") +
                   std::to_string(t.Id()) + (t.IsActive() ? ")" : ", killed)");
        });
}

// To has one form each for float, Vector2, Vector3 and Color. The getter and setter are plain Lua
// functions with no declared types, so the end value is the argument that tells the four forms
// apart. The getter must then return, and the setter accept, the same type as that end value.
void OpenTween(Bindings& bindings) {
    // Held in a variable because AddTweenMembers takes the builder by reference once the static
    // methods are in place.
    auto b = bindings.Value<Tween>("Tween", "Tween");
    b.StaticMethod(
         "To",
         [](std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
             return Tween::To(std::move(getter), std::move(setter), end, duration);
         },
         [](std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
            float duration) { return Tween::To(std::move(getter), std::move(setter), end, duration); },
         [](std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
            float duration) { return Tween::To(std::move(getter), std::move(setter), end, duration); },
         [](std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
             return Tween::To(std::move(getter), std::move(setter), end, duration);
         })
        .StaticMethod("KillTweensOf",
                      [](const Object* target, std::optional<bool> complete) {
                          // The default is to kill without completing, as with Kill on a single
                          // tween, and the library's result is passed back to the script.
                          return Tween::KillTweensOf(target, complete.value_or(false));
                      })
        .StaticMethod("KillAll",
                      [](std::optional<bool> complete) { return Tween::KillAll(complete.value_or(false)); })
        .StaticMethod("IsTweening", [](const Object* target) { return Tween::IsTweening(target); });
    // Adds the chained settings, callbacks and control methods; OpenSequence makes the same call,
    // so a member added to the template appears on both types.
    AddTweenMembers(b);
}

// Append, Join and Insert each come in two forms because Tween and Sequence are registered as
// separate value types, and a sequence may be nested in another. Sequences are made with Create;
// To, KillTweensOf and the other static calls are registered on Tween alone.
void OpenSequence(Bindings& bindings) {
    auto b = bindings.Value<Sequence>("Tween", "Sequence");
    b.StaticMethod("Create", &Sequence::Create)
        .Method(
            "Append",
            [](Sequence& s, const Tween& t) {
                s.Append(t);
                // Returns the outer sequence, not the tween just added, so the next call in a
                // chain still works on the sequence.
                return s;
            },
            [](Sequence& s, const Sequence& inner) {
                // Adds the inner sequence as one item; the chain carries on with the outer one.
                s.Append(inner);
                return s;
            })
        .Method(
            "Join",
            [](Sequence& s, const Tween& t) {
                s.Join(t);
                return s;
            },
            [](Sequence& s, const Sequence& inner) {
                s.Join(inner);
                return s;
            })
        .Method(
            "Insert",
            [](Sequence& s, float at, const Tween& t) {
                // The position comes before the item, unlike Append and Join, which take the item
                // alone.
                s.Insert(at, t);
                return s;
            },
            [](Sequence& s, float at, const Sequence& inner) {
                s.Insert(at, inner);
                return s;
            })
        .Method("AppendInterval",
                [](Sequence& s, float seconds) {
                    s.AppendInterval(seconds);
                    return s;
                })
        .Method("PrependInterval",
                [](Sequence& s, float seconds) {
                    s.PrependInterval(seconds);
                    return s;
                })
        .Method("AppendCallback",
                [](Sequence& s, Callback fn) {
                    // The callback is moved into the sequence, as with the On... setters.
                    s.AppendCallback(std::move(fn));
                    return s;
                })
        .Method("InsertCallback", [](Sequence& s, float at, Callback fn) {
            s.InsertCallback(at, std::move(fn));
            return s;
        });
    AddTweenMembers(b);
}

} // namespace

// Registers the two enums, then the two handle types whose methods take them. The name tables are
// written by hand, so a new enumerator stays out of reach by name for scripts until it gets an
// entry here.
void OpenTweenBinding(Bindings& bindings) {
    bindings.Enum<Ease>("Tween", "Ease",
                        {{"Unset", Ease::Unset},           {"Linear", Ease::Linear},
                         {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
                         {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},
                         {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
                         {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
                         {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},
                         {"OutQuart", Ease::OutQuart},     {"InOutQuart", Ease::InOutQuart},
                         {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
                         {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},
                         {"OutExpo", Ease::OutExpo},       {"InOutExpo", Ease::InOutExpo},
                         {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
                         {"InOutCirc", Ease::InOutCirc},   {"InElastic", Ease::InElastic},
                         {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
                         {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
                         {"InOutBack", Ease::InOutBack},   {"InBounce", Ease::InBounce},
                         {"OutBounce", Ease::OutBounce},   {"InOutBounce", Ease::InOutBounce}});
    // Restart is also the value SetLoops falls back to when a script gives no type.
    bindings.Enum<LoopType>(
        "Tween", "LoopType",
        {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}});
    OpenTween(bindings);
    OpenSequence(bindings);
}

} // namespace engine::script

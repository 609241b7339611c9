/*
 * Plays a logo animation in two stages. Play builds the intro sequence, whose last callback starts
 * two endless sequences, one for the characters and one for the letters. Stop clears all three,
 * and runs both before a new Play and on destruction.
 */
#include "launch/LogoAnim.h"

#include "assets/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

#include <vector>

namespace shell {

SHELL_DEFINE_TYPE(LogoAnim) {
    type.Field("autoPlay", &LogoAnim::autoPlay);
    type.Field("loading_1", &LogoAnim::loading_1);
    type.Field("index_", &LogoAnim::index_);
}

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Transform;
using engine::Tween;

// Fades every image in the subtrees to alpha 1 over a second, all at the same time, as one step of
// the sequence.
void AppendFadeIn(Sequence& sequence, const std::vector<Transform*>& roots) {
    // The first image opens a new step at the sequence's end and the later ones join it, across
    // all roots.
    bool first = true;
    for (Transform* root : roots)
        for (engine::Image* image : root->gameObject().GetComponentsInChildren<engine::Image>(true)) {
            Tween fade = engine::DOFade(*image, 1.0f, 1.0f);
            first ? sequence.Append(fade) : sequence.Join(fade);
            first = false;
        }
    // With no image to fade, an interval of the same second keeps the later steps on time.
    if (first)
        sequence.AppendInterval(1.0f);
}

// Scales there and back once (a yo-yo of two loops).
Tween Bounce(Transform& transform, engine::Vector3 to, float duration) {
    // The duration is for one direction, so a bounce of 0.5 takes 1 second in all.
    return engine::DOScale(transform, to, duration).SetLoops(2, LoopType::Yoyo);
}

} // namespace

void LogoAnim::Start() {
    if (autoPlay)
        Play();
}

void LogoAnim::OnDestroy() {
    Stop();
}

void LogoAnim::Play() {
    Transform& self = transform();
    Transform* logo = self.Find("logo");
    Transform* pot = self.Find("pot");
    Transform* egg = self.Find("egg");
    Transform* baconic = self.Find("baconic");
    // A missing part leaves before Stop, so an animation already running is left alone.
    if (!logo || !pot || !egg || !baconic)
        return;
    const int width = engine::Device::ScreenWidth();
    // The division is between integers: 1080 / 1920 gives 0 and shrinks the parts, while 1920 /
    // 1080 gives 1 and does not.
    if (width > 0 && engine::Device::ScreenHeight() / width <= 0) { // wider than tall
        logo->SetLocalScale({0.8f, 0.8f, 0.8f});
        pot->SetLocalScale({0.8f, 0.8f, 0.8f});
    }
    Stop();
    m_seq = Sequence::Create();
    // The intro lasts 5 seconds: wait to 1, pot move to 2, fade of the characters to 3, wait to 4,
    // logo fade to 5. The move is linear in x and accelerates in y, which bends the pot's path
    // into a falling curve.
    m_seq.AppendInterval(1.0f)
        .Append(engine::DOLocalMoveX(*pot, 44.0f, 1.0f).SetEase(Ease::Linear))
        .Join(engine::DOLocalMoveY(*pot, -83.0f, 1.0f).SetEase(Ease::InQuad));
    AppendFadeIn(m_seq, {pot, egg, baconic});
    m_seq.AppendInterval(1.0f);
    AppendFadeIn(m_seq, {logo});
    // The parts may be destroyed before the intro ends: the callback holds handles.
    engine::Handle<LogoAnim> self_(this);
    engine::Handle<Transform> logoPart(logo), potPart(pot), eggPart(egg), baconicPart(baconic);
    m_seq.AppendCallback([self_, logoPart, potPart, eggPart, baconicPart] {
        LogoAnim* anim = self_.Get();
        if (!anim || !logoPart || !potPart || !eggPart || !baconicPart)
            return;
        anim->StartCharacterLoop(*potPart.Get(), *eggPart.Get(), *baconicPart.Get());
        anim->StartLetterPulse(*logoPart.Get());
    });
    m_seq.SetTarget(this);
}

void LogoAnim::StartCharacterLoop(Transform& pot, Transform& egg, Transform& baconic) {
    engine::Handle<engine::AudioClip> clip = loading_1;
    m_seq3 = Sequence::Create();
    // The last bounces start at 2.5 and take 2 x 0.25 seconds, which makes the loop 3 seconds
    // long. Those of egg and baconic follow one another without overlap: 0 to 2, 2 to 2.5, 2.5 to
    // 3.
    m_seq3.Insert(0.0f, Bounce(pot, {1.2f, 1.2f, 1.2f}, 0.5f))
        .Insert(0.0f, Bounce(egg, {1.5f, 1.5f, 1.5f}, 1.0f))
        .Insert(0.0f, Bounce(baconic, {1.5f, 1.5f, 1.5f}, 1.0f))
        .InsertCallback(0.0f,
                        [clip] {
                            if (engine::AudioClip* c = clip.Get())
                                AudioManager::Instance()->PlaySoundEffect(c, 1.0f, 0.0f);
                        })
        .Insert(2.0f, Bounce(egg, {0.8f, 1.0f, 1.0f}, 0.25f))
        .Insert(2.0f, Bounce(baconic, {0.8f, 1.0f, 1.0f}, 0.25f))
        .Insert(2.5f, Bounce(egg, {0.9f, 0.9f, 0.9f}, 0.25f))
        .Insert(2.5f, Bounce(baconic, {0.9f, 0.9f, 0.9f}, 0.25f));
    m_seq3.SetLoops(-1).SetTarget(this);
}

void LogoAnim::StartLetterPulse(Transform& logo) {
    engine::Handle<LogoAnim> self_(this);
    engine::Handle<Transform> letters(&logo);
    m_seq2 = Sequence::Create();
    m_seq2
        .AppendCallback([self_, letters] {
            LogoAnim* anim = self_.Get();
            if (!anim || !letters || letters->ChildCount() == 0)
                return;
            const int count = letters->ChildCount();
            // The index is a registered field and the number of letters can change between pulses,
            // so it is checked before use.
            if (anim->index_ < 0 || anim->index_ >= count)
                anim->index_ = 0;
            Bounce(*letters->GetChild(anim->index_), {1.5f, 1.5f, 1.5f}, 0.5f).SetTarget(anim);
            // Wraps after the last letter: with 7 letters, 6 is followed by 0.
            anim->index_ = (anim->index_ + 1) % count;
        })
        .AppendInterval(1.0f);
    m_seq2.SetLoops(-1).SetTarget(this);
}

void LogoAnim::Stop() {
    for (Sequence* sequence : {&m_seq, &m_seq2, &m_seq3}) {
        // Resetting to an empty sequence drops the reference to the killed one.
        sequence->Kill(false);
        *sequence = Sequence();
    }
}

} // namespace shell

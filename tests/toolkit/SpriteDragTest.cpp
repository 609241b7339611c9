// Sprite drag: the events of press, drag and release by scenario (held frames, the top-collider
// rule, two touches, a veto), hover and drop by messages and by events, the send-back effects and
// focus loss.
#include "toolkit/drag/SpriteDrag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/toolkit/MessageLog.h"
#include "tests/toolkit/ToolkitTest.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using shell::SpriteDrag;

namespace shelltest {
namespace {

class SpriteDragTest : public ToolkitTest {
protected:
    SpriteDragTest() {
        MainCamera(1.0f);
        MessageLog::sink = &messages;
    }
    ~SpriteDragTest() override { MessageLog::sink = nullptr; }

    GameObject* Box(const char* name, Vector3 position, Vector2 size = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        go->AddComponent<BoxCollider2D>()->size = size;
        return go;
    }
    SpriteDrag* Draggable(Vector3 position = {}) {
        GameObject* go = Box("Piece", position);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Create(SolidTexture(50, 50, Color::White()), Rect(0, 0, 50, 50), {0.5f, 0.5f});
        r->sortingOrder = 3;
        auto* drag = go->AddComponent<SpriteDrag>();
        for (auto* ev : {&drag->OnPrevBeginDragAction, &drag->OnBeginDragAction, &drag->OnPrevEndDragAction,
                         &drag->OnEndDragAction, &drag->OnTweenStartAction, &drag->OnTweenBackAction}) {
            const char* name = ev == &drag->OnPrevBeginDragAction ? "PrevBegin"
                               : ev == &drag->OnBeginDragAction   ? "Begin"
                               : ev == &drag->OnPrevEndDragAction ? "PrevEnd"
                               : ev == &drag->OnEndDragAction     ? "End"
                               : ev == &drag->OnTweenStartAction  ? "TweenStart"
                                                                  : "TweenBack";
            ev->Add([this, name](SpriteDrag*) { events.push_back(name); });
        }
        drag->OnDragAction.Add([this](SpriteDrag*) { events.push_back("Drag"); });
        Frame(); // Start
        return drag;
    }
    InputSystem& input() { return InputSystem::Current(); }
    void Down(Vector2 p, int finger = 0) {
        input().InjectTouchDown(finger, p);
        Frame();
    }
    void Move(Vector2 p, int finger = 0) {
        input().InjectTouchMove(finger, p);
        Frame();
    }
    void Up(Vector2 p, int finger = 0) {
        input().InjectTouchUp(finger, p);
        Frame();
    }
    std::string Events() const {
        std::string s;
        for (const std::string& e : events)
            s += (s.empty() ? "" : " ") + e;
        return s;
    }

    std::vector<std::string> events;
    std::vector<std::string> messages;
};

TEST_F(SpriteDragTest, EventsByScenario) {
    struct Case {
        const char* name;
        bool coverWithOther; // another collider in front of the piece
        bool ignoreTop;
        int heldFrames;
        const char* expected;
    };
    const Case cases[] = {
        {"press and release", false, true, 0, ""},
        {"one held frame", false, true, 1, "PrevBegin Begin Drag PrevEnd End"},
        {"three held frames", false, true, 3, "PrevBegin Begin Drag Drag Drag PrevEnd End"},
        {"covered, top ignored", true, true, 2, ""},
        {"covered, top not ignored", true, false, 1, "PrevBegin Begin Drag PrevEnd End"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        events.clear();
        SpriteDrag* drag = Draggable();
        drag->dragIgnoreTop = k.ignoreTop;
        GameObject* cover = k.coverWithOther ? Box("Cover", {0, 0, -1}) : nullptr;
        Down(Pixel(0, 0));
        for (int i = 0; i < k.heldFrames; ++i)
            Move(Pixel(0.1f * float(i + 1), 0));
        Up(Pixel(0.1f * float(k.heldFrames), 0));
        EXPECT_EQ(Events(), k.expected);
        EXPECT_FALSE(drag->isDragging());
        DestroyImmediate(&drag->gameObject());
        if (cover)
            DestroyImmediate(cover);
    }
}

TEST_F(SpriteDragTest, FollowsWithGrowingDampingAndKeepsTheGrabOffset) {
    SpriteDrag* drag = Draggable();
    Transform& t = drag->transform();
    Down(Pixel(0.2f, 0)); // grabbed 0.2 right of its centre
    Frame();              // the drag begins where the finger is: it does not jump
    EXPECT_NEAR(t.Position().x, 0.0f, 1e-4f);
    Move(Pixel(1.2f, 0)); // damping 0.32 of the way to 1.0
    EXPECT_NEAR(t.Position().x, 0.32f, 1e-4f);
    Frame(); // held without moving: 0.33 of the rest
    EXPECT_NEAR(t.Position().x, 0.32f + 0.68f * 0.33f, 1e-4f);
    Frames(80);
    EXPECT_NEAR(t.Position().x, 1.0f, 1e-4f); // the grabbed spot is under the finger
    Up(Pixel(1.2f, 0));
    EXPECT_NEAR(t.Position().x, 1.0f, 1e-4f);
}

// The camera destroyed mid-drag: the piece stays put and the release still reports.
TEST_F(SpriteDragTest, DestroyedCameraOrPieceMidDragIsSurvived) {
    SpriteDrag* drag = Draggable();
    Down(Pixel(0, 0));
    Frame();
    ASSERT_TRUE(drag->isDragging());
    World::Current().DestroyImmediate(Camera::Main());
    Move(Pixel(1, 0));
    EXPECT_NEAR(drag->transform().Position().x, 0.0f, 1e-4f);
    Up(Pixel(1, 0));
    EXPECT_EQ(Events(), "PrevBegin Begin Drag PrevEnd End");
}

// A listener of any drag event that destroys the piece at once (a script's
// Object.DestroyImmediate) ends the drag there.
TEST_F(SpriteDragTest, ListenersMayDestroyThePieceFromAnyEvent) {
    auto kill = [](SpriteDrag* d) { World::Current().DestroyImmediate(&d->gameObject()); };
    const std::vector<std::function<void(SpriteDrag*)>> subscribe = {
        [](SpriteDrag* d) {
            d->DragValidCheckEvent.Add([d] {
                World::Current().DestroyImmediate(&d->gameObject());
                return true;
            });
        },
        [kill](SpriteDrag* d) { d->OnPrevBeginDragAction.Add(kill); },
        [kill](SpriteDrag* d) { d->OnBeginDragAction.Add(kill); },
        [kill](SpriteDrag* d) { d->OnDragAction.Add(kill); },
        [kill](SpriteDrag* d) { d->OnHoverColliderAction.Add([kill](SpriteDrag* s, auto) { kill(s); }); },
        [kill](SpriteDrag* d) { d->OnPrevEndDragAction.Add(kill); },
        [kill](SpriteDrag* d) { d->OnTweenStartAction.Add(kill); },
        [kill](SpriteDrag* d) { d->OnDropColliderAction.Add([kill](SpriteDrag* s, auto) { kill(s); }); },
        [kill](SpriteDrag* d) { d->OnEndDragAction.Add(kill); },
    };
    for (size_t i = 0; i < subscribe.size(); ++i) {
        SCOPED_TRACE(i);
        SpriteDrag* drag = Draggable();
        drag->sendHoverEvent = drag->releaseAutoBack = true;
        drag->backEffect = SpriteDrag::Immediately;
        subscribe[i](drag);
        HandleBase alive(drag);
        Down(Pixel(0, 0));
        Frame();
        Move(Pixel(0.5f, 0));
        Up(Pixel(0.5f, 0));
        EXPECT_FALSE(alive.IsAlive());
        if (alive.IsAlive())
            World::Current().DestroyImmediate(&drag->gameObject());
    }
}

TEST_F(SpriteDragTest, TwoTouchesSuspendEverything) {
    SpriteDrag* drag = Draggable();
    Down(Pixel(0, 0));
    Move(Pixel(0.1f, 0));
    ASSERT_TRUE(drag->isDragging());
    float x = drag->transform().Position().x;
    input().InjectTouchDown(1, Pixel(-0.5f, -0.5f));
    Frame();
    Move(Pixel(0.8f, 0));
    EXPECT_EQ(drag->transform().Position().x, x); // no drag step with two fingers down
    input().InjectTouchUp(0, Pixel(0.8f, 0));
    Frame();
    EXPECT_EQ(Events(), "PrevBegin Begin Drag"); // the release went unseen
}

TEST_F(SpriteDragTest, AVetoKeepsCanDragFalseUntilTheCheckPasses) {
    SpriteDrag* drag = Draggable();
    bool allow = false;
    drag->DragValidCheckEvent.Add([&] { return allow; });
    Down(Pixel(0, 0));
    Move(Pixel(0.1f, 0));
    Move(Pixel(0.2f, 0));
    EXPECT_FALSE(drag->canDrag());
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(drag->transform().Position().x, 0.0f);
    allow = true;
    Move(Pixel(0.3f, 0));
    EXPECT_TRUE(drag->canDrag());
    EXPECT_EQ(Events(), "PrevBegin Begin Drag");
}

TEST_F(SpriteDragTest, HoverAndDropByMessages) {
    SpriteDrag* drag = Draggable();
    drag->sendHoverEvent = true;
    drag->dragOffsetZ = -2; // lifted in front of the target
    drag->dropRayCastMask = ~(1 << 8);
    drag->gameObject().SetLayer(8); // the piece's own collider is not reported
    drag->gameObject().AddComponent<MessageLog>()->Listen({"OnHover", "OnHoverOut", "OnDrop"});
    GameObject* target = Box("Target", {1, 0, 0});
    target->AddComponent<MessageLog>()->Listen({"OnHover", "OnDrop"});
    GameObject* below = Box("Below", {1, 0, 1});
    below->AddComponent<MessageLog>()->Listen({"OnHover", "OnDrop"});

    Down(Pixel(0, 0));
    Move(Pixel(0.05f, 0)); // over nothing
    Move(Pixel(0.1f, 0));
    EXPECT_EQ(messages, (std::vector<std::string>{"Piece.OnHoverOut:", "Piece.OnHoverOut:"}));
    messages.clear();
    drag->isDragOriginPoint = true; // jump onto the target
    for (int i = 0; i < 80; ++i)
        Move(Pixel(1, 0));
    messages.clear();
    Move(Pixel(1, 0));
    // Only the first collider gets the dragged object; the piece gets the array.
    EXPECT_EQ(messages, (std::vector<std::string>{"Target.OnHover:Piece", "Piece.OnHover:[Target,Below]"}));
    messages.clear();
    Up(Pixel(1, 0));
    EXPECT_EQ(messages, (std::vector<std::string>{"Target.OnDrop:Piece", "Piece.OnDrop:[Target,Below]"}));

    // With dropIgnoreBottom cleared every collider gets the drop.
    messages.clear();
    drag->dropIgnoreBottom = false;
    drag->dragIgnoreTop = false; // the target now lies level with the piece, and later-made
    Down(Pixel(1, 0));
    Move(Pixel(1, 0));
    messages.clear();
    Up(Pixel(1, 0));
    EXPECT_EQ(messages, (std::vector<std::string>{"Target.OnDrop:Piece", "Below.OnDrop:Piece",
                                                  "Piece.OnDrop:[Target,Below]"}));
}

TEST_F(SpriteDragTest, SubscribedEventsReplaceTheMessages) {
    SpriteDrag* drag = Draggable();
    drag->sendHoverEvent = true;
    drag->triggerType = SpriteDrag::Circle;
    drag->triggerRadius = 0.1f;
    drag->dropRayCastMask = 1; // default layer only
    drag->gameObject().SetLayer(8);
    drag->gameObject().AddComponent<MessageLog>()->Listen({"OnHover", "OnHoverOut", "OnDrop"});
    Box("Target", {0.5f, 0, 0}, {0.2f, 0.2f})->AddComponent<MessageLog>()->Listen({"OnHover", "OnDrop"});
    std::vector<std::string> seen;
    drag->OnHoverColliderAction.Add([&](SpriteDrag*, const SpriteDrag::Colliders& c) {
        seen.push_back("hover " + std::to_string(c.size()));
    });
    drag->OnHoverColliderOutAction.Add([&](SpriteDrag*) { seen.push_back("out"); });
    drag->OnDropColliderAction.Add([&](SpriteDrag*, const SpriteDrag::Colliders& c) {
        seen.push_back("drop " + c.front()->gameObject().Name());
    });
    Down(Pixel(0, 0));
    Move(Pixel(0, 0));
    drag->isDragOriginPoint = true;
    for (int i = 0; i < 80; ++i)
        Move(Pixel(0.32f, 0)); // the circle touches the target's edge at 0.3 once it is close
    Up(Pixel(0.32f, 0));
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "out");
    EXPECT_EQ(seen[seen.size() - 2], "hover 1");
    EXPECT_EQ(seen.back(), "drop Target");
    EXPECT_TRUE(messages.empty());
}

TEST_F(SpriteDragTest, SendBackEffects) {
    struct Case {
        int32_t effect;
        bool destroyed;
        Vector3 position; // after the tweens (when not destroyed)
        Vector3 scale;
        const char* tail; // events after "... Drag PrevEnd"
    };
    const Vector3 home{0, 0, 0}, dropped{1, 0, -2};
    const Case cases[] = {
        {SpriteDrag::None, false, home, {1, 1, 1}, "TweenStart End"},
        {SpriteDrag::Immediately, false, home, {1, 1, 1}, "TweenStart End"},
        {SpriteDrag::TweenPosition, false, home, {1, 1, 1}, "TweenStart End TweenBack"},
        {SpriteDrag::TweenScale, false, home, {1, 1, 1}, "TweenStart End TweenBack"},
        {SpriteDrag::ScaleDestroy, true, {}, {}, "TweenStart End TweenBack"},
        {SpriteDrag::FadeOutDestroy, true, {}, {}, "TweenStart End"},
        {SpriteDrag::Destroy, true, {}, {}, "TweenStart End"},
        {SpriteDrag::Keep, false, dropped, {1, 1, 1}, "End"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.effect);
        events.clear();
        SpriteDrag* drag = Draggable();
        drag->releaseAutoBack = true;
        drag->backEffect = k.effect;
        drag->dragOffsetZ = -2;
        drag->dragChangeOrder = 10;
        drag->dragSortLayerName = "Default";
        drag->isDragOriginPoint = true;
        HandleBase object(&drag->gameObject());
        auto* sprite = drag->GetComponent<SpriteRenderer>();
        Down(Pixel(0, 0));
        for (int i = 0; i < 80; ++i)
            Move(Pixel(1, 0));
        EXPECT_EQ(sprite->sortingOrder, 13);
        Up(Pixel(1, 0));
        Frames(60); // every tween (0.5 s) and the delayed destroy (0.6 s) are over
        std::string all = Events();
        EXPECT_EQ(all.substr(all.find("PrevEnd") + 8), k.tail);
        EXPECT_EQ(!object.IsAlive(), k.destroyed);
        if (object.IsAlive()) {
            Vector3 p = drag->transform().Position();
            EXPECT_NEAR(p.x, k.position.x, 1e-3f);
            EXPECT_NEAR(p.z, k.position.z, 1e-3f);
            EXPECT_NEAR(drag->transform().LocalScale().x, k.scale.x, 1e-3f);
            EXPECT_EQ(sprite->sortingOrder, k.effect == SpriteDrag::Keep ? 13 : 3);
            EXPECT_TRUE(drag->Enabled());
            DestroyImmediate(&drag->gameObject());
        }
    }
}

TEST_F(SpriteDragTest, BackPositionWithAnEffectRestoresTheSetting) {
    SpriteDrag* drag = Draggable();
    drag->backEffect = SpriteDrag::TweenScale;
    HandleBase object(&drag->gameObject());
    drag->BackPosition(SpriteDrag::Destroy);
    EXPECT_EQ(drag->backEffect, SpriteDrag::TweenScale);
    Frame();
    EXPECT_FALSE(object.IsAlive());
}

TEST_F(SpriteDragTest, FocusLossReleasesTheDrag) {
    SpriteDrag* drag = Draggable();
    Down(Pixel(0, 0));
    Move(Pixel(0.1f, 0));
    world->SetFocus(false);
    EXPECT_FALSE(drag->isDragging());
    EXPECT_EQ(Events(), "PrevBegin Begin Drag PrevEnd End");
}

// The layer a drag lifts pieces to sorts by the order the app package fixes, not by first use.
TEST_F(SpriteDragTest, SortingLayersComeFromThePackageSettings) {
    std::string path = temp / "sorting_layers.json";
    std::ofstream(path) << R"(["Background", "Default", "Pieces", "Dragged"])";
    EXPECT_EQ(SortingLayer::ValueOf("Dragged"), 1); // before: added on first use, with a warning
    ASSERT_TRUE(SortingLayer::LoadLayers(path));
    EXPECT_EQ(SortingLayer::Layers(),
              (std::vector<std::string>{"Background", "Default", "Pieces", "Dragged"}));
    EXPECT_EQ(SortingLayer::ValueOf("Dragged"), 3);
    EXPECT_TRUE(SortingLayer::LoadLayers(temp / "missing.json")); // no settings: unchanged
    EXPECT_EQ(SortingLayer::ValueOf("Pieces"), 2);
    for (const char* bad : {"{\"a\": 1}", "[\"ok\", 3]", "[\"\"]", "[\"open"}) {
        std::ofstream(path) << bad;
        EXPECT_FALSE(SortingLayer::LoadLayers(path)) << bad;
    }
    EXPECT_EQ(log.Count(LogType::Error, "Failed to read the sorting layers"), 4);
    EXPECT_EQ(SortingLayer::ValueOf("Pieces"), 2); // a malformed file changes nothing
}

} // namespace
} // namespace shelltest

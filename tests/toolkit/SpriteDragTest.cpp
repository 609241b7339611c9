// Sprite drag: the events of press, drag and release by scenario (held frames, the top-collider
// rule, two touches, a veto), hover and drop by messages and by events, the send-back effects and
// focus loss.
#include "toolkit/drag/SpriteDrag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "scripting/InputUtil.h"
#include "tests/toolkit/MessageLog.h"
#include "tests/toolkit/ToolkitTest.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using shell::SpriteDrag;

namespace shelltest {
namespace {

// Each test injects touches, lets the world run frames, and then compares what the component
// reported. Drag events land in `events` and script messages in `messages`, both in the order they
// arrive, so an expectation checks order and count as well as content. World positions are turned
// into touch positions with Pixel.
class SpriteDragTest : public ToolkitTest {
protected:
    // The sink is a static pointer to this fixture's own vector, so MessageLog components write
    // their lines straight into `messages` for as long as the test runs.
    SpriteDragTest() {
        MainCamera(1.0f);
        MessageLog::sink = &messages;
    }
    // The destructor body runs before the members are destroyed, so the static pointer is cleared
    // while `messages` still exists. Without this a later log could write into a dead vector.
    ~SpriteDragTest() override { MessageLog::sink = nullptr; }

    // The default size reaches 0.25 to each side of the centre, which is why presses 0.2 off
    // centre still land on a piece.
    GameObject* Box(const char* name, Vector3 position, Vector2 size = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        go->AddComponent<BoxCollider2D>()->size = size;
        return go;
    }
    // Builds a piece whose drag events are all logged. One frame has already run when it returns,
    // so settings a test changes afterwards come after Start. The sorting order of 3 is the base
    // for later sums, such as 3 + 10 = 13 while lifted.
    SpriteDrag* Draggable(Vector3 position = {}) {
        GameObject* go = Box("Piece", position);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Create(SolidTexture(50, 50, Color::White()), Rect(0, 0, 50, 50), {0.5f, 0.5f});
        r->sortingOrder = 3;
        auto* drag = go->AddComponent<SpriteDrag>();
        // The loop goes over the addresses of the event members, and the address alone decides
        // which label is logged. An event added to the list needs its own branch, or it would be
        // logged as TweenBack.
        for (auto* ev : {&drag->OnPrevBeginDragAction, &drag->OnBeginDragAction, &drag->OnPrevEndDragAction,
                         &drag->OnEndDragAction, &drag->OnTweenStartAction, &drag->OnTweenBackAction}) {
            const char* name = ev == &drag->OnPrevBeginDragAction ? "PrevBegin"
                               : ev == &drag->OnBeginDragAction   ? "Begin"
                               : ev == &drag->OnPrevEndDragAction ? "PrevEnd"
                               : ev == &drag->OnEndDragAction     ? "End"
                               : ev == &drag->OnTweenStartAction  ? "TweenStart"
                                                                  : "TweenBack";
            // The label is captured by value. It points to a string literal, so it stays valid
            // after the loop variable is gone.
            ev->Add([this, name](SpriteDrag*) { events.push_back(name); });
        }
        drag->OnDragAction.Add([this](SpriteDrag*) { events.push_back("Drag"); });
        Frame(); // Start
        return drag;
    }
    InputSystem& input() { return InputSystem::Current(); }
    // Each touch helper injects one change and runs exactly one frame, so the component sees every
    // step separately and the number of calls is the number of frames. A press frame alone logs no
    // event; the drag begins on the next frame with the finger still down.
    void Down(Vector2 p, int finger = 0) {
        input().InjectTouchDown(finger, p);
        Frame();
    }
    void Move(Vector2 p, int finger = 0) {
        input().InjectTouchMove(finger, p);
        Frame();
    }
    // The release is handled within the frame run here, so tests can check its results directly
    // after this call.
    void Up(Vector2 p, int finger = 0) {
        input().InjectTouchUp(finger, p);
        Frame();
    }
    // Joins the log with single spaces. With nothing logged the result is empty, so an expected ""
    // in a table means that no event fired at all.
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
        // As a mask, -1 has every bit set and so picks all layers. ~(1 << 9) leaves out only the
        // cover's layer and ~1 leaves out only layer 0, where the piece is.
        int pickMask = -1; // dragRayCastMask; the piece is on layer 0, the cover on layer 9
    };
    const Case cases[] = {
        {"press and release", false, true, 0, ""},
        {"one held frame", false, true, 1, "PrevBegin Begin Drag PrevEnd End"},
        {"three held frames", false, true, 3, "PrevBegin Begin Drag Drag Drag PrevEnd End"},
        {"covered, top ignored", true, true, 2, ""},
        {"covered, top not ignored", true, false, 1, "PrevBegin Begin Drag PrevEnd End"},
        {"covered on a layer not picked", true, true, 1, "PrevBegin Begin Drag PrevEnd End", ~(1 << 9)},
        {"the piece on a layer not picked", false, true, 1, "", ~1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The fixture lives through the whole table, so without this the events of earlier rows
        // would still be in the string compared below.
        events.clear();
        SpriteDrag* drag = Draggable();
        drag->dragIgnoreTop = k.ignoreTop;
        drag->dragRayCastMask = k.pickMask;
        // The cover has the same size and the same x and y as the piece, so the press hits both
        // and only depth and the two settings decide who gets it.
        GameObject* cover = k.coverWithOther ? Box("Cover", {0, 0, -1}) : nullptr;
        if (cover)
            cover->SetLayer(9);
        Down(Pixel(0, 0));
        // The finger moves 0.1 further on each held frame: with three held frames it visits 0.1,
        // 0.2 and 0.3 and is released at 0.3. With none it is released where it was pressed.
        for (int i = 0; i < k.heldFrames; ++i)
            Move(Pixel(0.1f * float(i + 1), 0));
        Up(Pixel(0.1f * float(k.heldFrames), 0));
        EXPECT_EQ(Events(), k.expected);
        EXPECT_FALSE(drag->isDragging());
        // Every piece is made at the origin. One left behind would lie under the next row's press
        // and add its own events to the log.
        DestroyImmediate(&drag->gameObject());
        if (cover)
            DestroyImmediate(cover);
    }
}

TEST_F(SpriteDragTest, PressesOverTheUiAreIgnoredAndAPressIsRecorded) {
    GameObject* image = FullScreenUiImage();
    struct Case {
        const char* name;
        bool onUiFlag, checkUi, imageShown;
        const char* expected;
    };
    const Case cases[] = {
        {"the global flag", true, false, false, ""},
        {"over canvas UI", false, true, true, ""},
        {"UI not checked", false, false, true, "PrevBegin Begin Drag PrevEnd End"},
        {"no UI", false, true, false, "PrevBegin Begin Drag PrevEnd End"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        events.clear();
        image->SetActive(k.imageShown);
        // The flag is global, so it is set for every row and cleared again after the release. Left
        // on, it would block presses in later rows and tests.
        shell::InputUtil::isOnUI = k.onUiFlag;
        SpriteDrag* drag = Draggable();
        drag->dragCheckUGUI = k.checkUi;
        Frame();
        double before = Time::RealtimeSinceStartup();
        Down(Pixel(0, 0));
        // Only rows that expect events take the press, so only there are a position and a time
        // recorded. The position is in touch pixels with z 0, not in world units.
        if (*k.expected) {
            EXPECT_EQ(drag->mousePressPosition(), Vector3(Pixel(0, 0).x, Pixel(0, 0).y, 0));
            // Both bounds are narrowed to float, so that rounding alone cannot put a time recorded
            // in float outside them.
            EXPECT_GE(drag->mouseDownTime(), float(before));
            EXPECT_LE(drag->mouseDownTime(), float(Time::RealtimeSinceStartup()));
        }
        Move(Pixel(0.1f, 0));
        Up(Pixel(0.1f, 0));
        shell::InputUtil::isOnUI = false;
        EXPECT_EQ(Events(), k.expected);
        DestroyImmediate(&drag->gameObject());
    }
}

TEST_F(SpriteDragTest, FollowsWithGrowingDampingAndKeepsTheGrabOffset) {
    SpriteDrag* drag = Draggable();
    Transform& t = drag->transform();
    // The press lies 0.2 from the centre and inside the half width of 0.25. That distance is the
    // grab offset, so a finger at 1.2 later means a target of 1.0 for the piece.
    Down(Pixel(0.2f, 0)); // grabbed 0.2 right of its centre
    Frame();              // the drag begins where the finger is: it does not jump
    EXPECT_NEAR(t.Position().x, 0.0f, 1e-4f);
    Move(Pixel(1.2f, 0)); // damping 0.32 of the way to 1.0
    EXPECT_NEAR(t.Position().x, 0.32f, 1e-4f);
    // The step is a share of the distance left, and the share grows by 0.01 per frame. After 0.32
    // there is 0.68 to go, and 0.33 of that adds 0.2244, giving about 0.544.
    Frame(); // held without moving: 0.33 of the rest
    EXPECT_NEAR(t.Position().x, 0.32f + 0.68f * 0.33f, 1e-4f);
    // Each step leaves at most about two thirds of the distance, so after 80 frames the rest is
    // far below the tolerance. Other tests use 80 frames for the same reason.
    Frames(80);
    EXPECT_NEAR(t.Position().x, 1.0f, 1e-4f); // the grabbed spot is under the finger
    Up(Pixel(1.2f, 0));
    // With releaseAutoBack left at its default, a release leaves the piece where it was dragged.
    EXPECT_NEAR(t.Position().x, 1.0f, 1e-4f);
}

TEST_F(SpriteDragTest, TheOriginFollowsWithTheOffsetWhenAsked) {
    SpriteDrag* drag = Draggable();
    drag->isDragOriginPoint = true;
    drag->dragOffset = {0.5f, 0.25f};
    Down(Pixel(0.2f, 0));
    // The finger never moves here. The piece still travels, because the target is now the finger
    // plus dragOffset: 0.2 + 0.5 = 0.7 across and 0 + 0.25 up.
    Frames(80);
    EXPECT_NEAR(drag->transform().Position().x, 0.7f, 1e-4f); // finger + offset, not the grab point
    EXPECT_NEAR(drag->transform().Position().y, 0.25f, 1e-4f);
    Up(Pixel(0.2f, 0));
}

TEST_F(SpriteDragTest, TheLiftTweensTakeAQuarterAndFourTenthsOfASecond) {
    SpriteDrag* drag = Draggable();
    Transform& t = drag->transform();
    drag->dragChangeScale = 2;
    drag->dragChangeRotate = 30;
    DOMove(t, Vector3(3, 0, 0), 1.0f); // a script's tween: beginning a drag stops it
    Down(Pixel(0, 0));
    Frame(); // the drag begins
    // The script's tween may already have moved the piece a little before the drag stopped it, so
    // the position is read here instead of being assumed to be 0.
    const float grabbedAt = t.Position().x;
    Frame(0.2);
    // A clear margin below 2 shows that the scale is still growing at 0.2 s. Being within a
    // tolerance of 2 would not tell a running tween from a finished one.
    EXPECT_LT(t.LocalScale().x, 2 - 1e-3f);
    Frame(0.05); // 0.25 s: the scale is there, the rotation not yet
    EXPECT_NEAR(t.LocalScale().x, 2, 1e-4f);
    EXPECT_LT(t.LocalEulerAngles().z, 30 - 1e-2f);
    Frame(0.15); // 0.4 s
    EXPECT_NEAR(t.LocalEulerAngles().z, 30, 1e-3f);
    // This brings the time since the drag began to 1 s, the full length of the script's move. Had
    // that tween survived, the piece would have reached x = 3 by now.
    Frame(0.6);
    EXPECT_NEAR(t.Position().x, grabbedAt, 1e-3f); // held still under the finger, not moved on
    Up(Pixel(0, 0));
}

// The lift's turn takes the shortest way: 300 degrees is a turn of 60 the other way.
TEST_F(SpriteDragTest, TheLiftTurnsTheShortestWay) {
    SpriteDrag* drag = Draggable();
    drag->dragChangeRotate = 300;
    Down(Pixel(0, 0));
    Frame(); // the drag begins
    Frame(0.2);
    float z = drag->transform().LocalEulerAngles().z;
    // Angles read back between 0 and 360, so a turn from 0 to -60 shows as falling from 360 to
    // 300. Halfway it reads 330, while the long way round would still read below 300.
    EXPECT_GT(z, 300 + 1e-2f);
    EXPECT_LT(z, 360 - 1e-2f);
    // Together with the 0.2 s before, this is 0.5 s, past the 0.4 s the turn takes.
    Frame(0.3);
    EXPECT_NEAR(drag->transform().LocalEulerAngles().z, 300, 1e-2f);
    Up(Pixel(0, 0));
}

TEST_F(SpriteDragTest, AReleaseWithoutSendBackLowersThePieceAndRestoresItsSorting) {
    // Built by hand instead of with Draggable, because the sorting layer and the child must be in
    // place before Start reads them.
    GameObject* go = Box("Piece", {});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sortingLayerName = "Pieces";
    r->sortingOrder = 3;
    GameObject* child = GameObject::Create("Shadow");
    child->transform().SetParent(&go->transform(), false);
    auto* shadow = child->AddComponent<SpriteRenderer>();
    shadow->sortingLayerName = "Pieces";
    shadow->sortingOrder = 1;
    auto* drag = go->AddComponent<SpriteDrag>();
    drag->dragOffsetZ = 1;
    drag->dragChangeOrder = 5;
    drag->dragChangeScale = 2;
    drag->dragChangeRotate = 30;
    Frame(); // Start: the drag layer defaults to the piece's own
    EXPECT_EQ(drag->dragSortLayerName, "Pieces");
    // The second pass starts from what the first one restored, so anything left raised or scaled
    // would show up there. The passes cover a drag layer equal to the piece's own and one that
    // differs.
    for (const char* dragLayer : {"Pieces", "Dragged"}) {
        SCOPED_TRACE(dragLayer);
        drag->dragSortLayerName = dragLayer;
        Down(Pixel(0, 0));
        Frames(6); // the lift tweens are under way
        EXPECT_NEAR(go->transform().Position().z, 1, 1e-5f);
        EXPECT_EQ(r->sortingLayerName, dragLayer);
        EXPECT_EQ(shadow->sortingLayerName, dragLayer);
        // dragChangeOrder is added to each renderer's own order: 3 + 5 = 8 for the piece and 1 + 5
        // = 6 for the child. The child therefore stays behind the piece during the drag.
        EXPECT_EQ(r->sortingOrder, 8);
        EXPECT_EQ(shadow->sortingOrder, 6);
        // Released while the lift tweens may still be running, so the way back has to start from a
        // partly scaled and turned piece and still end exactly at the original values.
        Up(Pixel(0, 0));
        Frames(20, 0.02); // the scale and the turn tween back in 0.25 s
        EXPECT_NEAR(go->transform().LocalScale().x, 1, 1e-4f);
        EXPECT_NEAR(go->transform().LocalEulerAngles().z, 0, 1e-2f);
        EXPECT_NEAR(go->transform().Position().z, 0, 1e-5f);
        EXPECT_EQ(r->sortingLayerName, "Pieces");
        EXPECT_EQ(shadow->sortingLayerName, "Pieces");
        EXPECT_EQ(r->sortingOrder, 3);
        EXPECT_EQ(shadow->sortingOrder, 1);
    }
}

TEST_F(SpriteDragTest, SendingBackAtOnceRestoresPositionRotationAndScale) {
    SpriteDrag* drag = Draggable();
    Transform& t = drag->transform();
    drag->dragChangeScale = 2;
    drag->dragChangeRotate = 30;
    drag->releaseAutoBack = true;
    drag->backEffect = SpriteDrag::Immediately;
    Down(Pixel(0, 0));
    // 40 frames of 0.05 s are 2 s, well past the 0.25 s and 0.4 s of the lift tweens.
    Frames(40, 0.05); // lifted, turned and moved
    Move(Pixel(1, 0.5f));
    Frames(40, 0.05);
    // Guards the checks below: if the lift had never happened, finding the scale at 1 after the
    // release would prove nothing.
    ASSERT_NEAR(t.LocalScale().x, 2, 1e-3f);
    Up(Pixel(1, 0.5f));
    // No frame is run after Up, so everything must already be restored within the release frame
    // itself.
    EXPECT_NEAR(t.Position().x, 0, 1e-4f);
    EXPECT_NEAR(t.Position().y, 0, 1e-4f);
    EXPECT_NEAR(t.LocalScale().x, 1, 1e-3f);
    EXPECT_NEAR(t.LocalEulerAngles().z, 0, 1e-2f);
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
    // The single Drag comes from the frame before the camera went. The move without a camera adds
    // none, yet the release still reports PrevEnd and End.
    EXPECT_EQ(Events(), "PrevBegin Begin Drag PrevEnd End");
}

// A listener of any drag event that destroys the piece at once (a script's
// Object.DestroyImmediate) ends the drag there.
TEST_F(SpriteDragTest, ListenersMayDestroyThePieceFromAnyEvent) {
    auto kill = [](SpriteDrag* d) { World::Current().DestroyImmediate(&d->gameObject()); };
    // Each entry subscribes a destroying listener to one event, so each pass of the loop below has
    // the piece vanish at a different point of the drag.
    const std::vector<std::function<void(SpriteDrag*)>> subscribe = {
        [](SpriteDrag* d) {
            // The check destroys the piece and still answers true, so the component gets
            // permission to go on from a listener that has just removed it.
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
        // These settings make every event in the table occur. Hovering has to be switched on, and
        // the send-back start is only reported when releaseAutoBack is set with an effect other
        // than Keep. The piece's own collider is enough to be hovered and dropped on.
        drag->sendHoverEvent = drag->releaseAutoBack = true;
        drag->backEffect = SpriteDrag::Immediately;
        subscribe[i](drag);
        // `drag` dangles as soon as a listener fires, so survival is asked of this handle and not
        // of the pointer. The touches below go on regardless, which also runs frames after the
        // piece is gone.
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
    // Following is damped, so the position is some fraction of the finger's path. It is recorded
    // here and later compared for exact equality, since a suspended drag must not move the piece
    // at all.
    float x = drag->transform().Position().x;
    input().InjectTouchDown(1, Pixel(-0.5f, -0.5f));
    Frame();
    Move(Pixel(0.8f, 0));
    EXPECT_EQ(drag->transform().Position().x, x); // no drag step with two fingers down
    // Finger 0 lifts while finger 1 is still down, so the frame that carries the release does not
    // have just the dragging touch in it.
    input().InjectTouchUp(0, Pixel(0.8f, 0));
    Frame();
    EXPECT_EQ(Events(), "PrevBegin Begin Drag"); // the release went unseen
}

TEST_F(SpriteDragTest, AVetoKeepsCanDragFalseUntilTheCheckPasses) {
    SpriteDrag* drag = Draggable();
    bool allow = false;
    // `allow` is captured by reference, so setting it later changes the answer without subscribing
    // again.
    drag->DragValidCheckEvent.Add([&] { return allow; });
    Down(Pixel(0, 0));
    Move(Pixel(0.1f, 0));
    Move(Pixel(0.2f, 0));
    EXPECT_FALSE(drag->canDrag());
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(drag->transform().Position().x, 0.0f);
    // The check is asked again while the finger stays down. The same press therefore starts the
    // drag on the next frame, with PrevBegin, Begin and Drag all in that one frame.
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
    // Target and Below share x and y and differ only in depth, so they are found together, nearest
    // first. That order decides who counts as the first collider in the messages.
    GameObject* target = Box("Target", {1, 0, 0});
    target->AddComponent<MessageLog>()->Listen({"OnHover", "OnDrop"});
    GameObject* below = Box("Below", {1, 0, 1});
    below->AddComponent<MessageLog>()->Listen({"OnHover", "OnDrop"});

    Down(Pixel(0, 0));
    // Two frames over nothing give two OnHoverOut messages: it is sent on every drag frame that
    // finds no collider, not just once on leaving one.
    Move(Pixel(0.05f, 0)); // over nothing
    Move(Pixel(0.1f, 0));
    EXPECT_EQ(messages, (std::vector<std::string>{"Piece.OnHoverOut:", "Piece.OnHoverOut:"}));
    messages.clear();
    drag->isDragOriginPoint = true; // jump onto the target
    // How many hover messages arrive on the way depends on the damping, so they are cleared
    // afterwards and one more frame is run for an exact comparison.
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
    // The release put the piece back to z 0, the same depth as the target, so the press may find
    // the target on top. With dragIgnoreTop off the piece can still be picked up.
    drag->dragIgnoreTop = false; // the target now lies level with the piece, and later-made
    Down(Pixel(1, 0));
    Move(Pixel(1, 0));
    messages.clear();
    Up(Pixel(1, 0));
    EXPECT_EQ(messages, (std::vector<std::string>{"Target.OnDrop:Piece", "Below.OnDrop:Piece",
                                                  "Piece.OnDrop:[Target,Below]"}));
}

// The message names are the component's settings, not fixed names.
TEST_F(SpriteDragTest, MessagesGoByTheNamesSet) {
    SpriteDrag* drag = Draggable();
    drag->sendHoverEvent = true;
    drag->gameObject().SetLayer(8);
    drag->dropRayCastMask = ~(1 << 8);
    drag->onHoverMethodName = "Over";
    drag->onHoverOutMethodName = "Away";
    drag->onDropMethodName = "Landed";
    // The default names are listened for as well. If a message still went out under an old name,
    // it would appear as an extra line and break the exact comparison.
    const std::vector<std::string> names = {"Over", "Away", "Landed", "OnHover", "OnHoverOut", "OnDrop"};
    drag->gameObject().AddComponent<MessageLog>()->Listen(names);
    Box("Target", {1, 0, 1})->AddComponent<MessageLog>()->Listen(names);
    Down(Pixel(0, 0));
    Move(Pixel(0, 0));
    EXPECT_EQ(messages, (std::vector<std::string>{"Piece.Away:"}));
    drag->isDragOriginPoint = true;
    for (int i = 0; i < 80; ++i)
        Move(Pixel(1, 0));
    messages.clear();
    // One hover frame and one release are logged together. The release frame adds only the drop
    // lines and no further hover.
    Move(Pixel(1, 0));
    Up(Pixel(1, 0));
    EXPECT_EQ(messages, (std::vector<std::string>{"Target.Over:Piece", "Piece.Over:[Target]",
                                                  "Target.Landed:Piece", "Piece.Landed:[Target]"}));
}

TEST_F(SpriteDragTest, TriggerShapesReportWhatTheyOverlap) {
    GameObject* trigger = GameObject::Create("Trigger");
    trigger->transform().SetPosition({0, 2, 0});
    // The trigger object sits at y 2, away from the piece at the origin, so the piece's own
    // collider never shows up in these results.
    Box("C", {0, 2, 0}, {0.1f, 0.1f});
    Box("A", {0.45f, 2, 0}, {0.2f, 0.2f}); // x 0.35 .. 0.55
    Box("B", {0, 2.75f, 0}, {0.2f, 0.2f}); // y 2.65 .. 2.85
    Box("D", {0, 2, 150}, {0.1f, 0.1f});   // under C, deeper than the default raycastDepth
    // A starts 0.35 from the trigger, so a reach of 0.3 misses it and 0.4 touches it. Ranges count
    // from the centre to each side: 0.4 reaches A, which a full width of 0.4 would not. Turned by
    // 90 degrees, a range of 0.8 by 0.1 reaches up to y 2.8, past B's lower edge at 2.65, and no
    // longer reaches A.
    const struct {
        const char* name;
        int32_t type;
        float radius;
        Vector2 range;
        float turn; // degrees about z of the trigger object
        const char* expected;
        // The trigger is at z 0 and D at z 150, so a depth of 100 misses D. The point row finds it
        // with a depth of exactly 150, so the limit itself still counts.
        float depth = 100;
    } cases[] = {
        {"point", SpriteDrag::Point, 0, {}, 0, "C"},
        {"circle short of A", SpriteDrag::Circle, 0.3f, {}, 0, "C"},
        {"circle reaching A", SpriteDrag::Circle, 0.4f, {}, 0, "A C"},
        {"range reaching A", SpriteDrag::Range, 0, {0.4f, 0.1f}, 0, "A C"},
        {"range short of A", SpriteDrag::Range, 0, {0.3f, 0.1f}, 0, "C"},
        {"range turned onto B", SpriteDrag::Range, 0, {0.8f, 0.1f}, 90, "B C"},
        {"range not turned", SpriteDrag::Range, 0, {0.8f, 0.1f}, 0, "A C"},
        {"point, deep enough", SpriteDrag::Point, 0, {}, 0, "C D", 150},
        {"circle, deep enough", SpriteDrag::Circle, 0.4f, {}, 0, "A C D", 151},
        {"range, deep enough", SpriteDrag::Range, 0, {0.4f, 0.1f}, 0, "A C D", 200},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        trigger->transform().SetRotation(Quaternion::Euler(0, 0, k.turn));
        SpriteDrag* drag = Draggable();
        drag->triggerPos = &trigger->transform();
        drag->sendHoverEvent = true;
        drag->triggerType = k.type;
        drag->triggerRadius = k.radius;
        drag->triggerRange = k.range;
        drag->raycastDepth = k.depth;
        std::vector<std::string> names;
        // Cleared on each call, so `names` holds only the latest hover. The listener refers to
        // this loop pass's local vector, so the piece must be destroyed before the pass ends.
        drag->OnHoverColliderAction.Add([&](SpriteDrag*, const SpriteDrag::Colliders& found) {
            names.clear();
            for (Collider2D* c : found)
                names.push_back(c->gameObject().Name());
        });
        Down(Pixel(0, 0));
        Move(Pixel(0, 0));
        // The order of the colliders is not what is tested here, so the names are sorted to give
        // one fixed string per row.
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const std::string& n : names)
            joined += (joined.empty() ? "" : " ") + n;
        EXPECT_EQ(joined, k.expected);
        Up(Pixel(0, 0));
        DestroyImmediate(&drag->gameObject());
    }
}

TEST_F(SpriteDragTest, TheOwnColliderGetsNoObjectMessageAndNothingBelowGetsNoDrop) {
    SpriteDrag* drag = Draggable();
    drag->sendHoverEvent = true;
    drag->gameObject().AddComponent<MessageLog>()->Listen({"OnHover", "OnHoverOut", "OnDrop"});
    Down(Pixel(0, 0));
    Move(Pixel(0, 0));
    // Only the piece's own collider lies under the trigger: it is not sent the dragged object.
    EXPECT_EQ(messages, (std::vector<std::string>{"Piece.OnHover:[Piece]"}));
    // The mask is changed in mid-drag and counts from the next query. An empty result at the
    // release sends no drop message at all, while an empty hover is reported with OnHoverOut.
    drag->dropRayCastMask = 1 << 9; // nothing on that layer
    messages.clear();
    Up(Pixel(0, 0));
    // The text after << is only evaluated when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(SpriteDragTest, SubscribedEventsReplaceTheMessages) {
    SpriteDrag* drag = Draggable();
    drag->sendHoverEvent = true;
    drag->triggerType = SpriteDrag::Circle;
    drag->triggerRadius = 0.1f;
    drag->dropRayCastMask = 1; // default layer only
    drag->gameObject().SetLayer(8);
    // The listeners are set up although nothing should arrive: the empty `messages` at the end
    // only means something if a message would have been logged.
    drag->gameObject().AddComponent<MessageLog>()->Listen({"OnHover", "OnHoverOut", "OnDrop"});
    // This box spans x 0.4 to 0.6. A circle of radius 0.1 touches it from 0.3 on, so a finger at
    // 0.32 leaves a small margin once the piece has caught up.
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
    // An ASSERT, because the checks below read the first and the second-last entries and would go
    // out of bounds on a shorter list.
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
    // `dropped` keeps the lifted depth of -2: with Keep the piece stays where it was released,
    // including its raised z and its raised sorting order.
    const Vector3 home{0, 0, 0}, dropped{1, 0, -2};
    // None still takes the piece home when releaseAutoBack is set; only Keep leaves it and skips
    // TweenStart. TweenBack follows End for the position and scale tweens, including ScaleDestroy,
    // while the fade ends without it.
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
        // Some effects destroy the object, so the handle decides whether `drag` and `sprite` may
        // still be read further down.
        HandleBase object(&drag->gameObject());
        auto* sprite = drag->GetComponent<SpriteRenderer>();
        Down(Pixel(0, 0));
        for (int i = 0; i < 80; ++i)
            Move(Pixel(1, 0));
        EXPECT_EQ(sprite->sortingOrder, 13);
        Up(Pixel(1, 0));
        Frames(60); // every tween (0.5 s) and the delayed destroy (0.6 s) are over
        std::string all = Events();
        // Adding 8 skips the seven letters of PrevEnd and the space after it, leaving just the
        // events that depend on the effect.
        EXPECT_EQ(all.substr(all.find("PrevEnd") + 8), k.tail);
        EXPECT_EQ(!object.IsAlive(), k.destroyed);
        if (object.IsAlive()) {
            Vector3 p = drag->transform().Position();
            EXPECT_NEAR(p.x, k.position.x, 1e-3f);
            EXPECT_NEAR(p.z, k.position.z, 1e-3f);
            EXPECT_NEAR(drag->transform().LocalScale().x, k.scale.x, 1e-3f);
            EXPECT_EQ(sprite->sortingOrder, k.effect == SpriteDrag::Keep ? 13 : 3);
            // The tweened effects switch the component off while they run, so this checks that it
            // is back on once they have ended.
            EXPECT_TRUE(drag->Enabled());
            DestroyImmediate(&drag->gameObject());
        }
    }
}

// One drag frame reports the hover before OnDragAction; a release reports the drop after the
// send-back has started and before OnEndDragAction, so an effect that puts the piece back at once
// drops it where it started.
TEST_F(SpriteDragTest, HoverComesBeforeTheDragEventAndTheDropAfterTheSendBackStarts) {
    Box("Home", {0, 0, 1});
    Box("Away", {1, 0, 1});
    struct Case {
        bool autoBack;
        int32_t effect;
        const char* expected; // from the last drag frame on
    };
    // The drop is looked up where the piece is after the send-back has begun. None, Immediately
    // and TweenScale have it home by then, so it lands on Home. TweenPosition has barely left x =
    // 1 and Keep never leaves, so both land on Away.
    const Case cases[] = {
        {false, SpriteDrag::None, "Hover:Away Drag PrevEnd Drop:Away End"},
        {true, SpriteDrag::None, "Hover:Away Drag PrevEnd TweenStart Drop:Home End"},
        {true, SpriteDrag::Immediately, "Hover:Away Drag PrevEnd TweenStart Drop:Home End"},
        {true, SpriteDrag::TweenScale, "Hover:Away Drag PrevEnd TweenStart Drop:Home End"},
        {true, SpriteDrag::TweenPosition, "Hover:Away Drag PrevEnd TweenStart Drop:Away End"},
        {true, SpriteDrag::Keep, "Hover:Away Drag PrevEnd Drop:Away End"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.effect);
        SpriteDrag* drag = Draggable();
        drag->gameObject().SetLayer(8);
        drag->dropRayCastMask = ~(1 << 8); // the piece's own collider is not reported
        drag->sendHoverEvent = true;
        drag->isDragOriginPoint = true;
        drag->releaseAutoBack = k.autoBack;
        drag->backEffect = k.effect;
        auto names = [](const SpriteDrag::Colliders& found) {
            std::string joined;
            for (Collider2D* c : found)
                joined += (joined.empty() ? "" : ",") + c->gameObject().Name();
            return joined;
        };
        // The collider listeners write into the same vector as the fixture's drag events, which is
        // what makes their relative order visible.
        drag->OnHoverColliderAction.Add(
            [&](SpriteDrag*, const SpriteDrag::Colliders& c) { events.push_back("Hover:" + names(c)); });
        drag->OnHoverColliderOutAction.Add([&](SpriteDrag*) { events.push_back("Out"); });
        drag->OnDropColliderAction.Add(
            [&](SpriteDrag*, const SpriteDrag::Colliders& c) { events.push_back("Drop:" + names(c)); });
        Down(Pixel(0, 0));
        for (int i = 0; i < 80; ++i)
            Move(Pixel(1, 0));
        // Drops the events of the approach, whose number is not of interest, so the expected
        // string starts with the one drag frame that follows.
        events.clear();
        Move(Pixel(1, 0));
        Up(Pixel(1, 0));
        EXPECT_EQ(Events(), k.expected);
        Frames(40); // the send-back tweens end
        // The end of a tween may have logged TweenBack during the frames before; it is removed so
        // it does not run into the next row.
        events.clear();
        DestroyImmediate(&drag->gameObject());
    }
}

TEST_F(SpriteDragTest, SendBackMidwayKeepsTheRaisedDepthAndAFadeOutFadesEverySpriteThenWaitsATenth) {
    // Drags a fresh piece to x = 1, releases it with the given effect and returns it right after
    // the release frame, while a tweened effect is still running.
    auto dropAt = [this](int32_t effect, GameObject* child = nullptr) {
        SpriteDrag* drag = Draggable();
        if (child)
            child->transform().SetParent(&drag->transform(), false);
        drag->releaseAutoBack = true;
        drag->backEffect = effect;
        drag->dragOffsetZ = -2;
        drag->isDragOriginPoint = true;
        Down(Pixel(0, 0));
        for (int i = 0; i < 80; ++i)
            Move(Pixel(1, 0));
        Up(Pixel(1, 0));
        return drag;
    };
    SpriteDrag* moving = dropAt(SpriteDrag::TweenPosition);
    // 14 frames of 0.02 s are 0.28 s, and the release frame may add up to one more. Linearly x is
    // then between 1 - 0.28 / 0.5 = 0.44 and 1 - 0.3 / 0.5 = 0.4, inside the bounds below.
    Frames(14, 0.02); // about halfway through the 0.5 s move
    Vector3 p = moving->transform().Position();
    // Linear by default (tweenEase): 0.28 to 0.3 s of 0.5 s covered; the tween default would be further.
    EXPECT_GT(p.x, 0.38f);
    EXPECT_LT(p.x, 0.46f);
    EXPECT_NEAR(p.z, -2, 1e-4f); // the depth comes back when the move completes
    Frames(20, 0.02);
    EXPECT_NEAR(moving->transform().Position().z, 0, 1e-4f);
    // The next piece starts at the same spot, so this one has to go before another press is made
    // there.
    DestroyImmediate(&moving->gameObject());

    GameObject* shadow = GameObject::Create("Shadow"); // a child sprite fades with the piece
    auto* shadowSprite = shadow->AddComponent<SpriteRenderer>();
    SpriteDrag* fading = dropAt(SpriteDrag::FadeOutDestroy, shadow);
    auto* sprite = fading->GetComponent<SpriteRenderer>();
    HandleBase object(&fading->gameObject());
    // 0.26 to 0.28 s of a 0.5 s fade leave an alpha of about 0.44 to 0.48.
    Frames(13, 0.02); // about halfway, linearly
    EXPECT_GT(sprite->color.a, 0.35f);
    EXPECT_LT(sprite->color.a, 0.65f);
    Frames(14, 0.02); // 0.54 s: faded out, not yet destroyed
    EXPECT_EQ(sprite->color.a, 0);
    EXPECT_EQ(shadowSprite->color.a, 0);
    EXPECT_TRUE(object.IsAlive());
    // The fade ends at 0.5 s and the object goes a tenth of a second later. The checks at 0.54 s
    // and 0.64 s lie on either side of that moment.
    Frames(5, 0.02); // 0.64 s
    EXPECT_FALSE(object.IsAlive());
}

// Enabling or disabling forgets the touch; the tweened send-backs disable the component (and
// canDrag) until they end, so a press meanwhile starts nothing.
TEST_F(SpriteDragTest, WhileDisabledNothingIsPressedOrReleased) {
    SpriteDrag* drag = Draggable();
    Down(Pixel(0, 0));
    Move(Pixel(0.1f, 0));
    // Switched off and on again with the finger still down and no frame in between, so it is the
    // switching itself that drops the drag.
    drag->SetEnabled(false);
    drag->SetEnabled(true);
    EXPECT_FALSE(drag->isDragging());
    Move(Pixel(0.2f, 0));
    Up(Pixel(0.2f, 0));
    EXPECT_EQ(Events(), "PrevBegin Begin Drag"); // no further drag frame, no release

    events.clear();
    drag->releaseAutoBack = true;
    drag->backEffect = SpriteDrag::TweenPosition;
    Down(Pixel(0.1f, 0));
    Move(Pixel(0.5f, 0));
    Up(Pixel(0.5f, 0));
    // 0.1 s into a move of 0.5 s, so the component is surely still in its switched-off phase.
    Frames(5, 0.02);
    EXPECT_FALSE(drag->Enabled());
    EXPECT_FALSE(drag->canDrag());
    events.clear();
    Down(Pixel(0.1f, 0));
    Move(Pixel(0.3f, 0));
    Frames(30, 0.02); // the move back ends while the finger is still down
    EXPECT_EQ(Events(), "TweenBack");
    EXPECT_TRUE(drag->Enabled());
    EXPECT_TRUE(drag->canDrag());
    // The component is enabled again and the finger is still down on the screen, but a drag needs
    // a press seen while enabled. Moving and releasing this touch must add nothing.
    Move(Pixel(0.4f, 0));
    Up(Pixel(0.4f, 0));
    EXPECT_EQ(Events(), "TweenBack"); // that press was never taken
}

TEST_F(SpriteDragTest, TurningCanDragOffEndsTheDragWithoutARelease) {
    SpriteDrag* drag = Draggable();
    Down(Pixel(0, 0));
    Move(Pixel(0.1f, 0));
    ASSERT_TRUE(drag->isDragging());
    // Unlike losing focus, this ends the drag silently: neither PrevEnd nor End is reported, then
    // or when the finger is lifted.
    drag->SetCanDrag(false);
    EXPECT_FALSE(drag->isDragging());
    Move(Pixel(0.2f, 0));
    Up(Pixel(0.2f, 0));
    EXPECT_EQ(Events(), "PrevBegin Begin Drag"); // no further drag frame, no release
}

TEST_F(SpriteDragTest, DefaultsAreWorldPlacesAndTweenScaleGrowsFromNothing) {
    GameObject* parent = GameObject::Create("Board");
    parent->transform().SetPosition({1, 0, 0});
    GameObject* go = Box("Piece", {1, 0, 0});
    // Passing true keeps the world position, so the piece has local x 0 and world x 1. A default
    // stored as a local place but applied in the world would return it to 0, and the check below
    // would fail.
    go->transform().SetParent(&parent->transform(), true);
    auto* drag = go->AddComponent<SpriteDrag>();
    Frame(); // Start captures the defaults
    go->transform().SetPosition({-1, 0.5f, 0});
    drag->SetDefaultPosition();
    EXPECT_NEAR(go->transform().Position().x, 1, 1e-5f);
    EXPECT_NEAR(go->transform().Position().y, 0, 1e-5f);

    drag->releaseAutoBack = true;
    drag->backEffect = SpriteDrag::TweenScale;
    Down(Pixel(1, 0));
    Move(Pixel(1.5f, 0));
    Up(Pixel(1.5f, 0));
    // The piece jumps home within the release frame and its scale restarts near zero, so the limit
    // of 0.2 allows for a first small step of the tween.
    EXPECT_LT(go->transform().LocalScale().x, 0.2f); // back home at zero scale, growing
    EXPECT_NEAR(go->transform().Position().x, 1, 1e-4f);
    Frames(30, 0.02);
    EXPECT_NEAR(go->transform().LocalScale().x, 1, 1e-4f);
}

TEST_F(SpriteDragTest, BackPositionWithAnEffectRestoresTheSetting) {
    SpriteDrag* drag = Draggable();
    drag->backEffect = SpriteDrag::TweenScale;
    HandleBase object(&drag->gameObject());
    // The effect passed in applies to this one call, and the component's own setting is unchanged
    // afterwards. `drag` is still read on the next line, so the object must outlive the call and
    // only be gone after the frame.
    drag->BackPosition(SpriteDrag::Destroy);
    EXPECT_EQ(drag->backEffect, SpriteDrag::TweenScale);
    Frame();
    EXPECT_FALSE(object.IsAlive());
}

TEST_F(SpriteDragTest, FocusLossReleasesTheDrag) {
    SpriteDrag* drag = Draggable();
    Down(Pixel(0, 0));
    Move(Pixel(0.1f, 0));
    // No frame is run after this, so the release has to happen inside the focus change itself,
    // with the same closing events as a lifted finger.
    world->SetFocus(false);
    EXPECT_FALSE(drag->isDragging());
    EXPECT_EQ(Events(), "PrevBegin Begin Drag PrevEnd End");
}

// The layer a drag lifts pieces to sorts by the order the app package fixes, not by first use.
TEST_F(SpriteDragTest, SortingLayersComeFromThePackageSettings) {
    std::string path = temp / "sorting_layers.json";
    // The temporary stream closes at the end of the statement, so the file is completely written
    // before it is loaded.
    std::ofstream(path) << R"(["Background", "Default", "Pieces", "Dragged"])";
    // An unknown name is appended after the layers already there, which puts it at 1 here. Loading
    // the list moves the same name to 3, its place in the file.
    EXPECT_EQ(SortingLayer::ValueOf("Dragged"), 1); // before: added on first use, with a warning
    ASSERT_TRUE(SortingLayer::LoadLayers(path));
    EXPECT_EQ(SortingLayer::Layers(),
              (std::vector<std::string>{"Background", "Default", "Pieces", "Dragged"}));
    EXPECT_EQ(SortingLayer::ValueOf("Dragged"), 3);
    EXPECT_TRUE(SortingLayer::LoadLayers(temp / "missing.json")); // no settings: unchanged
    EXPECT_EQ(SortingLayer::ValueOf("Pieces"), 2);
    // In turn: an object in place of an array, an entry that is not a string, an empty name, and a
    // file cut off in the middle of a string.
    for (const char* bad : {"{\"a\": 1}", "[\"ok\", 3]", "[\"\"]", "[\"open"}) {
        std::ofstream(path) << bad;
        EXPECT_FALSE(SortingLayer::LoadLayers(path)) << bad;
    }
    // One error for each malformed text. The missing file before them counts as no settings and
    // logs none of these.
    EXPECT_EQ(log.Count(LogType::Error, "Failed to read the sorting layers"), 4);
    EXPECT_EQ(SortingLayer::ValueOf("Pieces"), 2); // a malformed file changes nothing
}

} // namespace
} // namespace shelltest

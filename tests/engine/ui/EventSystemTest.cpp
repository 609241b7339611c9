// The event system: the events a tap, a press released elsewhere, a drag, hovering and the other
// mouse buttons cause, where they are delivered, and what the event data says.
#include "UiTest.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace engine;

namespace {

// Injects touches and mouse input, runs a frame so that the event system handles it, and compares
// the list of events the recorders wrote. The fixture sets up two images side by side, each with a
// recorder; Take returns the shared list and empties it, so an expectation covers what happened
// since the last Take. Input waits until the next Frame, which is why presses and releases are in
// separate frames. Besides the list, a recorder keeps event data in `last` and, by event name, in
// `seen`. Thrower stands in for a handler that fails during a press.
class Thrower final : public Behaviour, public IPointerDownHandler {
    SHELL_OBJECT(Thrower, Behaviour)
public:
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("handler failed"); }
};
SHELL_DEFINE_TYPE(Thrower) {}

class EventSystemTest : public uitest::UiTest {
protected:
    // These members are initialised in the order they are declared, and later ones use earlier
    // ones: the images need the canvas and the recorders need the images.
    EventSystem* system = MakeEventSystem();
    Canvas* canvas = MakeCanvas("canvas");
    // Covers x from 50 to 150 and the other image from 350 to 450, so (100, 100) and (400, 100)
    // are their centres.
    GameObject* a = &MakeImage("a", &canvas->gameObject(), {100, 100}, {100, 100})->gameObject();
    GameObject* b = &MakeImage("b", &canvas->gameObject(), {400, 100}, {100, 100})->gameObject();
    uitest::EventRecorder* ra = Record(a);
    uitest::EventRecorder* rb = Record(b);

    using Events = std::vector<std::string>;
    Events Take() { return std::exchange(events, {}); }
};

TEST_F(EventSystemTest, TapSendsEnterDownUpClickAndExit) {
    input.InjectTouchDown(3, {90, 110});
    Frame();
    EXPECT_EQ(Take(), Events({"a:Enter", "a:Down"}));
    input.InjectTouchUp(3, {92, 110});
    Frame();
    // The exit comes with the release because a lifted finger no longer points at anything.
    EXPECT_EQ(Take(), Events({"a:Up", "a:Click", "a:Exit"}));
    EXPECT_EQ(ra->last.pointerId, 3);
    // Stays where the finger came down, although it was lifted at x = 92.
    EXPECT_EQ(ra->last.pressPosition, Vector2(90, 110));
    EXPECT_EQ(ra->last.clickCount, 1);
    EXPECT_EQ(ra->last.pointerPress.Get(), nullptr) << "cleared after the release";
    EXPECT_EQ(ra->last.lastPress.Get(), a);
}

TEST_F(EventSystemTest, QuickSecondClicksCount) {
    input.InjectMouseMove({100, 100});
    // The frames are 0.1 s long, so the second press follows the first by 0.2 s.
    for (int i = 0; i < 2; ++i) {
        input.InjectMouseButton(0, true);
        Frame(0.1);
        input.InjectMouseButton(0, false);
        Frame(0.1);
    }
    EXPECT_EQ(ra->last.clickCount, 2) << "pressed again within 0.3 s";
    // Lets the 0.3 s pass, so the next click starts counting at 1 again.
    Frame(0.5);
    input.InjectMouseButton(0, true);
    Frame(0.1);
    input.InjectMouseButton(0, false);
    Frame(0.1);
    EXPECT_EQ(ra->seen["Click"].clickCount, 1);
}

TEST_F(EventSystemTest, PressReleasedOverAnotherObjectIsNoClick) {
    // Keeps the 300 pixel move from becoming a drag, which would add drag and drop events to the
    // list.
    system->pixelDragThreshold = 10000;
    input.InjectTouchDown(0, {100, 100});
    Frame();
    input.InjectTouchMove(0, {400, 100});
    Frame();
    input.InjectTouchUp(0, {400, 100});
    Frame();
    // The release goes to the object that was pressed, not to the one now under the finger, and
    // with the two differing there is no click.
    EXPECT_EQ(Take(), Events({"a:Enter", "a:Down", "a:Exit", "b:Enter", "a:Up", "b:Exit"}));
}

TEST_F(EventSystemTest, SmallMovesStayAClickAndLargeOnesDrag) {
    input.InjectTouchDown(0, {100, 100});
    Frame();
    input.InjectTouchMove(0, {106, 100}); // under the 10 pixel threshold
    Frame();
    input.InjectTouchUp(0, {106, 100});
    Frame();
    EXPECT_EQ(Take(), Events({"a:Enter", "a:Down", "a:Up", "a:Click", "a:Exit"}));

    input.InjectTouchDown(0, {100, 100});
    Frame();
    input.InjectTouchMove(0, {400, 100});
    Frame();
    // The change of hover is sent before the drag begins, and the first Drag follows BeginDrag in
    // the same frame.
    EXPECT_EQ(Take(), Events({"a:Enter", "a:Down", "a:Exit", "b:Enter", "a:BeginDrag", "a:Drag"}));
    EXPECT_EQ(ra->last.delta, Vector2(300, 0));
    EXPECT_EQ(ra->last.position, Vector2(400, 100));
    EXPECT_TRUE(ra->last.dragging);
    input.InjectTouchMove(0, {410, 105});
    Frame();
    // The dragged object goes on receiving Drag although the pointer is over the other image.
    EXPECT_EQ(Take(), Events({"a:Drag"}));
    input.InjectTouchUp(0, {410, 105});
    Frame();
    // A press that became a drag ends without a click. The object under the pointer gets its Drop
    // before the dragged one gets EndDrag.
    EXPECT_EQ(Take(), Events({"a:Up", "b:Drop", "a:EndDrag", "b:Exit"}));
    EXPECT_EQ(rb->seen["Drop"].pointerDrag.Get(), a) << "the drop names what was dragged";
    EXPECT_EQ(ra->seen["EndDrag"].position, Vector2(410, 105));
}

TEST_F(EventSystemTest, EventsGoToTheNearestHandlerUpTheHierarchy) {
    GameObject* panel = MakeUi("panel", &canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The icon is what the pointer hits, but it has no handler, so the events go to its parent.
    // The panel has no image of its own.
    MakeImage("icon", panel, {600, 600}, {50, 50});
    Record(panel);
    input.InjectTouchDown(0, {600, 600});
    Frame();
    input.InjectTouchUp(0, {600, 600});
    Frame();
    EXPECT_EQ(Take(), Events({"panel:Enter", "panel:Down", "panel:Up", "panel:Click", "panel:Exit"}));
}

TEST_F(EventSystemTest, MouseHoversAndEveryButtonPresses) {
    input.InjectMouseMove({100, 100});
    Frame();
    EXPECT_EQ(Take(), Events({"a:Enter"})) << "the mouse hovers without a press";
    // Index 1 is the right button, as the pointer id and button below confirm. The pointer is
    // hovering already, so no new Enter comes with the press.
    input.InjectMouseButton(1, true);
    Frame();
    input.InjectMouseButton(1, false);
    Frame();
    EXPECT_EQ(Take(), Events({"a:Down", "a:Up", "a:Click"}));
    EXPECT_EQ(ra->last.pointerId, kMouseRightId);
    EXPECT_EQ(ra->last.button, InputButton::Right);
    input.InjectMouseMove({400, 120});
    Frame();
    EXPECT_EQ(Take(), Events({"a:Exit", "b:Enter"}));
    EXPECT_TRUE(system->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ExceptionsAreLoggedAndInactiveReceiversGetNothing) {
    a->AddComponent<Thrower>();
    // The second touch lands on this image, yet its disabled recorder adds nothing to the list.
    rb->SetEnabled(false);
    input.InjectTouchDown(0, {100, 100});
    input.InjectTouchDown(1, {400, 100});
    Frame();
    EXPECT_EQ(Take(), Events({"a:Enter", "a:Down"})) << "the recorder after the thrower still runs";
    EXPECT_EQ(log.Count(LogType::Exception, "handler failed"), 1);

    // Switched off while both touches are still down, so their releases below go unreported.
    system->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), nullptr);
    input.InjectTouchUp(0, {100, 100});
    input.InjectTouchUp(1, {400, 100});
    Frame();
    EXPECT_EQ(Take(), Events({})) << "no event system, no events";
}

} // namespace

// Shared helpers of the UI tests: a world with a 720 x 1280 screen, canvases, UI elements placed by
// anchors, an event system, and a component that records the UI events it receives.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

#include <map>
#include <string>
#include <vector>

namespace uitest {

// Appends "object:Event" for every pointer and drag event, and keeps a copy of the event data of the
// latest event (`last`) and of each kind (`seen["Drop"]`).
class EventRecorder final : public engine::Behaviour,
                            public engine::IPointerEnterHandler,
                            public engine::IPointerExitHandler,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IPointerClickHandler,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler,
                            public engine::IDropHandler {
    SHELL_OBJECT(EventRecorder, engine::Behaviour)
public:
    std::vector<std::string>* log = nullptr;
    engine::PointerEventData last;
    std::map<std::string, engine::PointerEventData> seen;

    void OnPointerEnter(engine::PointerEventData& e) override { Record("Enter", e); }
    void OnPointerExit(engine::PointerEventData& e) override { Record("Exit", e); }
    void OnPointerDown(engine::PointerEventData& e) override { Record("Down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Record("Up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Record("Click", e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Record("BeginDrag", e); }
    void OnDrag(engine::PointerEventData& e) override { Record("Drag", e); }
    void OnEndDrag(engine::PointerEventData& e) override { Record("EndDrag", e); }
    void OnDrop(engine::PointerEventData& e) override { Record("Drop", e); }

private:
    void Record(const char* what, engine::PointerEventData& e) {
        if (log)
            log->push_back(gameObject().Name() + ":" + what);
        last = e;
        seen[what] = e;
    }
};

class UiTest : public shelltest::EngineTest {
protected:
    UiTest() { engine::Device::SetScreenSize(720, 1280); }
    ~UiTest() override { engine::Device::Reset(); }

    engine::InputSystem& input = world->Service<engine::InputSystem>();

    // A screen-space overlay canvas (with a graphic raycaster) at 1:1 scale.
    engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
        auto* go = engine::GameObject::Create(name, engine::RectTransform::StaticType());
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->sortingOrder = sortingOrder;
        if (raycaster)
            go->AddComponent<engine::GraphicRaycaster>();
        return canvas;
    }
    // A UI object under parent with anchors, anchored position and size delta.
    engine::GameObject* MakeUi(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size) {
        auto* go = engine::GameObject::Create(name, engine::RectTransform::StaticType());
        auto& rt = static_cast<engine::RectTransform&>(go->transform());
        if (parent)
            rt.SetParent(&parent->transform(), false);
        rt.SetAnchorMin(anchorMin);
        rt.SetAnchorMax(anchorMax);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(size);
        return go;
    }
    // An image of the given size centred at a canvas point (bottom-left anchored).
    engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                             engine::Vector2 size, engine::Color color = engine::Color::White()) {
        engine::GameObject* go = MakeUi(name, parent, {0, 0}, {0, 0}, centre, size);
        auto* image = go->AddComponent<engine::Image>();
        image->SetColor(color);
        return image;
    }
    engine::EventSystem* MakeEventSystem() {
        return engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    EventRecorder* Record(engine::GameObject* go) {
        auto* r = go->AddComponent<EventRecorder>();
        r->log = &events;
        return r;
    }
    engine::RectTransform& Rt(engine::GameObject* go) {
        return static_cast<engine::RectTransform&>(go->transform());
    }

    std::vector<std::string> events;
};

} // namespace uitest

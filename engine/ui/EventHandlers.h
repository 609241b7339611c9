// The handler interfaces of the UI event system. A component that implements one receives that
// event when the event system sends it to the component's object; script bridge components
// implement them to forward events to scripts. Only active and enabled components receive events.
// Main thread.
#pragma once

namespace engine {

class PointerEventData;

class IPointerEnterHandler {
public:
    static constexpr const char* kEventName = "OnPointerEnter";
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    static constexpr const char* kEventName = "OnPointerExit";
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    static constexpr const char* kEventName = "OnPointerDown";
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    static constexpr const char* kEventName = "OnPointerUp";
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    static constexpr const char* kEventName = "OnPointerClick";
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

// Sent to the drag target when a press finds one, before any drag (handlers may switch the drag
// threshold off here).
class IInitializePotentialDragHandler {
public:
    static constexpr const char* kEventName = "OnInitializePotentialDrag";
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    static constexpr const char* kEventName = "OnBeginDrag";
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    static constexpr const char* kEventName = "OnDrag";
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    static constexpr const char* kEventName = "OnEndDrag";
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// Sent to the object under the pointer when a drag ends there.
class IDropHandler {
public:
    static constexpr const char* kEventName = "OnDrop";
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

} // namespace engine

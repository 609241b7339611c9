// The seven LuaComponent subclasses, each forwarding one family of engine events to the instance
// methods of the same names: 2D and 3D contacts and triggers (the contact table or the other
// collider), rendering (the camera's "OnRenderImage" gets the source and destination render
// textures; the component never copies the image itself), the animator's IK pass and root motion,
// and UI pointer and drag input from the event system's handler interfaces (scripts may also forward
// such an event by hand). Main thread.
#pragma once

#include "engine/ui/EventHandlers.h"
#include "scripting/LuaComponent.h"

namespace shell {

class LuaCollision2DComponent : public LuaComponent {
    SHELL_OBJECT(LuaCollision2DComponent, LuaComponent)
protected:
    bool Forwards(std::string_view message) const override;
};

class LuaCollision3DComponent : public LuaComponent {
    SHELL_OBJECT(LuaCollision3DComponent, LuaComponent)
protected:
    bool Forwards(std::string_view message) const override;
};

class LuaRenderComponent : public LuaComponent {
    SHELL_OBJECT(LuaRenderComponent, LuaComponent)
protected:
    bool Forwards(std::string_view message) const override;
};

class LuaAnimatorComponent : public LuaComponent {
    SHELL_OBJECT(LuaAnimatorComponent, LuaComponent)
protected:
    bool Forwards(std::string_view message) const override;
};

// The UI classes implement the event system's handler interfaces; the event data reaches the script
// as an Engine.UI.PointerEventData that reads nil once the handler returns. Scripts forward an event by hand
// through the same-named methods.
class LuaUGUIComponent : public LuaComponent,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerEnterHandler,
                         public engine::IPointerExitHandler,
                         public engine::IPointerClickHandler {
    SHELL_OBJECT(LuaUGUIComponent, LuaComponent)
public:
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    bool Forwards(std::string_view message) const override;
};

class LuaUGUIDragerComponent : public LuaComponent,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
    SHELL_OBJECT(LuaUGUIDragerComponent, LuaComponent)
public:
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

protected:
    bool Forwards(std::string_view message) const override;
};

class LuaUGUIPointerAndDragerComponent : public LuaComponent,
                                         public engine::IPointerDownHandler,
                                         public engine::IPointerUpHandler,
                                         public engine::IPointerEnterHandler,
                                         public engine::IPointerExitHandler,
                                         public engine::IPointerClickHandler,
                                         public engine::IBeginDragHandler,
                                         public engine::IDragHandler,
                                         public engine::IEndDragHandler {
    SHELL_OBJECT(LuaUGUIPointerAndDragerComponent, LuaComponent)
public:
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

protected:
    bool Forwards(std::string_view message) const override;
};

} // namespace shell

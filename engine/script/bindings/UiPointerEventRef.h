// The script face of a pointer event: while a handler passes the event system's PointerEventData to
// Lua, a PointerEventRef on the handler's stack stands for it (scripts see Engine.UI.PointerEventData
// and read and change the live record). When the ref goes out of scope its Lua userdata reads nil, so
// a script that kept it never reaches a record that is gone. Main thread.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace engine::script {

class PointerEventRef final : public Object {
    SHELL_OBJECT(PointerEventRef, Object)
public:
    explicit PointerEventRef(PointerEventData& data) : m_data(data) {}
    PointerEventData& Data() const { return m_data; }

private:
    PointerEventData& m_data;
};

} // namespace engine::script

// The per-frame driver of the script host: a component on the Lua manager's object that gives the
// Lua side its ticks by calling the script event tables "UpdateBeat" (delta time, unscaled delta
// time) each frame, "LateUpdateBeat" after all frame updates followed by one incremental collection
// step (so that object userdata that scripts dropped are released), and "FixedUpdateBeat" (fixed
// delta time) at each fixed step. The tables are resolved on the first tick; a missing one fails
// with "Lua table <name> not exists" and the driver stays idle. A Lua error ends that tick with the
// script exception (logged by the engine). Holds references to the three tables, released when it
// is destroyed; main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/script/LuaRef.h"

namespace engine::script {
class LuaState;
}

namespace shell {

class LuaLooper final : public engine::Behaviour {
    SHELL_OBJECT(LuaLooper, Behaviour)
public:
    // The state whose tables it drives (owned by the Lua manager, which destroys this driver before
    // disposing of the state).
    void SetState(engine::script::LuaState* state) { m_state = state; }
    // Releases the tables and forgets the state (the host is closing); the driver stays idle.
    void Detach();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    bool IsReady() const { return m_tables == Tables::Ready; }

private:
    enum class Tables { Unresolved, Ready, Failed };
    // True when the tables are there (resolving them on the first call).
    bool Resolve();
    void Release();

    engine::script::LuaState* m_state = nullptr;
    engine::script::LuaRef m_updateBeat, m_lateUpdateBeat, m_fixedUpdateBeat;
    Tables m_tables = Tables::Unresolved;
};

} // namespace shell

// GlobalMessageManager: the named receiver "[GlobalMessageManager]" for messages from the native
// side, created early in the launch. Singleton on its persistent object; main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"

namespace shell {

class GlobalMessageManager final : public engine::Behaviour, public engine::Singleton<GlobalMessageManager> {
    SHELL_OBJECT(GlobalMessageManager, engine::Behaviour)
public:
    // Claims the singleton and writes the error-level line "GlobalMessageManager-Awake".
    void Awake() override;
    unsigned UpdateMask() const override { return 0; }
};

} // namespace shell

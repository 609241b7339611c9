// The component that ties the message broadcaster to the app's life: its object survives scene
// loads, and every listener of the broadcaster is removed when the helper is disabled. Owns
// nothing; main thread.
#pragma once

#include "engine/core/Component.h"

namespace shell {

class MessengerHelper final : public engine::Behaviour {
    SHELL_OBJECT(MessengerHelper, engine::Behaviour)
public:
    void Awake() override;
    void OnDisable() override;
    unsigned UpdateMask() const override { return 0; }
};

} // namespace shell

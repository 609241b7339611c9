// The messenger helper: persistent object, broadcaster cleanup when disabled.
#include "scripting/MessengerHelper.h"

#include "engine/core/World.h"
#include "scripting/Messenger.h"

namespace shell {

SHELL_DEFINE_TYPE(MessengerHelper) {}

void MessengerHelper::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
}

void MessengerHelper::OnDisable() {
    Messenger::Cleanup();
}

} // namespace shell

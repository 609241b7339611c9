/*
 * Claims the singleton on waking; a duplicate returns before the log line.
 */
#include "launch/GlobalMessageManager.h"

#include "engine/log/Log.h"

namespace shell {

SHELL_DEFINE_TYPE(GlobalMessageManager) {}

void GlobalMessageManager::Awake() {
    if (!ClaimSingleton())
        return;
    engine::Log::Error("GlobalMessageManager-Awake");
}

} // namespace shell

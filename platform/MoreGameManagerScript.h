// The more-games façade: on a device (Android or iOS) each operation forwards to the native
// cross-promotion adapter; elsewhere it does nothing and answers its fixed default. Keeps no state.
// Created by the plugin manager; used by the more-games button; main thread.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// Animations of the native promotion view (show).
enum class MoreGameAnimationType : int32_t { MGAT_NORMAL = 0, MGAT_BOUNCE = 1, MGAT_EXPAND = 2 };

class MoreGameManagerScript final : public engine::Object {
    SHELL_OBJECT(MoreGameManagerScript, engine::Object)
public:
    // Names the scene object that receives the native callbacks.
    void setGameObjectNameForMGM(const std::string& gameObjectName);
    // The icon file paths; nothing off a device or when the native side has none.
    std::optional<std::vector<std::string>> getIconsPath();
    std::string getButtonImagePath();
    std::string getDefaultAppIconPath();
    std::string getFirstAppIconPath();
    std::string getSmallButtonImagePath();
    void refresh();
    void show(int32_t animation);
    void clickedMoreGameButton(int32_t index);
    void moreGameIconChanged(int32_t index);
};

} // namespace shell

// The rating façade: on a device (Android or iOS) each operation forwards to the native
// internal-services adapter; elsewhere it does nothing and answers its fixed default. Keeps no state.
// Created by the plugin manager (or by scripts); main thread.
#pragma once

#include "engine/core/Object.h"

#include <string>

namespace shell {

class RateToolScript final : public engine::Object {
    SHELL_OBJECT(RateToolScript, engine::Object)
public:
    // Names the scene object that receives the native callbacks.
    void SetGameObjectNameForRT(const std::string& gameObjectName);
    // Opens the native rating prompt; both arguments are not passed on.
    void RateForID(const std::string& id, const std::string& alterMessage);
    // Whether the user has rated the app; false off a device.
    bool HasRated();
    void OpenUrl(const std::string& url);
};

} // namespace shell

// The rating façade: on a device (Android or iOS) each operation forwards to the native adapter;
// elsewhere it does nothing and answers its fixed default. Created by the plugin manager
// (or by scripts); main thread.
#pragma once

#include "engine/core/Object.h"

#include <string>

namespace shell {

class RateToolScript final : public engine::Object {
    SHELL_OBJECT(RateToolScript, engine::Object)
public:
    // Names the scene object that receives the native callbacks.
    void SetGameObjectNameForRT(const std::string& gameObjectName);
};

} // namespace shell

// The more-games façade: on a device (Android or iOS) each operation forwards to the native adapter;
// elsewhere it does nothing and answers its fixed default. Created by the plugin manager
// (or by scripts); main thread.
#pragma once

#include "engine/core/Object.h"

#include <string>

namespace shell {

class MoreGameManagerScript final : public engine::Object {
    SHELL_OBJECT(MoreGameManagerScript, engine::Object)
public:
    // Names the scene object that receives the native callbacks.
    void setGameObjectNameForMGM(const std::string& gameObjectName);
};

} // namespace shell

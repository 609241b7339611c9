// The sharing façade: on a device (Android or iOS) each operation forwards to the native adapter;
// elsewhere it does nothing and answers its fixed default. Keeps the scene-object name given to its name
// registration. Created by the plugin manager (or by scripts); main thread.
#pragma once

#include "engine/core/Object.h"

#include <string>

namespace shell {

class ShareControllerScript final : public engine::Object {
    SHELL_OBJECT(ShareControllerScript, engine::Object)
public:
    // Names the scene object that receives the native callbacks.
    void SetGameObjectNameForShare(const std::string& gameObjectName);
    const std::string& GameObjectName() const { return _gameObjectName; }

private:
    std::string _gameObjectName;
};

} // namespace shell

// The news pop-up façade: on a device (Android or iOS) each operation forwards to the native
// internal-services adapter; elsewhere it does nothing. Keeps no state. Created by the plugin
// manager (or by scripts); main thread.
#pragma once

#include "engine/core/Object.h"

#include <string>

namespace shell {

class NewsBlastScript final : public engine::Object {
    SHELL_OBJECT(NewsBlastScript, engine::Object)
public:
    // Names the scene object that receives the native callbacks.
    void SetGameObjectNameForNB(const std::string& gameObjectName);
    // The flag is not passed on.
    void StartNews(bool isDebugMode);
    void CancelShowNewsBlast();
};

} // namespace shell

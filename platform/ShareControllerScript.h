// The sharing façade: on a device (Android or iOS) each operation forwards to the native
// internal-services adapter; elsewhere it does nothing and answers its fixed default. Keeps the
// scene-object name given to its name registration. Created by the plugin manager (or by scripts);
// main thread.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class ShareControllerScript final : public engine::Object {
    SHELL_OBJECT(ShareControllerScript, engine::Object)
public:
    // Stores the name of the scene object that receives the native callbacks, then registers it.
    void SetGameObjectNameForShare(const std::string& gameObjectName);
    const std::string& GameObjectName() const { return _gameObjectName; }

    // All but ShareToEmail send an empty subject.
    void ShareToAll(const std::string& message, const std::string& imagePath);
    void ShareToEmail(const std::string& subject, const std::string& message, const std::string& imagePath);
    void ShareToFacebook(const std::string& message, const std::string& imagePath);
    void ShareToTwitter(const std::string& message, const std::string& imagePath);
    // Saves the encoded image to the album folder `path`; the saved file's path, or nothing (always
    // nothing off a device). The length is not used.
    std::optional<std::string> SaveImage(const std::string& path, const std::vector<uint8_t>* imageBytes,
                                         int32_t length);

private:
    std::string _gameObjectName;
};

} // namespace shell

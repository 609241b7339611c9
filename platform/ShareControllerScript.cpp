// Sharing façade operations: the device test, then the adapter call.
#include "platform/ShareControllerScript.h"

#include "platform/AlbumSave.h"
#include "platform/NativeBridge.h"
#include "platform/OrbInternalAdapter.h"

namespace shell {

// Each operation first asks IsServiceDevice and does nothing when the answer is false; otherwise
// it hands its arguments on to native code. The Facebook and Twitter calls go through ShareToAll,
// which uses the same adapter call as email but with an empty subject, so a change there reaches
// all three. SaveImage uses SaveToAlbumAndNotify instead of the adapter and gives it the stored
// scene-object name, so SetGameObjectNameForShare has to run first for that name to be filled.
SHELL_DEFINE_TYPE(ShareControllerScript) {}

namespace {
OrbInternalAdapter& Adapter() {
    return *OrbInternalAdapter::getInstance();
}
} // namespace

void ShareControllerScript::SetGameObjectNameForShare(const std::string& gameObjectName) {
    // Kept even off a device, since GameObjectName and SaveImage read this copy.
    _gameObjectName = gameObjectName;
    if (IsServiceDevice())
        Adapter().setGameObjName(gameObjectName);
}

void ShareControllerScript::ShareToAll(const std::string& message, const std::string& imagePath) {
    if (IsServiceDevice())
        Adapter().sendEmailAndFilePic("", message, imagePath);
}

void ShareControllerScript::ShareToEmail(const std::string& subject, const std::string& message,
                                         const std::string& imagePath) {
    if (IsServiceDevice())
        Adapter().sendEmailAndFilePic(subject, message, imagePath);
}

void ShareControllerScript::ShareToFacebook(const std::string& message, const std::string& imagePath) {
    ShareToAll(message, imagePath);
}

void ShareControllerScript::ShareToTwitter(const std::string& message, const std::string& imagePath) {
    ShareToAll(message, imagePath);
}

std::optional<std::string> ShareControllerScript::SaveImage(const std::string& path,
                                                            const std::vector<uint8_t>* imageBytes, int32_t) {
    if (!IsServiceDevice())
        return std::nullopt;
    return SaveToAlbumAndNotify(_gameObjectName, path, imageBytes);
}

} // namespace shell

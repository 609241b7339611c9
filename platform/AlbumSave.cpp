// The album save and its answer message.
#include "platform/AlbumSave.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "platform/OrbInternalAdapter.h"

namespace shell {

// The save comes first and does not depend on the receiver: an empty name, or one that matches no
// object, only means that no message is sent.
std::optional<std::string> SaveToAlbumAndNotify(const std::string& receiver, const std::string& dir,
                                                const std::vector<uint8_t>* imageBytes) {
    std::optional<std::string> path = OrbInternalAdapter::getInstance()->saveImageToAlbum(dir, imageBytes);
    if (!receiver.empty())
        if (engine::GameObject* target = engine::GameObject::Find(receiver)) {
            if (path)
                engine::SendMessage(target, "OnSaveImageSuccessed", std::string("saved successfully"));
            else
                engine::SendMessage(target, "OnSaveImageFailed", std::string("saved failed"));
        }
    // The messages carry fixed texts, so the path reaches only the direct caller; an empty
    // optional is the case reported as failed.
    return path;
}

} // namespace shell

// PathUtil (scripts: ResManager.PathUtil): the location prefixes every loader of the app builds its
// URLs from: the streaming assets as a folder, the persistent data folder and the temporary cache as
// file URLs, each ending in "/". Derived from the app folders on each call; main thread.
// Depends on engine/io.
#pragma once

#include <string>

namespace shell {

struct PathUtil {
    // Streaming-assets folder + "/".
    static std::string streamingAssetPath();
    // "file://" + persistent data folder + "/".
    static std::string persistentDataPath();
    // "file://" + temporary-cache folder + "/".
    static std::string temporaryCachePath();
};

} // namespace shell

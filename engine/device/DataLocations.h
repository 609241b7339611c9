// Where the app's content and data live on the current device: the data root scripts and
// downloads use, its file URL, and the package's raw-content location. Derived from the app folders
// and the device's platform on each call; read from any thread once the player has set them.
#pragma once

#include <string>

namespace engine {

class DataLocations {
public:
    // The data root: the persistent data folder on a mobile device, the streaming-assets folder
    // elsewhere, followed by "/".
    static std::string DataPath();
    // "file:///" + data root on a mobile device; "file://" + streaming-assets folder + "/" elsewhere.
    static std::string RelativeUrl();
    // Where the app package keeps its raw content, by platform.
    static std::string AppContentPath();
};

} // namespace engine

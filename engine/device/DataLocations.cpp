// The data root, its URL and the raw-content location, by platform.
#include "engine/device/DataLocations.h"

#include "engine/device/Device.h"
#include "engine/io/Folders.h"

namespace engine {

// Builds each location as text from the app folders and the platform record on every call, so a
// later platform change shows in the next result.
std::string DataLocations::DataPath() {
    if (Device::IsMobile())
        return AppFolders::PersistentDataPath() + "/";
    return AppFolders::StreamingAssetsPath() + "/";
}

std::string DataLocations::RelativeUrl() {
    if (Device::IsMobile())
        return "file:///" + DataPath();
    return "file://" + AppFolders::StreamingAssetsPath() + "/";
}

std::string DataLocations::AppContentPath() {
    const std::string& dataPath = AppFolders::PackagePath();
    switch (Device::Platform()) {
    case RuntimePlatform::Android:
        return "jar:file://" + dataPath + "!/assets/";
    case RuntimePlatform::IPhonePlayer:
        return dataPath + "/Raw/";
    default:
        return dataPath + "/";
    }
}

} // namespace engine

// The prefixes over engine::AppFolders.
#include "assets/PathUtil.h"

#include "engine/io/Folders.h"

namespace shell {

std::string PathUtil::streamingAssetPath() {
    return engine::AppFolders::StreamingAssetsPath() + "/";
}

std::string PathUtil::persistentDataPath() {
    return "file://" + engine::AppFolders::PersistentDataPath() + "/";
}

std::string PathUtil::temporaryCachePath() {
    return "file://" + engine::AppFolders::TemporaryCachePath() + "/";
}

} // namespace shell

// The key-value store is one per process (its singleton is never reset): the launch tests open it
// once, in a folder that outlives every test, instead of in the first test's temporary data folder.
#pragma once

#include "engine/io/Folders.h"
#include "storage/SQLite.h"
#include "tests/support/EngineTest.h"

namespace shelltest {

inline void OpenStoreOnce() {
    static TempDir folder;
    static const bool opened = [] {
        const std::string previous = engine::AppFolders::PersistentDataPath();
        engine::AppFolders::SetPersistentDataPath(folder.Path().string());
        shell::SQLite::Instance();
        engine::AppFolders::SetPersistentDataPath(previous);
        return true;
    }();
    (void)opened;
}

} // namespace shelltest

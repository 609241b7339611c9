// Test helper: writes ZIP archives entry by entry with libzip, including entries no real package
// holds (names that climb out, absolute names, symbolic links), optionally encrypted.
#pragma once

#include <string>
#include <vector>

namespace shelltest {

struct ZipEntrySpec {
    std::string name;    // a name ending in "/" is a directory entry
    std::string content; // file bytes, or the link target
    bool symlink = false;
};

// Writes the archive (replacing the file); false with the reason on stderr when libzip refuses.
bool WriteZip(const std::string& path, const std::vector<ZipEntrySpec>& entries,
              const std::string& password = {});

// Directory entries for every folder of the file names, then the files, as shellpack lays them out.
std::vector<ZipEntrySpec> WithFolders(const std::vector<ZipEntrySpec>& files);

} // namespace shelltest

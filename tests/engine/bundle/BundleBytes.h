// Test helpers that make bundle bytes: through BundleWriter (the normal way), and raw ZIPs with any
// entries at all, for archives that the writer would refuse to make.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct zip;

namespace bundletest {

struct Asset {
    std::string name;
    std::string type;
    std::string content;
    std::string settings = "";
};

// A bundle made by BundleWriter (fails the current test if the writer refuses).
std::vector<uint8_t> WriteBundle(const std::string& bundleName, const std::vector<Asset>& assets);

// A ZIP holding exactly these (entry name, content) pairs.
std::vector<uint8_t> RawZip(const std::vector<std::pair<std::string, std::string>>& entries);
// The bytes of a ZIP whose entries `fill` adds to the open archive.
std::vector<uint8_t> ZipOf(const std::function<void(zip*)>& fill);

// A bundle.json text for one asset entry.
std::string IndexJson(const std::string& bundleName, const std::string& assetName, const std::string& file,
                      const std::string& type = "TextAsset");

} // namespace bundletest

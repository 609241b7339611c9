// Bundle byte builders for the tests.
#include "tests/engine/bundle/BundleBytes.h"

#include "engine/bundle/BundleWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zip.h>

namespace bundletest {

// Produces archives in memory by two routes: through the engine's writer, whose refusals become
// test failures, and through libzip directly, without the writer's checks. RawZip supplies the
// entries and ZipOf handles the archive's life around them. IndexJson gives the index text that a
// raw archive needs to pass as a bundle.
std::vector<uint8_t> WriteBundle(const std::string& bundleName, const std::vector<Asset>& assets) {
    engine::BundleWriter writer(bundleName);
    std::string error;
    for (const Asset& asset : assets)
        EXPECT_TRUE(writer.Add(asset.name, asset.type, asset.content, asset.settings, error)) << error;
    auto bytes = writer.Build(error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? *bytes : std::vector<uint8_t>{};
}

std::vector<uint8_t> RawZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    return ZipOf([&](zip_t* archive) {
        for (auto& [name, content] : entries) {
            // The final 0 means libzip neither copies nor frees the content, and it reads it only
            // when the archive is closed. The entries must therefore outlive ZipOf, and the loop
            // must bind references.
            zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
            EXPECT_GE(zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_RAW), 0) << name;
        }
    });
}

std::vector<uint8_t> ZipOf(const std::function<void(zip_t*)>& fill) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive drops its reference to the source; this extra one keeps the finished
    // bytes readable until zip_source_free below.
    zip_source_keep(source);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    fill(archive);
    // The archive is written only here, so the size must be asked for afterwards.
    EXPECT_EQ(zip_close(archive), 0);
    zip_stat_t stat;
    zip_source_stat(source, &stat);
    std::vector<uint8_t> bytes(stat.size);
    zip_source_open(source);
    zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    zip_source_free(source);
    zip_error_fini(&error);
    return bytes;
}

std::string IndexJson(const std::string& bundleName, const std::string& assetName, const std::string& file,
                      const std::string& type) {
    // The outermost braces after "assets" make an array holding one object, not an object.
    nlohmann::json index = {{"format", 1},
                            {"name", bundleName},
                            {"assets", {{{"name", assetName}, {"type", type}, {"file", file}}}}};
    return index.dump();
}

} // namespace bundletest

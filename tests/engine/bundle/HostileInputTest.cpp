// Bundles a server could send to break the player: documents nested past the limit, archives that
// inflate past the bundle budget, duplicate entries, images whose data cannot hold what their header
// declares, and prefabs that refer to themselves. Each is a clear error that leaves nothing loaded.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleArchive.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/EngineTest.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <zip.h>

using namespace engine;
using bundletest::IndexJson;
using bundletest::RawZip;

namespace {

// A component referring to a prefab (as spawners do).
class Spawner : public Behaviour {
    SHELL_OBJECT(Spawner, Behaviour)
public:
    Handle<GameObject> prefab;
};

SHELL_DEFINE_TYPE(Spawner) {
    type.Field("prefab", &Spawner::prefab);
}

class HostileBundleTest : public shelltest::EngineTest {
protected:
    HostileBundleTest() {
        bundletest::RegisterTypes();
        RegisterType<Spawner>();
    }

    // The error logged for loading the bundle (which must fail).
    std::string LoadError(std::vector<uint8_t> bytes) {
        log.Clear();
        EXPECT_EQ(AssetBundle::LoadFromMemory(std::move(bytes)), nullptr);
        return log.Lines().empty() ? "" : log.Lines().back().message;
    }
    // The error logged for loading the bundle's asset "a" (which must fail).
    std::string AssetError(const std::vector<bundletest::Asset>& assets) {
        AssetBundle* bundle = AssetBundle::LoadFromMemory(bundletest::WriteBundle("h.shell3d", assets));
        EXPECT_NE(bundle, nullptr);
        if (!bundle)
            return "";
        log.Clear();
        EXPECT_EQ(bundle->LoadAsset("a"), nullptr);
        std::string error = log.Lines().empty() ? "" : log.Lines().back().message;
        bundle->Unload(true);
        return error;
    }
};

std::string Nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// A source of `size` zero bytes that never holds them in memory.
zip_source_t* Zeros(zip_t* archive, zip_uint64_t size) {
    struct State {
        zip_uint64_t size, offset = 0;
    };
    auto callback = [](void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) -> zip_int64_t {
        auto* state = static_cast<State*>(user);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            state->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            zip_uint64_t n = std::min(length, state->size - state->offset);
            std::memset(data, 0, n);
            state->offset += n;
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = state->size;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_FREE:
            delete state;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return 0;
        }
    };
    return zip_source_function(archive, callback, new State{size});
}

// A bundle whose `count` entries each inflate to `entryBytes` zeros (about 1 MB deflated each).
std::vector<uint8_t> ZeroBomb(int count, zip_uint64_t entryBytes) {
    std::string index = IndexJson("bomb", "e0", "e0"); // read when the archive closes
    return bundletest::ZipOf([&](zip_t* archive) {
        zip_file_add(archive, "bundle.json", zip_source_buffer(archive, index.data(), index.size(), 0), 0);
        for (int i = 0; i < count; ++i) {
            zip_int64_t entry =
                zip_file_add(archive, ("e" + std::to_string(i)).c_str(), Zeros(archive, entryBytes), 0);
            EXPECT_GE(entry, 0);
            zip_set_file_compression(archive, zip_uint64_t(entry), ZIP_CM_DEFLATE, 1); // the fastest
        }
    });
}

// Every occurrence of `from` replaced by `to` (same length), names in headers included.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, const std::string& from, const std::string& to) {
    for (size_t i = 0; i + from.size() <= bytes.size(); ++i)
        if (std::equal(from.begin(), from.end(), bytes.begin() + long(i)))
            std::copy(to.begin(), to.end(), bytes.begin() + long(i));
    return bytes;
}

TEST_F(HostileBundleTest, NestedDocumentsAreRefusedBeforeTheyAreCopiedOrPrinted) {
    std::string deepSettings = R"({"format": 1, "name": "a", "assets": [{"name": "x", "type": "TextAsset", )"
                               R"("file": "x", "settings": {"k": )" +
                               Nested(100000) + "}}]}";
    EXPECT_NE(LoadError(RawZip({{"bundle.json", deepSettings}, {"x", "1"}}))
                  .find("bundle.json is not valid JSON: nests deeper than 512 levels (at line 1, column "),
              std::string::npos);
    std::string deepSprite = R"({"texture": "t", "meshType": )" + Nested(100000) + "}";
    EXPECT_NE(
        AssetError({{"a", "Sprite", deepSprite}}).find("the file is not valid JSON: nests deeper than 512"),
        std::string::npos);
    // A shallow wrong value is printed short and printable.
    std::vector<uint8_t> png = bundletest::PngBytes(2, 2);
    std::string error = AssetError(
        {{"a", "Texture2D", std::string(png.begin(), png.end()), R"({"filterMode": [[1, 2, "\u0007"]]})"}});
    EXPECT_NE(error.find("filterMode must be one of Point, Bilinear, Trilinear (not [[1,2,\"\\u0007\"]])"),
              std::string::npos)
        << error;
}

TEST_F(HostileBundleTest, ArchivesPastTheInflateBudgetOrWithTwinEntriesAreRefused) {
    // Five entries of 220 MiB: each under the entry limit, together past the bundle's.
    std::vector<uint8_t> bomb = ZeroBomb(5, 220ull << 20);
    EXPECT_LT(bomb.size(), 8u << 20);
    EXPECT_NE(LoadError(bomb).find("the archive's entries inflate to more than 1073741824 bytes in total"),
              std::string::npos);

    std::vector<uint8_t> twins =
        Patched(RawZip({{"bundle.json", IndexJson("a", "x", "x")}, {"bundle.jsoX", "{}"}, {"x", "1"}}),
                "bundle.jsoX", "bundle.json");
    EXPECT_NE(LoadError(twins).find("the ZIP archive holds two entries of the same name"), std::string::npos)
        << LoadError(twins);
    std::vector<uint8_t> control = RawZip({{"bundle.json", IndexJson("a", "x", "x")}, {"x\x1b[2J", "1"}});
    EXPECT_NE(LoadError(control).find("the archive holds the unsafe entry path 'x\\x1b[2J'"),
              std::string::npos)
        << LoadError(control);
}

TEST_F(HostileBundleTest, ImagesWhoseDataCannotHoldTheirSizeAreErrors) {
    // A real 8 x 8 JPEG whose frame header then claims 4096 x 4096: its few hundred bytes of coded
    // data would "decode" as a grey picture.
    std::vector<uint8_t> jpeg = bundletest::JpegBytes(8, 8);
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = 0x10, jpeg[i + 6] = 0x00; // height 4096
            jpeg[i + 7] = 0x10, jpeg[i + 8] = 0x00; // width 4096
            break;
        }
    std::string error = AssetError({{"a", "Texture2D", std::string(jpeg.begin(), jpeg.end())}});
    EXPECT_NE(error.find("incomplete JPEG: "), std::string::npos) << error;
    EXPECT_NE(error.find("bytes of coded data cannot hold a 4096x4096 image"), std::string::npos) << error;
    // The same picture at its own size loads.
    std::vector<uint8_t> good = bundletest::JpegBytes(64, 64);
    AssetBundle* bundle = AssetBundle::LoadFromMemory(
        bundletest::WriteBundle("ok.shell3d", {{"a", "Texture2D", std::string(good.begin(), good.end())}}));
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(bundle->LoadAsset<Texture2D>("a"), nullptr);
}

TEST_F(HostileBundleTest, APrefabReferringToItselfSaysSo) {
    std::string prefab = R"({"name": "Loop", "components": [{"type": "Spawner", "fields": {"prefab": )"
                         R"({"asset": "a"}}}]})";
    std::string error = AssetError({{"a", "Prefab", prefab}});
    EXPECT_NE(
        error.find("Failed to load asset 'a' from asset bundle 'h.shell3d': the asset 'a' failed to load: "
                   "it refers to itself through its references."),
        std::string::npos)
        << error;
    EXPECT_EQ(error.find("unknown asset"), std::string::npos) << error;
}

} // namespace

// Files the resource manager reads straight from disk are held to the buffer download's limit: a
// larger file is refused with an error line and the failure callback, without being read into
// memory, and a file at the limit still loads.
#include "assets/AssetLocation.h"
#include "assets/ResManager.h"
#include "tests/assets/AssetsTest.h"

#include <filesystem>

using namespace shell;

namespace {

class DirectReadLimitTest : public assetstest::AssetsTest {
protected:
    // A sparse file of `size` zero bytes: no disk space, and reading it would take `size` of memory.
    void SparseFile(const std::filesystem::path& path, uintmax_t size) {
        std::filesystem::create_directories(path.parent_path());
        bundletest::Put(path, std::vector<uint8_t>{});
        std::filesystem::resize_file(path, size);
    }
};

TEST_F(DirectReadLimitTest, ReadLocationRefusesAFileLargerThanTheLimit) {
    const auto path = Persistent() / "big.bin";
    SparseFile(path, MaxDirectReadBytes() + 1);
    std::string error;
    EXPECT_FALSE(ReadLocation(path.string(), &error));
    EXPECT_EQ(error, "the file is 67108865 bytes, larger than the 67108864 bytes an asset may take");
    EXPECT_FALSE(ReadLocation("file://" + path.string(), &error)) << "the URL form too";

    error.clear();
    std::filesystem::resize_file(path, MaxDirectReadBytes());
    auto bytes = ReadLocation(path.string(), &error);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), MaxDirectReadBytes());
    EXPECT_EQ(error, "");
}

TEST_F(DirectReadLimitTest, AnOversizedAssetFailsWithAnErrorLineAndItsCallback) {
    SparseFile(Persistent() / "n/huge.bytes", 200u << 20);
    ResManager& manager = *ResManager::Instance();
    ResAsset* asset = NewResAsset("n/huge.bytes", AssetType::Bytes, AssetPath::PersistentData);
    ResAsset* loaded = nullptr;
    ResAsset* failed = nullptr;
    manager.LoadAsset(
        *asset, [&](ResAsset* a) { loaded = a; }, [&](ResAsset* a) { failed = a; });
    ASSERT_TRUE(FramesUntil([&] { return loaded || failed; }));
    EXPECT_EQ(failed, asset);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_TRUE(asset->bytes.empty());
    EXPECT_TRUE(
        log.Contains("ResManager>>>>> file://" + (Persistent() / "n/huge.bytes").string() +
                     ": the file is 209715200 bytes, larger than the 67108864 bytes an asset may take"));
}

} // namespace

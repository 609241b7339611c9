// Loading 200 textures through the asset managers against decoding the same PNG files directly with
// the same decoder (Texture2D::LoadImage over libpng), in the same run: ResManager loads them as
// Texture2D assets from the streaming assets (a group, at most 20 at a time); AssetBundleManager
// loads one bundle holding them and its manifest, then every texture is taken from the bundle; the
// baseline reads each file and decodes it into a new texture. Every variant destroys what it made
// before the next iteration. After the run the ratios are printed (goal: 1.3x or less). Main thread;
// one world on a manual clock for the program.
#include "assets/AssetBundleManager.h"
#include "assets/AssetsTypes.h"
#include "assets/ResManager.h"
#include "bench/RatioReporter.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture2D.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The fixture writes this many files, each variant loads this many per iteration, and main divides
// the times by it. The benchmarks report milliseconds, so a 40 ms iteration prints as 0.2 ms per
// texture.
constexpr int kTextures = 200;
constexpr int kSize = 128;

// A 128x128 picture that differs per image (so the PNGs compress like real art, not like a flat fill).
std::vector<uint8_t> Png(int seed) {
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    // Alpha is 0xff throughout and each colour term is masked to one byte, so the gradients wrap:
    // with seed 7, x = 100 gives 307 & 0xff = 51 in the lowest byte. The seed shifts that byte and
    // flips bits in the next; the third depends on the position alone.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels[size_t(y) * kSize + size_t(x)] = 0xff000000u | uint32_t((x * 3 + seed) & 0xff) |
                                                    uint32_t(((y * 5) ^ seed) & 0xff) << 8 |
                                                    uint32_t(((x * y) >> 4) & 0xff) << 16;
    std::vector<uint8_t> out;
    std::string error;
    if (!engine::EncodePng(kSize, kSize, reinterpret_cast<const uint8_t*>(pixels.data()), out, error))
        std::abort();
    return out;
}

// One string serves as the path under the streaming assets and as the asset name in the bundle, so
// every variant asks for the same picture: Name(7) is "img/7.png".
std::string Name(int i) {
    return "img/" + std::to_string(i) + ".png";
}

// Inputs and engine state shared by the three benchmarks. The process id in the folder name keeps
// two programs running at once from overwriting each other's files.
struct Fixture {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("shell-asset-bench-" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> world;
    // Points into the clock that the world owns, so it is valid only while the world lives.
    engine::ManualClock* clock = nullptr;
    std::unique_ptr<engine::WebRequestSystem> web;

    Fixture() {
        engine::Log::SetStderr(false);
        engine::AppFolders::SetPackagePath(folder.string());
        engine::AppFolders::SetPersistentDataPath((folder / "data").string());
        std::filesystem::path streaming = engine::AppFolders::StreamingAssetsPath();
        engine::BundleWriter bundle("bench/textures.shell3d");
        std::string error;
        // The loose file and the bundle entry get the same PNG bytes, so no variant has an easier
        // picture to decode.
        for (int i = 0; i < kTextures; ++i) {
            std::vector<uint8_t> png = Png(i);
            if (!engine::AtomicFile::Write(streaming / Name(i), png) ||
                !bundle.Add(Name(i), "Texture2D", png, R"({"wrapMode": "Clamp"})", error))
                std::abort();
        }
        engine::BundleWriter manifest("bench/bench");
        // The && chain stops at the first failure. The manifest lists the bundle without the
        // "bench/" prefix, while the file path and the later LoadAsset call include it.
        bool written =
            bundle.Write(streaming / "bench/textures.shell3d", error) &&
            manifest.Add(engine::AssetBundleManifest::kAssetName, engine::AssetBundleManifest::kAssetName,
                         engine::AssetBundleManifest::Serialize({{"textures.shell3d", {}}}), "", error) &&
            manifest.Write(streaming / "bench/bench", error);
        if (!written)
            std::abort();
        auto manual = std::make_unique<engine::ManualClock>();
        // The raw pointer is taken before the move, which leaves manual empty.
        clock = manual.get();
        world = std::make_unique<engine::World>(std::move(manual));
        web = std::make_unique<engine::WebRequestSystem>();
        // Web requests are polled from within world->Step(), so a load that uses them needs frames
        // to be stepped.
        world->AddPhaseHandler(engine::FramePhase::NativeMessages, engine::PhaseOrder::WebRequests,
                               [this] { web->Poll(); });
        shell::RegisterAssetsTypes();
    }
    ~Fixture() {
        // The world goes first, while web still exists, because its phase handler calls web
        // through this.
        world.reset();
        std::filesystem::remove_all(folder);
    }
    // done is a reference to the caller's local, which the load callback sets, so it is read again
    // before each frame; if it is already true, no frame runs. The limit of 100000 frames, nearly
    // 28 minutes on the manual clock, turns a load that never finishes into an abort instead of a
    // hang.
    void FramesUntil(const bool& done) {
        for (int i = 0; i < 100000 && !done; ++i) {
            clock->Advance(1.0 / 60.0);
            world->Step();
        }
        if (!done)
            std::abort();
    }
};

// Built on the first call and reused afterwards. Each benchmark calls this before its timed loop,
// so writing the files is not measured, even when the library calls the function again with
// another iteration count.
Fixture& Shared() {
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void BM_res_manager_textures(benchmark::State& state) {
    Fixture& f = Shared();
    shell::ResManager& manager = *shell::ResManager::Instance();
    manager.debug = false;
    manager.maxLoadingCount = 20;
    for (auto _ : state) {
        std::vector<shell::ResAsset*> group;
        for (int i = 0; i < kTextures; ++i)
            group.push_back(
                shell::NewResAsset(Name(i), shell::AssetType::Texture2D, shell::AssetPath::StreamingAssets));
        bool done = false;
        // Capturing the local done by reference works because FramesUntil returns only once the
        // callback has set it.
        manager.LoadGroup(group, [&](const std::vector<shell::ResAsset*>&) { done = true; });
        f.FramesUntil(done);
        // The manager lets go of its assets while the group's objects still exist; the loop then
        // destroys those objects. Both steps are inside the timed loop, as the cleanup is in the
        // other variants.
        manager.DisposeAll(true);
        for (shell::ResAsset* asset : group)
            engine::DestroyImmediate(asset);
    }
    state.SetItemsProcessed(state.iterations() * kTextures);
}
BENCHMARK(BM_res_manager_textures)->Unit(benchmark::kMillisecond);

void BM_asset_bundle_manager_textures(benchmark::State& state) {
    Fixture& f = Shared();
    shell::AssetBundleManager& manager = *shell::AssetBundleManager::Instance();
    for (auto _ : state) {
        bool done = false;
        engine::AssetBundle* bundle = nullptr;
        manager.LoadAsset("bench/textures.shell3d", [&](engine::AssetBundle* b) {
            bundle = b;
            done = true;
        });
        f.FramesUntil(done);
        // A missing texture aborts, since skipping it would make the time look better. This must
        // come before DisposeAll, while the bundle is still loaded.
        for (int i = 0; i < kTextures; ++i)
            if (!bundle->LoadAsset<engine::Texture2D>(Name(i)))
                std::abort();
        manager.DisposeAll();
    }
    state.SetItemsProcessed(state.iterations() * kTextures);
}
BENCHMARK(BM_asset_bundle_manager_textures)->Unit(benchmark::kMillisecond);

void BM_direct_png_decode(benchmark::State& state) {
    Fixture& f = Shared();
    std::filesystem::path streaming = engine::AppFolders::StreamingAssetsPath();
    for (auto _ : state) {
        std::vector<engine::Texture2D*> textures;
        for (int i = 0; i < kTextures; ++i) {
            auto bytes = engine::AtomicFile::ReadBytes(streaming / Name(i));
            auto* texture = f.world->Create<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, false);
            // bytes is tested first, so a failed read never reaches the dereference.
            if (!bytes || !texture->LoadImage(*bytes, true))
                std::abort();
            textures.push_back(texture);
        }
        // Textures are destroyed only after all 200 exist, so the baseline also holds the full set
        // at once.
        for (engine::Texture2D* texture : textures)
            engine::DestroyImmediate(texture);
    }
    state.SetItemsProcessed(state.iterations() * kTextures);
}
BENCHMARK(BM_direct_png_decode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        std::printf("ratios (goal 1.3x or less):\n");
        // The names must equal the registered function names; if a filter left either benchmark
        // out, the line is not printed. Medians of 52 ms and 40 ms would print 1.30x.
        reporter.PrintRatio("ResManager / direct", "BM_res_manager_textures", "BM_direct_png_decode",
                            kTextures);
        reporter.PrintRatio("AssetBundles / direct", "BM_asset_bundle_manager_textures",
                            "BM_direct_png_decode", kTextures);
    });
}

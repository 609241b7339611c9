// Fixture of the asset manager tests: a fresh engine world (EngineTest) with this module's types
// registered, a web request system polled each frame, the app package, persistent data and cache folders at
// hand, real files written into them, and frame stepping until a condition holds.
#pragma once

#include "assets/AssetsTypes.h"
#include "engine/net/WebRequestSystem.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <functional>
#include <string>

namespace assetstest {

class AssetsTest : public shelltest::EngineTest {
protected:
    AssetsTest() {
        shell::RegisterAssetsTypes();
        world->AddPhaseHandler(engine::FramePhase::NativeMessages, engine::PhaseOrder::WebRequests,
                               [this] { web.Poll(); });
    }

    std::filesystem::path Streaming() const { return temp.Path() / "app" / "StreamingAssets"; }
    std::filesystem::path Persistent() const { return temp.Path() / "data"; }
    std::filesystem::path Cache() const { return temp.Path() / "cache"; }
    std::filesystem::path BuiltIn() const { return temp.Path() / "app" / "Resources"; }

    // Steps frames until done() holds, at most limit frames; false when it never did.
    bool FramesUntil(const std::function<bool()>& done, int limit = 300) {
        for (int i = 0; i < limit && !done(); ++i)
            Frame();
        return done();
    }

    engine::WebRequestSystem web; // polled once per frame, as the player does
};

// bytes in reverse order (the ".txt" form of an image).
inline std::vector<uint8_t> Reversed(std::vector<uint8_t> bytes) {
    return {bytes.rbegin(), bytes.rend()};
}

} // namespace assetstest

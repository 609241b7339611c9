// The download handlers that make engine objects of web responses, against the dev resource server:
// textures (readable or not), audio clips and asset bundles, and what happens with bodies they cannot
// use, error statuses and cut transfers.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/DownloadHandlerAssetBundle.h"
#include "engine/bundle/DownloadHandlerAudioClip.h"
#include "engine/bundle/DownloadHandlerTexture.h"
#include "engine/bundle/TextAsset.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/DevCdn.h"
#include "tests/support/EngineTest.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

// Runs real requests against a local server and checks what each handler makes of the response. A
// test places files on the server, calls Fetch, then reads the request's result and asks the
// handler's static GetContent for the object. Failures are told apart by stage: transport, HTTP
// status, or a body that arrived whole but cannot be used. This helper turns the byte vectors of
// the asset builders into the strings that the server's WriteFile is given.
std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class DownloadHandlersTest : public shelltest::EngineTest {
protected:
    // Sends a GET with the handler and polls, one simulated frame at a time, until it ends.
    std::unique_ptr<WebRequest> Fetch(const std::string& path, std::unique_ptr<DownloadHandler> handler) {
        auto request = std::make_unique<WebRequest>(cdn.Url(path), std::move(handler));
        // Sending only starts the request; the Poll calls below move it forward.
        request->SendWebRequest(system);
        // A limit in real time, so a request that never ends fails the test instead of blocking
        // the run. The steady clock is not affected by changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
            system.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The function returns a value, so it cannot use ASSERT; after a timeout the caller gets
        // the unfinished request.
        EXPECT_TRUE(request->IsDone()) << path;
        return request;
    }

    shelltest::DevCdn cdn; // before the system, which closes its connections first
    WebRequestSystem system;
};

TEST_F(DownloadHandlersTest, TextureHandlerDecodesTheBodyOnCompletion) {
    cdn.WriteFile("img/photo.png", Text(bundletest::PngBytes(5, 3)));
    cdn.WriteFile("img/photo.jpg", Text(bundletest::JpegBytes(6, 2)));

    auto readable = Fetch("img/photo.png", std::make_unique<DownloadHandlerTexture>());
    ASSERT_EQ(readable->Result(), WebRequestResult::Success) << readable->Error();
    Texture2D* texture = DownloadHandlerTexture::GetContent(*readable);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 5);
    EXPECT_EQ(texture->Height(), 3);
    EXPECT_EQ(texture->Format(), TextureFormat::RGBA32);
    EXPECT_EQ(texture->MipmapCount(), 1);
    EXPECT_TRUE(texture->IsReadable());
    // PNG keeps all four channels exactly, so an exact match is fair. This is the last pixel of
    // the 5 x 3 image, and it also checks the row order: its green is 100, while in a flipped
    // image the pixel from row 0 would give 20.
    EXPECT_EQ(Color32(texture->GetPixel(4, 2)), bundletest::PixelAt(4, 2));
    EXPECT_FLOAT_EQ(readable->GetDownloadHandler()->GetProgress(), 1.0f);

    // Passing false gives a texture whose pixels cannot be read back; its size is still known.
    auto fixed = Fetch("img/photo.png", std::make_unique<DownloadHandlerTexture>(false));
    Texture2D* sealed = DownloadHandlerTexture::GetContent(*fixed);
    ASSERT_NE(sealed, nullptr);
    // The same URL fetched twice gives two textures, so one request's settings do not affect the
    // other's.
    EXPECT_NE(sealed, texture);
    EXPECT_FALSE(sealed->IsReadable());
    EXPECT_EQ(sealed->Width(), 5);

    // JPEG is lossy and has no alpha, so only size and format are compared, not pixels. The format
    // is still RGBA32.
    auto jpeg = Fetch("img/photo.jpg", std::make_unique<DownloadHandlerTexture>());
    ASSERT_NE(DownloadHandlerTexture::GetContent(*jpeg), nullptr);
    EXPECT_EQ(DownloadHandlerTexture::GetContent(*jpeg)->Format(), TextureFormat::RGBA32);
    EXPECT_EQ(DownloadHandlerTexture::GetContent(*jpeg)->Width(), 6);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(DownloadHandlersTest, TextureHandlerFailsOnBodiesThatAreNoImage) {
    cdn.WriteFile("img/fake.png", "<html>maintenance</html>");
    // Large enough that the 100-byte cut below falls inside the file.
    cdn.WriteFile("img/cut.png", Text(bundletest::PngBytes(64, 64)));
    shellcdn::Rule cut;
    cut.pattern = "img/cut.png";
    cut.truncateAfterBytes = 100;
    cdn.AddRule(cut);

    auto fake = Fetch("img/fake.png", std::make_unique<DownloadHandlerTexture>());
    // The transfer itself succeeded; the error comes from decoding the body.
    EXPECT_EQ(fake->Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(
        fake->Error(),
        "Failed to make a texture of the response: the image cannot be decoded: not a PNG or JPEG file.");
    EXPECT_EQ(DownloadHandlerTexture::GetContent(*fake), nullptr);

    // Neither of these bodies may be reported as a decoding problem: the transport error or the
    // HTTP status comes first and tells the caller more.
    for (auto [path, result] : {std::pair{"img/cut.png", WebRequestResult::ConnectionError},
                                std::pair{"img/missing.png", WebRequestResult::ProtocolError}}) {
        SCOPED_TRACE(path);
        auto request = Fetch(path, std::make_unique<DownloadHandlerTexture>());
        EXPECT_EQ(request->Result(), result) << "a cut body is a transport error, a 404 page its status";
        EXPECT_EQ(DownloadHandlerTexture::GetContent(*request), nullptr);
    }
    // Asking a request of another kind for its texture.
    auto plain = Fetch("img/fake.png", nullptr);
    EXPECT_EQ(DownloadHandlerTexture::GetContent(*plain), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "DownloadHandlerTexture.GetContent: the request for '" +
                                            cdn.Url("img/fake.png") + "' has no texture download handler."),
              1);
}

TEST_F(DownloadHandlersTest, AudioClipHandlerDecodesTheWholeBody) {
    cdn.WriteFile("sfx/pop.wav", Text(bundletest::WavBytes(800, 8000)));
    // Starts like a WAV file, so a look at the first bytes alone would not reject it.
    cdn.WriteFile("sfx/noise.wav", "RIFF but nothing after it");

    auto pop = Fetch("sfx/pop.wav", std::make_unique<DownloadHandlerAudioClip>("sfx/pop.wav"));
    ASSERT_EQ(pop->Result(), WebRequestResult::Success) << pop->Error();
    AudioClip* clip = DownloadHandlerAudioClip::GetContent(*pop);
    ASSERT_NE(clip, nullptr);
    // The clip is named after the handler's argument; the "noise" request below shows that this
    // need not be the path.
    EXPECT_EQ(clip->Name(), "sfx/pop.wav");
    EXPECT_EQ(clip->Samples(), 800);
    EXPECT_EQ(clip->Frequency(), 8000);
    std::vector<float> samples(4);
    // The vector's size sets how many samples are read: four from 796 are 796 to 799, the very end
    // of the clip. The last one is (799 % 50 - 25) / 32 = 0.75, so a body decoded short would
    // show.
    ASSERT_TRUE(clip->GetData(samples, 796));
    EXPECT_FLOAT_EQ(samples[3], bundletest::WavSample(799));

    auto noise = Fetch("sfx/noise.wav", std::make_unique<DownloadHandlerAudioClip>("noise"));
    EXPECT_EQ(noise->Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(noise->Error(), "Failed to decode the response as the audio clip 'noise'.");
    EXPECT_EQ(DownloadHandlerAudioClip::GetContent(*noise), nullptr);
    // The decoder logs its detailed reason, while the request's error only names the clip.
    EXPECT_EQ(log.Count(LogType::Error, "Failed to decode audio clip 'noise': "), 1);
}

TEST_F(DownloadHandlersTest, AssetBundleHandlerLoadsTheBundleFromTheBody) {
    cdn.WriteFile(
        "ab/levels.shell3d",
        Text(bundletest::WriteBundle("levels.shell3d", {{"level1.json", "TextAsset", "{\"size\": 3}"}})));
    cdn.WriteFile("ab/page.shell3d", "<html>not found</html>");
    // A valid ZIP without an index, so it gets as far as the loader and is refused there.
    cdn.WriteFile("ab/plain.zip", Text(bundletest::RawZip({{"readme.txt", "no index"}})));

    auto levels = Fetch("ab/levels.shell3d",
                        std::make_unique<DownloadHandlerAssetBundle>(cdn.Url("ab/levels.shell3d")));
    ASSERT_EQ(levels->Result(), WebRequestResult::Success) << levels->Error();
    AssetBundle* bundle = DownloadHandlerAssetBundle::GetContent(*levels);
    ASSERT_NE(bundle, nullptr);
    // This name comes from the bundle's own index; the handler was given the full URL.
    EXPECT_EQ(bundle->Name(), "levels.shell3d");
    // Loading through a handler registers the bundle just as a direct load does.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<AssetBundle*>{bundle});
    auto* level = bundle->LoadAsset<TextAsset>("level1.json");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Text(), "{\"size\": 3}");
    EXPECT_EQ(log.Count(LogType::Error), 0);

    // Error pages and missing files never reach the bundle loader; a ZIP that is no bundle does.
    for (const char* path : {"ab/page.shell3d", "ab/missing.shell3d"}) {
        SCOPED_TRACE(path);
        auto request = Fetch(path, std::make_unique<DownloadHandlerAssetBundle>(path));
        EXPECT_NE(request->Result(), WebRequestResult::Success);
        EXPECT_EQ(DownloadHandlerAssetBundle::GetContent(*request), nullptr);
    }
    // The loader logs its refusals, so an empty error log shows that it was not called for these
    // two.
    EXPECT_EQ(log.Count(LogType::Error), 0);
    auto plain = Fetch("ab/plain.zip", std::make_unique<DownloadHandlerAssetBundle>("ab/plain.zip"));
    EXPECT_EQ(plain->Result(), WebRequestResult::DataProcessingError);
    // The request's error uses the name given to the handler. The loader saw only bytes, so its
    // own log line below says '<memory>'.
    EXPECT_EQ(plain->Error(),
              "Failed to load asset bundle 'ab/plain.zip': the response holds no loadable bundle "
              "(see the log).");
    EXPECT_EQ(
        log.Count(LogType::Error, "Failed to load asset bundle '<memory>': the archive has no bundle.json."),
        1);
    // Only the levels bundle from the first part is still loaded; the refused ones added nothing.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
}

} // namespace

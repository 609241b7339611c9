// A short seeded fuzz run of the loaders a server feeds: bundles (every asset loaded), PNG and JPEG
// images, WAV sounds and JSON object trees. Each mutation of a valid file must load or fail with a
// logged reason; the sanitizers of the test build catch everything else. The seeds are fixed, so a
// failure repeats with the printed seed and round.
#include "engine/audio/AudioClip.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/ObjectTree.h"
#include "engine/render/ImageCodec.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/EngineTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace engine;

namespace {

// One of: flip bits, overwrite with a boundary byte, insert or delete a run, copy a run elsewhere,
// truncate; one to four of them per mutation.
std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& random) {
    // Gives an index from 0 to n - 1, or 0 when n is 0, which avoids a division by zero.
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    // Values at the edges of the signed and unsigned byte ranges, where length and sign checks
    // tend to go wrong.
    static const uint8_t kBoundary[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff};
    int edits = 1 + int(random() % 4);
    // An earlier edit can leave the vector empty, for instance a truncation at 0. The loop then
    // has to stop, because bytes[at] would have no element to touch.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        size_t at = pick(bytes.size());
        switch (random() % 6) {
        case 0:
            // The shift is 0 to 7, so exactly one bit of the byte changes.
            bytes[at] ^= uint8_t(1u << (random() % 8));
            break;
        case 1:
            bytes[at] = kBoundary[random() % sizeof kBoundary];
            break;
        case 2:
            // Inserts 1 to 16 copies of one random byte, which shifts the later content and so
            // puts stored offsets and lengths out of step.
            bytes.insert(bytes.begin() + long(at), 1 + pick(16), uint8_t(random()));
            break;
        case 3:
            // Removes 1 to 16 bytes, clamped to the end. With 10 bytes, at = 8 and a pick of 5,
            // the end is min(10, 14) = 10, so two bytes go.
            bytes.erase(bytes.begin() + long(at),
                        bytes.begin() + long(std::min(bytes.size(), at + 1 + pick(16))));
            break;
        case 4: {
            // The length is limited by the bytes left after both the source and the destination,
            // so the copy neither reads nor writes past the end. With 100 bytes, from = 90 and at
            // = 50, at most 10 are copied. It is at least 1, since both positions lie inside the
            // vector.
            size_t from = pick(bytes.size()),
                   length = std::min({size_t(1 + pick(32)), bytes.size() - from, bytes.size() - at});
            std::copy_n(bytes.begin() + long(from), length, bytes.begin() + long(at));
            break;
        }
        default:
            // Keeps the first `at` bytes. As `at` is below the size, at least one byte is lost.
            bytes.resize(at);
        }
    }
    return bytes;
}

// Holds the round loop shared by the fuzz tests, which supply a valid seed file and a function
// that loads one mutated copy of it.
class LoaderFuzzTest : public shelltest::EngineTest {
protected:
    LoaderFuzzTest() {
        bundletest::RegisterTypes();
        Log::SetStderr(false); // thousands of refusals; the capture still sees them
    }
    // The stderr switch is static and outlives the fixture, so it is turned back on for the tests
    // that follow.
    ~LoaderFuzzTest() override { Log::SetStderr(true); }

    // One generator runs through the rounds, so the mutation in a given round depends on the draws
    // before it. To repeat a failure, run from round 0 with the same seed number instead of
    // jumping to the round.
    void Fuzz(const char* what, const std::vector<uint8_t>& seed, int rounds, unsigned seedNumber,
              const std::function<void(std::vector<uint8_t>)>& load) {
        std::mt19937 random(seedNumber);
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(std::string(what) + " seed " + std::to_string(seedNumber) + " round " +
                         std::to_string(round));
            // Mutate takes its input by value, so every round starts from the intact seed and
            // damage does not build up.
            load(Mutate(seed, random));
            // Keeps the captured messages from piling up over thousands of rounds.
            log.Clear();
            // A fatal assertion inside `load` returns from that function alone, so the loop has to
            // check for it here. EXPECT failures are not fatal and let the remaining rounds run.
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
};

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST_F(LoaderFuzzTest, MutatedBundlesLoadOrFailCleanly) {
    std::vector<uint8_t> png = bundletest::PngBytes(8, 8), wav = bundletest::WavBytes(64, 8000);
    // The assets refer to one another: the sprite and the material both use texture "t". Loading
    // the whole bundle therefore also runs reference lookups against damaged data.
    std::vector<uint8_t> seed = bundletest::WriteBundle(
        "fuzz.shell3d",
        {{"t", "Texture2D", std::string(png.begin(), png.end())},
         {"s", "Sprite", R"({"texture": "t", "rect": [0, 0, 4, 4], "meshType": "FullRect"})"},
         {"m", "Material",
          R"({"shader": "Sprites/Default", "properties": {"_MainTex": "t", "_Color": [1, 0, 0, 1]}})"},
         {"c", "AudioClip", std::string(wav.begin(), wav.end())},
         {"p", "Prefab",
          R"({"name": "P", "components": [{"type": "SpriteRenderer"}], "children": [{"name": "C"}]})"},
         {"Main.lua.bytes", "TextAsset", "print('hello')"}});
    // A null bundle is an accepted outcome. When the bundle does open, loading its assets takes
    // the damage on to the importers, and Unload(true) destroys what they built so that objects do
    // not gather between rounds.
    auto load = [](std::vector<uint8_t> bytes) {
        if (AssetBundle* bundle = AssetBundle::LoadFromMemory(std::move(bytes))) {
            bundle->LoadAllAssets();
            bundle->Unload(true);
        }
    };
    Fuzz("bundle", seed, 3000, 1, load);
}

// The archive stays whole (checksums right) while one member is mutated, so every importer and the
// index parser see the damage.
TEST_F(LoaderFuzzTest, BundlesWithMutatedMembersLoadOrFailCleanly) {
    std::vector<uint8_t> png = bundletest::PngBytes(8, 8), wav = bundletest::WavBytes(64, 8000);
    // The "file" values must match the member names listed below, or the unmutated bundle would
    // already fail and the importers would not see the damage.
    std::string index = R"({"format": 1, "name": "fuzz.shell3d", "assets": [
        {"name": "t", "type": "Texture2D", "file": "t.png", "settings": {"filterMode": "Point", "readable": true}},
        {"name": "s", "type": "Sprite", "file": "s.json", "settings": {}},
        {"name": "m", "type": "Material", "file": "m.json", "settings": {}},
        {"name": "c", "type": "AudioClip", "file": "c.wav", "settings": {}},
        {"name": "p", "type": "Prefab", "file": "p.json", "settings": {}}]})";
    std::vector<std::pair<std::string, std::string>> members = {
        {"bundle.json", index},
        {"t.png", std::string(png.begin(), png.end())},
        {"s.json", R"({"texture": "t", "rect": [0, 0, 4, 4], "pivot": [0.5, 0.5], "border": [1, 1, 1, 1]})"},
        {"m.json",
         R"({"shader": "Sprites/Default", "properties": {"_MainTex": {"asset": "t"}, "_Color": [1, 0, 0, 1]}})"},
        {"c.wav", std::string(wav.begin(), wav.end())},
        {"p.json",
         R"({"name": "P", "components": [{"type": "SpriteRenderer", "fields": {"sprite": {"asset": "s"}}}]})"},
    };
    for (size_t member = 0; member < members.size(); ++member) {
        const std::string& content = members[member].second;
        // Each member gets its own random sequence, from seed 10 for bundle.json to seed 15 for
        // p.json, with 600 rounds apiece.
        Fuzz(members[member].first.c_str(), {content.begin(), content.end()}, 600, unsigned(10 + member),
             [&](std::vector<uint8_t> mutated) {
                 // A fresh copy of the members is made in each round, so just the chosen one is
                 // damaged. RawZip then builds a new archive around it.
                 auto archive = members;
                 archive[member].second.assign(mutated.begin(), mutated.end());
                 if (AssetBundle* bundle = AssetBundle::LoadFromMemory(bundletest::RawZip(archive))) {
                     bundle->LoadAllAssets();
                     bundle->Unload(true);
                 }
             });
    }
}

TEST_F(LoaderFuzzTest, MutatedImagesDecodeOrFailCleanly) {
    // Both formats use seed number 2, so the trace needs the name to tell which one failed.
    for (auto [what, seed] :
         {std::pair{"png", bundletest::PngBytes(16, 16)}, {"jpeg", bundletest::JpegBytes(16, 16)}})
        Fuzz(what, seed, 2500, 2, [](std::vector<uint8_t> bytes) {
            DecodedImage image;
            std::string error;
            // A successful decode must deliver exactly one pixel per position, 256 for an
            // undamaged 16 x 16 picture. The casts come before the multiplication, so a large
            // damaged width and height are not multiplied as int. A refusal must give a reason.
            if (DecodeImage(bytes, image, error))
                EXPECT_EQ(image.pixels.size(), size_t(image.width) * size_t(image.height));
            else
                EXPECT_FALSE(error.empty());
        });
}

TEST_F(LoaderFuzzTest, MutatedSoundsDecodeOrFailCleanly) {
    Fuzz("wav", bundletest::WavBytes(256, 8000), 3000, 3, [](std::vector<uint8_t> bytes) {
        // The world owns a decoded clip, so it is destroyed at once instead of staying alive for
        // the rest of the 3000 rounds.
        if (AudioClip* clip = AudioClip::Decode("fuzz", std::move(bytes)))
            World::Current().DestroyImmediate(clip);
    });
}

TEST_F(LoaderFuzzTest, MutatedObjectTreesBuildOrFailCleanly) {
    // The seed mixes value forms to give the parser varied input: arrays, a scale object that sets
    // just x, a colour string, and children nested three levels deep.
    std::vector<uint8_t> seed = Bytes(R"({"objects": [{"name": "A", "active": true, "layer": 2, "tag": "T",
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": {"x": 2}},
        "components": [{"type": "SpriteRenderer", "enabled": false, "fields": {"color": "#ff8800cc"}}],
        "children": [{"name": "B", "children": [{"name": "C", "components": [{"type": "Camera"}]}]}]}]})");
    Fuzz("tree", seed, 3000, 4, [](std::vector<uint8_t> bytes) {
        std::string error;
        // A refused tree that yields no roots simply skips the loop. Roots that were built are
        // destroyed right away, so the world does not fill up across rounds.
        for (GameObject* root : BuildObjectTree(std::string(bytes.begin(), bytes.end()), {}, error))
            World::Current().DestroyImmediate(root);
    });
}

} // namespace

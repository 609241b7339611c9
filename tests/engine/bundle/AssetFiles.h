// Test helpers for the asset types: real PNG and WAV files made with the engine's encoders, source
// files written into a folder, and a component with reference fields for prefabs.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bundletest {

// The colour of pixel (x, y) (from the bottom-left) in the test images: every pixel differs.
engine::Color32 PixelAt(int x, int y);
// A PNG of width x height pixels coloured PixelAt.
std::vector<uint8_t> PngBytes(int width, int height);
// A JPEG of the same picture.
std::vector<uint8_t> JpegBytes(int width, int height);
// A mono 32-bit float WAV of frames samples at frequency; sample i is WavSample(i).
std::vector<uint8_t> WavBytes(int frames, int frequency);
float WavSample(int i);

// Registers the types that bundles, prefabs and resources name (render, audio, bundle and Follower
// below), as the composition root does.
void RegisterTypes();

// Writes a file (creating its folders).
void Put(const std::filesystem::path& file, const std::string& content);
void Put(const std::filesystem::path& file, const std::vector<uint8_t>& content);

// A prefab component with references of each kind (counts its Awake calls).
class Follower : public engine::Behaviour {
    SHELL_OBJECT(Follower, engine::Behaviour)
public:
    engine::Handle<engine::Transform> target;
    engine::Handle<engine::Material> material;
    std::string label;
    static int awakeCount;
    void Awake() override { ++awakeCount; }
};

} // namespace bundletest

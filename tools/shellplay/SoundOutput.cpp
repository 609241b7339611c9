// Sound device probing and the SDL2 output sink for the player.
#include "tools/shellplay/SoundOutput.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioSink.h"
#include "engine/log/Log.h"

#include <cstdlib>
#include <filesystem>

namespace shellplay {
namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// A sound server socket, an ALSA playback device, or a driver the user chose.
bool HasSoundDevice() {
    if (IsSet("SDL_AUDIODRIVER") || IsSet("PULSE_SERVER"))
        return true;
    std::error_code ec;
    if (IsSet("XDG_RUNTIME_DIR")) {
        const std::filesystem::path runtime = std::getenv("XDG_RUNTIME_DIR");
        if (std::filesystem::exists(runtime / "pulse/native", ec) ||
            std::filesystem::exists(runtime / "pipewire-0", ec))
            return true;
    }
    for (std::filesystem::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with("pcm"))
            return true;
    return false;
}

} // namespace

void OpenSoundOutput(engine::World& world) {
    if (!HasSoundDevice()) {
        engine::Log::Info("shellplay: no sound device found; sound is mixed to the null sink "
                          "(set SDL_AUDIODRIVER to choose an output)");
        return;
    }
    if (auto sink = engine::SdlAudioSink::Open())
        world.Service<engine::AudioMixer>().SetOutput(std::move(sink));
}

} // namespace shellplay

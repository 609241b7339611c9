// The windowed player's sound: the SDL2 output when this machine has a sound device, else one clear
// line and the mixer's null sink (probing first, so that a machine without sound does not get the
// sound library's own error noise). Main thread, once at start.
#pragma once

namespace engine {
class World;
}

namespace shellplay {

void OpenSoundOutput(engine::World& world);

} // namespace shellplay

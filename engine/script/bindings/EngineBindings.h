// Every engine class for Lua, in one call: core, audio, physics, tweening, canvas UI, render, input
// and assets, in that order (later families add to classes the core declared). Main thread.
#pragma once

namespace engine::script {

class Bindings;

void OpenEngineBindings(Bindings& bindings);

} // namespace engine::script

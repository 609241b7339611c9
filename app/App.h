// The composition root: the one place that lists every module's type registration and every
// module's script binding opener, in dependency order. The player, and tests that need the whole
// app, call StartApp() once before creating a world. Main thread.
#pragma once

#include "engine/script/Bindings.h"

#include <memory>
#include <vector>

namespace shell {

// Registers the types of every module (engine first), so that scenes, prefabs and scripts can name
// each of them. Repeated calls do nothing more.
void RegisterAppTypes();
// Adds the classes of every module above the engine to the bindings.
void OpenAppBindings(engine::script::Bindings& bindings);
// The bindings every Lua state installs: the engine's classes, then the app's. Built on first use.
const std::vector<std::shared_ptr<const engine::script::Bindings>>& AppBindings();
// RegisterAppTypes, and hands AppBindings to the script host.
void StartApp();

} // namespace shell

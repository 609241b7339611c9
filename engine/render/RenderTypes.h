// Registers the render module's object types with the type registry (components by name for scene
// and prefab files). Types register themselves when their object file is linked; a program that
// names them only in data files calls this once to be sure they are. Main thread.
#pragma once

namespace engine {

void RegisterRenderTypes();

} // namespace engine

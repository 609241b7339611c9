// The toolkit's script bindings: OpenToolkitBindings adds every family's classes by calling one
// opener per family (each declared in its family's bindings header). Listed once by the composition
// root; main thread.
#pragma once

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenToolkitBindings(engine::script::Bindings& bindings);

} // namespace shell

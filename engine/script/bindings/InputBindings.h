// The bindings of the input module, under the namespace table Engine: Input, the Touch value and
// TouchPhase. Main thread.
#pragma once

namespace engine::script {

class Bindings;

void OpenInputBindings(Bindings& bindings);

} // namespace engine::script

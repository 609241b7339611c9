// Internal to the script layer: the classes every state has (Int64). Main thread.
#pragma once

#include <memory>

namespace engine::script {

class Bindings;

const std::shared_ptr<const Bindings>& BuiltinBindings();

} // namespace engine::script

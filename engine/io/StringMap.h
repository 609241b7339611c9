// Text-to-text maps in key order: analytics event parameters, native call arguments, request
// headers and the like. A plain value type; any thread.
#pragma once

#include <map>
#include <string>

namespace engine {

using StringMap = std::map<std::string, std::string>;

} // namespace engine

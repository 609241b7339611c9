// A test component that records the by-name messages it is given ("Name:payload"), for the
// toolkit's message-sending components. Payload text: a scene object's name, the names of a
// collider array joined by commas, or nothing.
#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace shelltest {

class MessageLog final : public engine::Behaviour {
    SHELL_OBJECT(MessageLog, engine::Behaviour)
public:
    // Every log's lines, in delivery order, prefixed with the receiving object's name.
    static std::vector<std::string>* sink;
    // Registers handlers for these names.
    void Listen(const std::vector<std::string>& names);
};

} // namespace shelltest

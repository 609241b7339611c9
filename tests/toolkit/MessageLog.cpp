// The recording message handlers.
#include "tests/toolkit/MessageLog.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider2D.h"

#include <any>

namespace shelltest {

using namespace engine;

// Turns messages delivered by name into text lines appended to one shared list. A test points the
// sink at its own list and must reset it before that list dies. Listen hooks up the names, and
// PayloadText formats what each delivery carries.
std::vector<std::string>* MessageLog::sink = nullptr;

SHELL_DEFINE_TYPE(MessageLog) {}

namespace {

std::string PayloadText(const std::any& payload) {
    if (const auto* go = std::any_cast<GameObject*>(&payload))
        return *go ? (*go)->Name() : "null";
    if (const auto* list = std::any_cast<std::vector<Collider2D*>>(&payload)) {
        std::string text;
        for (Collider2D* c : *list)
            text += (text.empty() ? "" : ",") + c->gameObject().Name();
        return "[" + text + "]";
    }
    // A payload of another type, such as a string, gives "?", which keeps it distinct from no
    // payload.
    return payload.has_value() ? "?" : "";
}

} // namespace

void MessageLog::Listen(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        RegisterMessageHandler(name, [this, name](const std::any& payload) {
            if (sink)
                sink->push_back(gameObject().Name() + "." + name + ":" + PayloadText(payload));
        });
}

} // namespace shelltest

// Messenger: script listeners of named broadcasts (AddListener returns the id that RemoveListener
// takes), broadcasting and the cleanup of every listener.
#include "engine/script/ClassBuilder.h"
#include "scripting/Messenger.h"
#include "scripting/bindings/UtilityBindings.h"

namespace shell {

void OpenMessengerBinding(engine::script::Bindings& bindings) {
    bindings.Static("", "Messenger")
        .StaticMethod("AddListener",
                      [](std::string eventType, std::function<void()> listener) {
                          return Messenger::AddListener(eventType, std::move(listener));
                      })
        .StaticMethod("RemoveListener",
                      [](std::string eventType, int id) { Messenger::RemoveListener(eventType, id); })
        .StaticMethod("Broadcast", [](std::string eventType) { Messenger::Broadcast(eventType); })
        .StaticMethod("Cleanup", &Messenger::Cleanup);
}

} // namespace shell

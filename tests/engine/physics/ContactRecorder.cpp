// The contact recorder's message handlers.
#include "tests/engine/physics/ContactRecorder.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"

#include <any>

namespace physicstest {

using namespace engine;

// Shared by all recorders and not owned. Whoever sets it must reset it to null before the vector
// it points to is destroyed.
std::vector<std::string>* ContactRecorder::log = nullptr;

SHELL_DEFINE_TYPE(ContactRecorder) {}

void ContactRecorder::Awake() {
    // The handlers capture the name as a pointer. That stays valid after the loop because it
    // points to a string literal.
    for (const char* name : {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"})
        RegisterMessageHandler(name, [this, name](const std::any& payload) {
            // any_cast needs the exact stored type, so the sender must pack a Collider2D pointer
            // and not one to a derived collider.
            Note(name, std::any_cast<Collider2D*>(payload)->gameObject().Name());
        });
    for (const char* name : {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"})
        RegisterMessageHandler(name, [this, name](const std::any& payload) {
            const auto& collision = std::any_cast<const Collision2D&>(payload);
            // Stores a copy, so tests can examine the collision after the message is over. This
            // happens even while no log is set.
            collisions2D.push_back(collision);
            Note(name, collision.gameObject()->Name());
        });
    for (const char* name : {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"})
        RegisterMessageHandler(name, [this, name](const std::any& payload) {
            Note(name, std::any_cast<Collider*>(payload)->gameObject().Name());
        });
    for (const char* name : {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"})
        RegisterMessageHandler(name, [this, name](const std::any& payload) {
            const auto& collision = std::any_cast<const Collision&>(payload);
            collisions.push_back(collision);
            Note(name, collision.gameObject()->Name());
        });
}

void ContactRecorder::Note(const char* name, const std::string& other) {
    // Builds entries such as "mover.OnTriggerEnter2D(zone)", with the receiver first and the other
    // object in brackets.
    if (log)
        log->push_back(gameObject().Name() + "." + name + "(" + other + ")");
}

} // namespace physicstest

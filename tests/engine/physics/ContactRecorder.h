// Test helper: a component that records every 2D and 3D contact message its object receives as
// "Object.Message(Other)" into a shared log, and keeps the collision payloads.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collision2D.h"

#include <string>
#include <vector>

namespace physicstest {

class ContactRecorder : public engine::Behaviour {
    SHELL_OBJECT(ContactRecorder, engine::Behaviour)
public:
    // Where every recorder writes (null: nowhere).
    static std::vector<std::string>* log;

    std::vector<engine::Collision2D> collisions2D;
    std::vector<engine::Collision> collisions;

    void Awake() override;

private:
    void Note(const char* name, const std::string& other);
};

} // namespace physicstest

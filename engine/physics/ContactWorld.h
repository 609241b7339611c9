// The part of the 2D and 3D physics worlds that runs contacts: the hook on every fixed step
// (FramePhase::Physics), the tracked pairs, and the delivery of "OnTriggerEnter" / "Stay" / "Exit" and
// "OnCollisionEnter" / "Stay" / "Exit" (with the world's name suffix) to both objects of a pair, and to
// a compound body's object as well. Silent once the world is quitting. A WorldService base; main thread.
#pragma once

#include "engine/core/World.h"
#include "engine/physics/ContactTracker.h"

#include <any>
#include <string>
#include <vector>

namespace engine {

class ContactWorld : public WorldService {
public:
    // suffix: appended to every message name ("2D" for the 2D world).
    ContactWorld(World& world, const char* suffix);
    ~ContactWorld() override;

    // One contact step (the fixed-step hook calls it).
    virtual void Step() = 0;

protected:
    // Hands this step's overlapping pairs to the tracker and sends the resulting messages.
    void UpdateContacts(std::vector<ContactPair> overlapping);
    // The collider leaves the simulation: its pairs exit now.
    void ExitContacts(const Object& collider);
    // What the receiving side of a pair gets (the pair's first collider when forFirst): the other
    // collider for a trigger pair, a collision record otherwise.
    virtual std::any Payload(const ContactPair& pair, bool forFirst) const = 0;

private:
    void Report(const ContactPair& pair, ContactStage stage);

    World& m_world;
    int m_phaseHandler = 0;
    int m_quittingListener = 0;
    bool m_quitting = false;
    std::string m_names[2][3]; // [trigger][stage]
    ContactTracker m_contacts;
};

} // namespace engine

// The fixed-step contact hook and contact-message delivery shared by the 2D and 3D worlds.
#include "engine/physics/ContactWorld.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

// Connects the contact tracker to the world's fixed step and delivers its reports as named
// messages. The constructor builds the six message names once and registers the step and quitting
// callbacks. A derived world's Step passes its overlapping pairs to UpdateContacts, and the
// tracker calls Report for each transition; ExitContacts takes the same route for a collider that
// leaves.
ContactWorld::ContactWorld(World& world, const char* suffix) : m_world(world) {
    const char* stages[3] = {"Enter", "Stay", "Exit"};
    for (int stage = 0; stage < 3; ++stage) {
        m_names[0][stage] = std::string("OnCollision") + stages[stage] + suffix;
        m_names[1][stage] = std::string("OnTrigger") + stages[stage] + suffix;
    }
    m_phaseHandler = world.AddPhaseHandler(FramePhase::Physics, PhaseOrder::Contacts, [this] { Step(); });
    m_quittingListener = world.Quitting().Add([this] { m_quitting = true; });
}

// Both callbacks capture this, so they must be gone before the object is.
ContactWorld::~ContactWorld() {
    m_world.RemovePhaseHandler(m_phaseHandler);
    m_world.Quitting().Remove(m_quittingListener);
}

void ContactWorld::UpdateContacts(std::vector<ContactPair> overlapping) {
    m_contacts.Step(std::move(overlapping),
                    [this](const ContactPair& pair, ContactStage stage) { Report(pair, stage); });
}

void ContactWorld::ExitContacts(const Object& collider) {
    m_contacts.Remove(collider, [this](const ContactPair& pair, ContactStage stage) { Report(pair, stage); });
}

void ContactWorld::Report(const ContactPair& pair, ContactStage stage) {
    if (m_quitting)
        return;
    const std::string& name = m_names[pair.trigger ? 1 : 0][static_cast<int>(stage)];
    // The conditions are checked again for the second side, because messages to the first may have
    // run listeners that changed the pair.
    for (bool forFirst : {true, false}) {
        auto* receiver = static_cast<Component*>((forFirst ? pair.first : pair.second).GetObject());
        auto* body = static_cast<Component*>((forFirst ? pair.firstBody : pair.secondBody).GetObject());
        // An Exit pair is no longer tracked, so only Enter and Stay depend on the tracker.
        bool ended = stage != ContactStage::Exit && !m_contacts.Tracks(pair);
        if (ended || !receiver || !(forFirst ? pair.second : pair.first).IsAlive())
            return; // a listener of the first side ended the pair or destroyed a collider
        std::any payload = Payload(pair, forFirst);
        GameObject* colliderObject = &receiver->gameObject();
        // Stays empty when the body sits on the collider's own object, which would otherwise get
        // the message twice. It is a handle because the first message may destroy the body's
        // object.
        HandleBase bodyObject(body && &body->gameObject() != colliderObject ? &body->gameObject() : nullptr);
        SendMessage(colliderObject, name, payload);
        if (auto* other = static_cast<GameObject*>(bodyObject.GetObject()))
            SendMessage(other, name, payload);
    }
}

} // namespace engine

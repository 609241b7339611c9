// Contact pairs between colliders across fixed steps: which pairs count (rigid-body rules shared by
// the 2D and 3D worlds), and the Enter / Stay / Exit transitions of the pairs that overlap from one
// step to the next. The tracker owns the current pairs as handles, so a destroyed collider never
// dangles. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace engine {

enum class BodyKind { None, Static, Kinematic, Dynamic };

// What one collider brings to a pair: its trigger flag and the rigid body it is attached to.
struct ContactParticipant {
    const Object* body = nullptr;
    BodyKind kind = BodyKind::None;
    bool fullKinematicContacts = false; // a kinematic body that also touches static and kinematic ones
    bool trigger = false;
};

enum class PairKind { None, Trigger, Collision };

// As engines do: two colliders of one body never touch; a pair needs at least one kinematic or
// dynamic body; a trigger on either side makes a trigger pair; a collision pair needs a dynamic body
// (or a kinematic one with full kinematic contacts).
PairKind ClassifyPair(const ContactParticipant& a, const ContactParticipant& b);

// Where and how deep two overlapping colliders touch. The normal points from the second collider
// toward the first; separation is negative while they overlap.
struct ContactManifold {
    Vector3 normal;
    float separation = 0;
    std::vector<Vector3> points;
};

struct ContactPair {
    HandleBase first, second;         // the colliders; first has the smaller instance id
    HandleBase firstBody, secondBody; // their attached rigid bodies (either may be empty)
    bool trigger = false;
    ContactManifold manifold;
};

enum class ContactStage { Enter, Stay, Exit };

class ContactTracker {
public:
    using Notify = std::function<void(const ContactPair&, ContactStage)>;

    // Takes this step's overlapping pairs (any order, each pair once) and reports, in pair order, Enter
    // for new pairs, Stay for continuing ones and Exit for those that ended (a pair whose kind changed
    // between trigger and collision exits and enters again). Exits carry no contact points. The new set
    // is in place before the first report, so a listener may disable colliders: their later reports of
    // this step are dropped.
    void Step(std::vector<ContactPair> overlapping, const Notify& notify);
    // The collider leaves the simulation (disabled, deactivated or destroyed): its pairs exit now.
    void Remove(const Object& collider, const Notify& notify);
    // Whether the pair is current with the same kind (a listener may have ended it meanwhile).
    bool Tracks(const ContactPair& pair) const;

private:
    static uint64_t Key(int a, int b);
    // The keys of the pairs in which the collider is first or second, ascending.
    std::vector<uint64_t> KeysOf(int id);
    std::map<uint64_t, ContactPair> m_pairs;
    // Every pair's key with its halves swapped, so that the pairs of one second collider lie together
    // (a collider leaving costs O(its pairs), not O(all pairs)).
    std::set<uint64_t> m_bySecond;
    bool m_bySecondStale = false; // m_pairs changed since m_bySecond was built
};

} // namespace engine

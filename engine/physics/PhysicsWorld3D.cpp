// 3D collider registry, ray queries and the per-fixed-step contact pass (sweep over the x bounds,
// then exact volume tests).
#include "engine/physics/PhysicsWorld3D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

namespace {

// Finds ray hits by testing each registered 3D collider, and contacts by a sweep over world bounds
// once per fixed step. Step copies each collider's volume and bounds, sorts by lowest x, and
// narrows pairs by kind, bounds and exact volume before giving them to UpdateContacts. Payload
// then builds the message argument for either side of a stored pair, using CollisionFor when it is
// not a trigger pair.
ContactParticipant ParticipantOf(const Collider& c, Rigidbody* body) {
    ContactParticipant p;
    p.trigger = c.isTrigger;
    if (body) {
        p.body = body;
        p.kind = body->isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    }
    return p;
}

Collision CollisionFor(const ContactPair& pair, bool forFirst) {
    Collision c;
    c.collider = static_cast<Collider*>((forFirst ? pair.second : pair.first).GetObject());
    c.thisCollider = static_cast<Collider*>((forFirst ? pair.first : pair.second).GetObject());
    c.rigidbody = static_cast<Rigidbody*>((forFirst ? pair.secondBody : pair.firstBody).GetObject());
    // The stored normal is oriented for the first collider, so the second one receives the
    // opposite direction.
    Vector3 normal = forFirst ? pair.manifold.normal : -pair.manifold.normal;
    for (Vector3 p : pair.manifold.points)
        c.contacts.push_back({p, normal, pair.manifold.separation});
    return c;
}

} // namespace

GameObject* Collision::gameObject() const {
    Collider* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
}

PhysicsWorld3D::PhysicsWorld3D(World& world) : ContactWorld(world, "") {}

void PhysicsWorld3D::Add(Collider& collider) {
    // Keeps one entry per collider, since a duplicate would double its ray hits and pair it with
    // itself.
    if (!m_colliders.Contains(&collider))
        m_colliders.PushBack(&collider);
}

void PhysicsWorld3D::Remove(Collider& collider) {
    // Unregistered before its contacts exit, so handlers run by the exits can no longer hit it
    // with a ray.
    m_colliders.Remove(&collider);
    ExitContacts(collider);
}

std::vector<RaycastHit> PhysicsWorld3D::RaycastAll(const Ray& ray, float maxDistance, int layerMask) const {
    std::vector<RaycastHit> hits;
    for (Collider* c : m_colliders.Items()) {
        if (!LayerMask::Contains(layerMask, c->gameObject().Layer()))
            continue;
        RaycastHit hit;
        if (c->Raycast(ray, hit, maxDistance))
            hits.push_back(std::move(hit));
    }
    // The instance id settles equal distances, because std::sort alone promises no order for ties.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.collider.InstanceId() > b.collider.InstanceId();
    });
    return hits;
}

void PhysicsWorld3D::Step() {
    struct Entry {
        Collider* collider;
        Volume3D volume;
        Bounds bounds;
        Rigidbody* body;
        ContactParticipant participant;
    };
    std::vector<Entry> entries;
    for (Collider* c : m_colliders.Items()) {
        std::optional<Volume3D> volume = c->WorldVolume();
        // Colliders without a volume, such as mesh colliders, stay out of contacts but remain in
        // the registry for rays.
        if (!volume || !c->IsActiveAndEnabled())
            continue;
        Rigidbody* body = c->AttachedRigidbody();
        // Volume and bounds are stored by value, so each pair test in this step sees the same
        // geometry.
        entries.push_back({c, *volume, volume->WorldBounds(), body, ParticipantOf(*c, body)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.bounds.Min().x < b.bounds.Min().x; });

    std::vector<ContactPair> overlapping;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        for (size_t j = i + 1; j < entries.size(); ++j) {
            const Entry& b = entries[j];
            // Entries are sorted by lowest x, so once one starts beyond a, all later ones do too.
            // With a ending at x = 3, a start of 3 passes and a start of 3.1 stops the scan.
            if (b.bounds.Min().x > a.bounds.Max().x + 1e-5f)
                break;
            PairKind kind = ClassifyPair(a.participant, b.participant);
            // The sweep compares x only; the bounds test cheaply drops pairs that are apart in y
            // or z before the exact test.
            if (kind == PairKind::None || !a.bounds.Intersects(b.bounds))
                continue;
            ContactPair pair;
            pair.trigger = kind == PairKind::Trigger;
            // The manifold is written straight into the pair, which is simply discarded when the
            // volumes do not overlap.
            if (!Geometry3D::Overlaps(a.volume, b.volume, pair.trigger ? nullptr : &pair.manifold))
                continue;
            pair.first = HandleBase(a.collider);
            pair.second = HandleBase(b.collider);
            pair.firstBody = HandleBase(a.body);
            pair.secondBody = HandleBase(b.body);
            overlapping.push_back(std::move(pair));
        }
    }
    // Runs after the loops, so handlers that change the registry cannot affect the iteration.
    UpdateContacts(std::move(overlapping));
}

std::any PhysicsWorld3D::Payload(const ContactPair& pair, bool forFirst) const {
    // Triggers carry the other collider as a plain Collider*, the exact type a receiver must ask
    // std::any for.
    if (pair.trigger)
        return std::any(static_cast<Collider*>((forFirst ? pair.second : pair.first).GetObject()));
    return std::any(CollisionFor(pair, forFirst));
}

} // namespace engine

// 2D collider registry, queries in hit order and the per-fixed-step contact pass (sweep over the x
// bounds, then exact shape tests).
#include "engine/physics/PhysicsWorld2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Geometry2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

namespace engine {

namespace {

// Answers 2D queries by scanning every registered collider and finds contacts once per fixed step.
// Queries filter by layer, simulation state and depth before the exact shape test, then sort what
// is left with FrontFirst as the tie-breaker. Step takes a snapshot of the simulated shapes,
// sweeps them along x and passes the touching pairs to UpdateContacts in the base class. Payload
// and CollisionFor later turn a stored pair into the message argument as seen from one of its two
// sides.
bool FrontFirst(const Collider2D* a, float depthA, const Collider2D* b, float depthB) {
    if (depthA != depthB)
        return depthA < depthB;
    // std::sort is not stable, so without this tie-break colliders at the same depth could come
    // out in an arbitrary order.
    return a->GetInstanceID() > b->GetInstanceID();
}

ContactParticipant ParticipantOf(const Collider2D& c, Rigidbody2D* body) {
    ContactParticipant p;
    p.trigger = c.isTrigger;
    // Without a body the participant keeps its default kind and carries only the trigger flag into
    // ClassifyPair.
    if (body) {
        p.body = body;
        p.kind = body->bodyType == RigidbodyType2D::Dynamic     ? BodyKind::Dynamic
                 : body->bodyType == RigidbodyType2D::Kinematic ? BodyKind::Kinematic
                                                                : BodyKind::Static;
        p.fullKinematicContacts = body->useFullKinematicContacts;
    }
    return p;
}

Collision2D CollisionFor(const ContactPair& pair, bool forFirst) {
    // The casts are valid because Step fills first and second only from Collider2D pointers, and
    // the two body handles only from Rigidbody2D pointers.
    auto collider = [](const HandleBase& h) { return static_cast<Collider2D*>(h.GetObject()); };
    auto body = [](const HandleBase& h) { return static_cast<Rigidbody2D*>(h.GetObject()); };
    Collision2D c;
    c.collider = collider(forFirst ? pair.second : pair.first);
    c.otherCollider = collider(forFirst ? pair.first : pair.second);
    c.rigidbody = body(forFirst ? pair.secondBody : pair.firstBody);
    c.otherRigidbody = body(forFirst ? pair.firstBody : pair.secondBody);
    // A pair stores one normal, oriented for its first collider, so the second side gets it
    // negated: (0, 1) for one object is (0, -1) for the other.
    Vector3 normal = forFirst ? pair.manifold.normal : -pair.manifold.normal;
    for (Vector3 p : pair.manifold.points)
        c.contacts.push_back({Vector2(p), Vector2(normal), pair.manifold.separation});
    return c;
}

} // namespace

GameObject* Collision2D::gameObject() const {
    Collider2D* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
}

PhysicsWorld2D::PhysicsWorld2D(World& world) : ContactWorld(world, "2D") {}

void PhysicsWorld2D::Add(Collider2D& collider) {
    // A second Add is ignored; a duplicate entry would list the collider twice in query results
    // and pair it with itself in Step.
    if (!m_colliders.Contains(&collider))
        m_colliders.PushBack(&collider);
}

void PhysicsWorld2D::Remove(Collider2D& collider) {
    // Leaving the registry comes first, so code run by the contact exits no longer finds this
    // collider in a query.
    m_colliders.Remove(&collider);
    ExitContacts(collider);
}

// Shared body of the overlap queries; test receives a collider's world shape and returns whether
// it is hit. It runs last in the condition, so colliders rejected by layer, simulation state or
// depth never have their world shape requested.
template <class Test>
std::vector<Collider2D*> PhysicsWorld2D::Collect(int layerMask, float minDepth, float maxDepth,
                                                 Test&& test) const {
    // The depth is kept beside the collider so that the sort compares stored numbers instead of
    // asking for the depth in each comparison.
    struct Found {
        Collider2D* collider;
        float depth;
    };
    std::vector<Found> found;
    for (Collider2D* c : m_colliders.Items()) {
        if (!LayerMask::Contains(layerMask, c->gameObject().Layer()) || !c->IsSimulated())
            continue;
        float depth = c->Depth();
        if (depth < minDepth || depth > maxDepth || !test(c->WorldShape()))
            continue;
        found.push_back({c, depth});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return FrontFirst(a.collider, a.depth, b.collider, b.depth);
    });
    std::vector<Collider2D*> out;
    out.reserve(found.size());
    for (const Found& f : found)
        out.push_back(f.collider);
    return out;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapAll(const Shape2D& shape, int layerMask, float minDepth,
                                                    float maxDepth) const {
    return Collect(layerMask, minDepth, maxDepth,
                   [&](const Shape2D& s) { return Geometry2D::Overlaps(s, shape); });
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapPointAll(Vector2 point, int layerMask, float minDepth,
                                                         float maxDepth) const {
    return Collect(layerMask, minDepth, maxDepth,
                   [&](const Shape2D& s) { return Geometry2D::ContainsPoint(s, point); });
}

std::vector<RaycastHit2D> PhysicsWorld2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                     int layerMask, float minDepth, float maxDepth) const {
    // Normalizing makes distances world units whatever the length of direction: (0, 5) and (0, 1)
    // cast the same ray.
    Vector2 unit = direction.Normalized();
    // A negative distance becomes 0 and so turns the cast into a point test.
    float length = std::max(distance, 0.0f);
    bool pointTest = unit.SqrMagnitude() == 0 || length == 0;
    struct Found {
        RaycastHit2D hit;
        Collider2D* collider;
        float depth;
    };
    std::vector<Found> found;
    for (Collider2D* c : m_colliders.Items()) {
        if (!LayerMask::Contains(layerMask, c->gameObject().Layer()) || !c->IsSimulated())
            continue;
        float depth = c->Depth();
        if (depth < minDepth || depth > maxDepth)
            continue;
        RaycastHit2D hit;
        if (pointTest) {
            if (!Geometry2D::ContainsPoint(c->WorldShape(), origin))
                continue;
            // With a zero direction this is the zero vector; with only a zero distance it still
            // points back along the ray.
            hit.normal = -unit;
        } else if (!Geometry2D::Raycast(c->WorldShape(), origin, unit, length, hit.distance, hit.normal)) {
            continue;
        }
        hit.collider = c;
        // In a point test hit.distance is still 0, so the reported point is the origin itself.
        hit.point = origin + unit * hit.distance;
        // A hit at distance 2 on a ray of length 8 gives 0.25. The guards keep a zero length out
        // of the division and report 0 for an unbounded ray.
        hit.fraction = length > 0 && length < Mathf::Infinity ? hit.distance / length : 0.0f;
        found.push_back({std::move(hit), c, depth});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.hit.distance != b.hit.distance)
            return a.hit.distance < b.hit.distance;
        return FrontFirst(a.collider, a.depth, b.collider, b.depth);
    });
    std::vector<RaycastHit2D> out;
    out.reserve(found.size());
    for (Found& f : found)
        out.push_back(std::move(f.hit));
    return out;
}

void PhysicsWorld2D::Step() {
    // The shape is borrowed from the collider, not copied, so entries are good only while the
    // colliders and their world shapes stay unchanged, which the sweep below relies on.
    struct Entry {
        Collider2D* collider;
        const Shape2D* shape;
        Rigidbody2D* body;
        ContactParticipant participant;
    };
    std::vector<Entry> entries;
    entries.reserve(m_colliders.Size());
    for (Collider2D* c : m_colliders.Items()) {
        if (!c->IsSimulated())
            continue;
        const Shape2D& shape = c->WorldShape();
        if (shape.IsEmpty())
            continue;
        Rigidbody2D* body = c->AttachedRigidbody();
        entries.push_back({c, &shape, body, ParticipantOf(*c, body)});
    }
    // Ordering by left edge is what allows the inner loop to stop early; in any other order its
    // break would lose pairs.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.shape->boundsMin.x < b.shape->boundsMin.x; });

    std::vector<ContactPair> overlapping;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        for (size_t j = i + 1; j < entries.size(); ++j) {
            const Entry& b = entries[j];
            // Every later entry starts at least as far right, so none of them can reach a either.
            // If a ends at x = 2, a shape starting at 2.00002 ends the scan, while one starting at
            // exactly 2 still gets the exact test; the small margin absorbs rounding.
            if (b.shape->boundsMin.x > a.shape->boundsMax.x + 1e-5f)
                break;
            // Classifying needs no geometry, so pairs that raise nothing are dropped before the
            // costlier shape test.
            PairKind kind = ClassifyPair(a.participant, b.participant);
            if (kind == PairKind::None)
                continue;
            Manifold2D manifold;
            bool trigger = kind == PairKind::Trigger;
            // A trigger pair reports no contact points, so no manifold is requested and the
            // default one is copied below.
            if (!Geometry2D::Overlaps(*a.shape, *b.shape, trigger ? nullptr : &manifold))
                continue;
            ContactPair pair;
            pair.first = HandleBase(a.collider);
            pair.second = HandleBase(b.collider);
            pair.firstBody = HandleBase(a.body);
            pair.secondBody = HandleBase(b.body);
            pair.trigger = trigger;
            pair.manifold.normal = Vector3(manifold.normal);
            pair.manifold.separation = manifold.separation;
            // The points are flat, so they take the first collider's depth as z; CollisionFor
            // drops it again when it converts them to Vector2.
            for (Vector2 p : manifold.points)
                pair.manifold.points.push_back(Vector3(p.x, p.y, a.collider->Depth()));
            overlapping.push_back(std::move(pair));
        }
    }
    // Contacts are updated only after both loops are done, so message handlers that enable or
    // disable colliders cannot disturb the sweep.
    UpdateContacts(std::move(overlapping));
}

// std::any is read back by exact type, so the cast to the base Collider2D* matters: a receiver
// asking for that type would not match a pointer to a derived collider.
std::any PhysicsWorld2D::Payload(const ContactPair& pair, bool forFirst) const {
    if (pair.trigger)
        return std::any(static_cast<Collider2D*>((forFirst ? pair.second : pair.first).GetObject()));
    return std::any(CollisionFor(pair, forFirst));
}

} // namespace engine

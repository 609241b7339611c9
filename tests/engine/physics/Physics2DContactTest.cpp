// 2D contacts: which pairs count, Enter / Stay / Exit across fixed steps (moving in and out, switching
// colliders off mid-contact, destroying them), collision payloads with contact points and normals,
// and messages to a compound body's object.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/engine/physics/ContactRecorder.h"
#include "tests/support/EngineTest.h"

#include <algorithm>
#include <any>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using physicstest::ContactRecorder;

namespace {

using Log = std::vector<std::string>;

// Runs an action when its object enters a trigger (after the recorder, which was added first).
class EnterReaction : public Behaviour {
    SHELL_OBJECT(EnterReaction, Behaviour)
public:
    // Must be assigned before the first trigger message, because calling an empty std::function
    // throws. It may be set after the component is added, since the handler looks it up only when
    // a message arrives.
    std::function<void()> action;
    void Awake() override {
        RegisterMessageHandler("OnTriggerEnter2D", [this](const std::any&) { action(); });
    }
};

SHELL_DEFINE_TYPE(EnterReaction) {}

class Physics2DContactTest : public shelltest::EngineTest {
protected:
    Physics2DContactTest() { ContactRecorder::log = &contacts; }
    // The destructor body runs before the contacts member is destroyed, so messages sent during
    // the base class's teardown find a null log and not a dead vector.
    ~Physics2DContactTest() override { ContactRecorder::log = nullptr; }

    template <class C> C* Make(const char* name, Vector3 position) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        // Added ahead of the collider, and ahead of any reaction a test adds later, so the
        // recorder notes a message before a reaction changes the scene.
        go->AddComponent<ContactRecorder>();
        return go->AddComponent<C>();
    }
    static Rigidbody2D* Body(Component* c, RigidbodyType2D type) {
        auto* body = c->gameObject().AddComponent<Rigidbody2D>();
        // Set right after creation, so the type is in place before the next step classifies the
        // body's pairs.
        body->bodyType = type;
        return body;
    }
    // Runs one fixed step and returns the messages it (and anything since the last call) produced.
    Log Step(double dt = 0.02) {
        // The tests count on 0.02 being exactly one fixed step: smaller frames may run none, and
        // longer ones several.
        Frame(dt);
        return Taken();
    }
    Log Taken() {
        Log out;
        // Swapping empties the log but leaves the contacts object where it is, so the recorders'
        // shared pointer stays valid.
        out.swap(contacts);
        return out;
    }

    Log contacts;
};

TEST_F(Physics2DContactTest, TriggerEntersStaysAndExitsAcrossFixedSteps) {
    auto* mover = Make<BoxCollider2D>("mover", {5, 0, 0});
    Body(mover, RigidbodyType2D::Kinematic);
    auto* zone = Make<CircleCollider2D>("zone", {0, 0, 0});
    zone->isTrigger = true;
    Make<BoxCollider2D>("decor", {0, 0, 0}); // static on static: never a pair
    // The mover is created first and is told first in each pair. No expected log names "decor": a
    // kinematic body against a static collider that is no trigger does not count either.
    const Log enter{"mover.OnTriggerEnter2D(zone)", "zone.OnTriggerEnter2D(mover)"};
    const Log stay{"mover.OnTriggerStay2D(zone)", "zone.OnTriggerStay2D(mover)"};
    const Log exit{"mover.OnTriggerExit2D(zone)", "zone.OnTriggerExit2D(mover)"};

    EXPECT_EQ(Step(), Log{});
    mover->transform().SetPosition({0.5f, 0, 0});
    EXPECT_EQ(Taken(), Log{}) << "contacts wait for the fixed step";
    EXPECT_EQ(Step(), enter);
    EXPECT_EQ(Step(), stay);
    EXPECT_EQ(Step(0.01), Log{}) << "no fixed step in this frame";
    Log twoSteps = stay;
    twoSteps.insert(twoSteps.end(), stay.begin(), stay.end());
    // The 0.01 left over from the previous frame plus 0.03 makes 0.04, which is two fixed steps
    // and so two rounds of Stay.
    EXPECT_EQ(Step(0.03), twoSteps);

    mover->transform().SetPosition({5, 0, 0});
    EXPECT_EQ(Step(), exit);
    EXPECT_EQ(Step(), Log{});

    // Switching the trigger off mid-contact exits at once; switching it on enters at the next step.
    mover->transform().SetPosition({0, 0.5f, 0});
    EXPECT_EQ(Step(), enter);
    zone->SetEnabled(false);
    // Read without a step in between, because disabling reports the exit within the call. The pair
    // is then forgotten, so the next step is silent although the shapes still overlap.
    EXPECT_EQ(Taken(), exit);
    EXPECT_EQ(Step(), Log{});
    zone->SetEnabled(true);
    EXPECT_EQ(Step(), enter);

    // A deactivated object exits its pairs; only the active side hears it.
    mover->gameObject().SetActive(false);
    EXPECT_EQ(Taken(), Log{"zone.OnTriggerExit2D(mover)"});
    EXPECT_EQ(Step(), Log{});
    mover->gameObject().SetActive(true);
    EXPECT_EQ(Step(), enter);

    // A destroyed object still touches until the end of the frame, then exits; its components, pending
    // destruction, hear nothing more.
    Destroy(&zone->gameObject());
    EXPECT_EQ(Step(), (Log{"mover.OnTriggerStay2D(zone)", "mover.OnTriggerExit2D(zone)"}));
    EXPECT_EQ(Step(), Log{});
}

TEST_F(Physics2DContactTest, ListenerEndingAContactMidReportLeavesNoHalfEnteredPair) {
    struct Case {
        const char* label;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*end)(Collider2D& zone);
    };
    const Case cases[] = {
        {"zone disabled", [](Collider2D& zone) { zone.SetEnabled(false); }},
        {"zone destroyed", [](Collider2D& zone) { DestroyImmediate(&zone.gameObject()); }},
    };
    for (const Case& c : cases) {
        auto* mover = Make<BoxCollider2D>("mover", {0, 0, 0}); // created first: told first
        Body(mover, RigidbodyType2D::Kinematic);
        auto* zone = Make<CircleCollider2D>("zone", {0, 0, 0});
        zone->isTrigger = true;
        // In the second case the zone is destroyed during the step and the raw pointer dangles.
        // The handle yields null then, which the cleanup below relies on.
        Handle<Collider2D> zoneHandle(zone);
        mover->gameObject().AddComponent<EnterReaction>()->action = [&c, zone] { c.end(*zone); };
        // The mover's reaction ends the contact while Enter is still being delivered. Both sides
        // hear the exit at once, and the zone's own Enter must not follow, nor may the next step
        // report a Stay or a second Exit.
        EXPECT_EQ(Step(), (Log{"mover.OnTriggerEnter2D(zone)", "mover.OnTriggerExit2D(zone)",
                               "zone.OnTriggerExit2D(mover)"}))
            << c.label;
        EXPECT_EQ(Step(), Log{}) << c.label;
        // Both cases place their objects at the origin, so leftovers would touch those of the next
        // case. DestroyImmediate is used because Destroy waits for the end of the frame.
        DestroyImmediate(&mover->gameObject());
        if (Collider2D* alive = zoneHandle.Get())
            DestroyImmediate(&alive->gameObject());
    }
}

TEST_F(Physics2DContactTest, CollisionsCarryBothCollidersBodiesAndContactRegion) {
    // The faller's bottom is at 1.25 - 1 = 0.25 and the ground's top at 0.5, so they overlap by
    // 0.25 in height and over x from -1 to 1.
    auto* faller = Make<BoxCollider2D>("faller", {0, 1.25f, 0});
    faller->size = {2, 2};
    Rigidbody2D* body = Body(faller, RigidbodyType2D::Dynamic);
    auto* ground = Make<BoxCollider2D>("ground", {0, 0, 0});
    ground->size = {10, 1};

    EXPECT_EQ(Step(), (Log{"faller.OnCollisionEnter2D(ground)", "ground.OnCollisionEnter2D(faller)"}));
    auto& fallerSeen = faller->GetComponent<ContactRecorder>()->collisions2D;
    auto& groundSeen = ground->GetComponent<ContactRecorder>()->collisions2D;
    ASSERT_EQ(fallerSeen.size(), 1u);
    ASSERT_EQ(groundSeen.size(), 1u);

    // Refers to an element of the recorder's vector. A later message may reallocate that vector,
    // so f and g are read before the next Step.
    const Collision2D& f = fallerSeen[0];
    EXPECT_EQ(f.collider.Get(), ground); // the incoming collider
    EXPECT_EQ(f.otherCollider.Get(), faller);
    // The ground has no rigid body, so the incoming side's body is null.
    EXPECT_EQ(f.rigidbody.Get(), nullptr);
    EXPECT_EQ(f.otherRigidbody.Get(), body);
    ASSERT_EQ(f.contacts.size(), 4u); // the corners of the overlap region
    std::vector<Vector2> corners{{-1, 0.25f}, {1, 0.25f}, {1, 0.5f}, {-1, 0.5f}};
    for (const ContactPoint2D& c : f.contacts) {
        // Each point is looked up among the corners because their order is not part of what is
        // tested.
        EXPECT_TRUE(std::any_of(corners.begin(), corners.end(), [&](Vector2 p) { return p == c.point; }))
            << c.point.x << "," << c.point.y;
        EXPECT_EQ(c.normal, Vector2(0, 1)); // from the ground toward the faller
        // Separation is negative when shapes overlap: 0.25 - 0.5 = -0.25.
        EXPECT_NEAR(c.separation, -0.25f, 1e-5f);
    }
    const Collision2D& g = groundSeen[0];
    EXPECT_EQ(g.collider.Get(), faller);
    EXPECT_EQ(g.otherCollider.Get(), ground);
    EXPECT_EQ(g.rigidbody.Get(), body);
    ASSERT_FALSE(g.contacts.empty());
    // The same contact seen from the ground: the normal is reversed and points away from the
    // faller.
    EXPECT_EQ(g.contacts[0].normal, Vector2(0, -1));

    EXPECT_EQ(Step(), (Log{"faller.OnCollisionStay2D(ground)", "ground.OnCollisionStay2D(faller)"}));

    // Turning one side into a trigger mid-contact ends the collision and starts a trigger contact.
    ground->isTrigger = true;
    // Both changes arrive in one step, with the old contact's exits ahead of the new contact's
    // enters.
    EXPECT_EQ(Step(), (Log{"faller.OnCollisionExit2D(ground)", "ground.OnCollisionExit2D(faller)",
                           "faller.OnTriggerEnter2D(ground)", "ground.OnTriggerEnter2D(faller)"}));
    EXPECT_TRUE(fallerSeen.back().contacts.empty()) << "exits carry no contacts";
    ground->isTrigger = false;
    // The messages are dropped here. This step is needed to turn the pair back into a collision,
    // so that the next part sees a collision exit and not a trigger exit.
    Step();

    // Without its rigid body, the pair no longer counts.
    DestroyImmediate(body);
    EXPECT_EQ(Step(), (Log{"faller.OnCollisionExit2D(ground)", "ground.OnCollisionExit2D(faller)"}));
    EXPECT_EQ(Step(), Log{});
}

TEST_F(Physics2DContactTest, CompoundBodyObjectHearsItsChildCollidersContacts) {
    GameObject* root = GameObject::Create("body");
    // The root has no collider of its own, so whatever it records comes from its children's
    // contacts.
    root->AddComponent<ContactRecorder>();
    auto* body = root->AddComponent<Rigidbody2D>();
    body->bodyType = RigidbodyType2D::Kinematic;
    auto* part = Make<CircleCollider2D>("part", {0, 0, 0});
    part->transform().SetParent(&root->transform());
    auto* sibling = Make<CircleCollider2D>("sibling", {0, 0, 0});
    sibling->transform().SetParent(&root->transform());
    sibling->isTrigger = true; // on the same body as "part": never a pair with it
    auto* zone = Make<BoxCollider2D>("zone", {0.5f, 0, 0});
    zone->isTrigger = true;

    // The part carries no body itself and finds the one on its parent.
    EXPECT_EQ(part->AttachedRigidbody(), body);
    Log log = Step();
    // Sorted because the order of delivery across the two pairs is not under test.
    std::sort(log.begin(), log.end());
    // Each of the pairs part and zone, sibling and zone tells three objects, which makes six
    // entries. The root hears one Enter per child collider, hence the repeated line, while the
    // zone is told the child's name and not the root's.
    EXPECT_EQ(log, (Log{"body.OnTriggerEnter2D(zone)", "body.OnTriggerEnter2D(zone)",
                        "part.OnTriggerEnter2D(zone)", "sibling.OnTriggerEnter2D(zone)",
                        "zone.OnTriggerEnter2D(part)", "zone.OnTriggerEnter2D(sibling)"}));
}

TEST(ContactRulesTest, PairKindFollowsBodiesAndTriggers) {
    // Only the two distinct addresses matter, as identities of two bodies. Nothing may read
    // through these pointers, since no Object lives there.
    int bodyA = 0, bodyB = 0;
    auto* a = reinterpret_cast<const Object*>(&bodyA);
    auto* b = reinterpret_cast<const Object*>(&bodyB);
    // The helper takes trigger before full, but the struct is filled with full before trigger. In
    // the table, a lone true therefore means a trigger, and false, true means full kinematic
    // contacts.
    auto p = [](const Object* body, BodyKind kind, bool trigger = false, bool full = false) {
        return ContactParticipant{body, kind, full, trigger};
    };
    const ContactParticipant none = p(nullptr, BodyKind::None);
    const ContactParticipant noneTrigger = p(nullptr, BodyKind::None, true);
    struct Case {
        const char* label;
        ContactParticipant x, y;
        PairKind expected;
    };
    // The rows come in near pairs that differ in one input. A kinematic body on a static collider
    // gives None, and with the full flag Collision; the same flag on a static body changes
    // nothing. Sharing a body gives None whatever the kinds and triggers say.
    const Case cases[] = {
        {"two static colliders", none, none, PairKind::None},
        {"static trigger, static collider", noneTrigger, none, PairKind::None},
        {"static body counts as none", p(a, BodyKind::Static), noneTrigger, PairKind::None},
        {"dynamic on static", p(a, BodyKind::Dynamic), none, PairKind::Collision},
        {"dynamic on dynamic", p(a, BodyKind::Dynamic), p(b, BodyKind::Dynamic), PairKind::Collision},
        {"dynamic into trigger", p(a, BodyKind::Dynamic), noneTrigger, PairKind::Trigger},
        {"kinematic on static", p(a, BodyKind::Kinematic), none, PairKind::None},
        {"kinematic on kinematic", p(a, BodyKind::Kinematic), p(b, BodyKind::Kinematic), PairKind::None},
        {"kinematic on dynamic", p(a, BodyKind::Kinematic), p(b, BodyKind::Dynamic), PairKind::Collision},
        {"kinematic trigger on static", p(a, BodyKind::Kinematic, true), none, PairKind::Trigger},
        {"kinematic into static trigger", p(a, BodyKind::Kinematic), noneTrigger, PairKind::Trigger},
        {"full kinematic on static", p(a, BodyKind::Kinematic, false, true), none, PairKind::Collision},
        {"full flag on a static body", p(a, BodyKind::Static, false, true), p(b, BodyKind::Kinematic),
         PairKind::None},
        {"same body", p(a, BodyKind::Dynamic), p(a, BodyKind::Dynamic), PairKind::None},
        {"same body, trigger", p(a, BodyKind::Dynamic, true), p(a, BodyKind::Dynamic), PairKind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyPair(c.x, c.y), c.expected) << c.label;
        // The result must not depend on which side comes first, so each row is also checked in
        // reverse.
        EXPECT_EQ(ClassifyPair(c.y, c.x), c.expected) << c.label << " (swapped)";
    }
}

} // namespace

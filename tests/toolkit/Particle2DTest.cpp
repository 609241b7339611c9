// The 2D particle emitter: emission rates and durations, births from a scripted random source, the
// quad corners, retirement by swapping, populate, simulation spaces, the scene component's play,
// delay and auto-remove rules, and a golden image of both emitter modes.
#include "toolkit/particles/Particle2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransform.h"
#include "tests/toolkit/ToolkitGolden.h"
#include "tests/toolkit/ToolkitTest.h"
#include "toolkit/particles/Particle2DSystem.h"
#include "toolkit/particles/Particle2DUGUI.h"
#include "toolkit/particles/ParticleShader.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace engine;
using shell::Particle2D;
using shell::Particle2DConfig;
using shell::Particle2DSystem;

namespace shelltest {
namespace {

class Particle2DTest : public ToolkitTest {
protected:
    // A config whose particles are all alike: no variance, no motion, a long life.
    Particle2DConfig* StillConfig() {
        auto* c = world->Create<Particle2DConfig>();
        c->lifespanVariance = c->startSizeVariance = c->endSizeVariance = 0;
        c->emitAngleVariance = c->speedVariance = c->speed = 0;
        c->lifespan = 10;
        c->maxParticles = 8;
        return c;
    }
    Particle2D* Emitter(Particle2DConfig* config, Transform* trans = nullptr) {
        auto* e = world->Create<Particle2D>();
        e->SetRandomSource([] { return 0.5f; }); // every ± draw is 0
        e->Init(trans, false);
        e->SetParticle2DConfigVO(config, false);
        return e;
    }
    static Vector2 Corner(const Particle2D& e, int slot, int corner) {
        Vector3 v = e.vertices()[size_t(slot * 4 + corner)];
        return {v.x, v.y};
    }
};

TEST_F(Particle2DTest, EmissionRateAndCapacityFollowTheConfig) {
    auto* c = world->Create<Particle2DConfig>();
    Particle2D* e = Emitter(c);
    EXPECT_FLOAT_EQ(e->emissionRate, 250.0f); // 500 over a 2 s lifespan
    EXPECT_EQ(e->capacity(), 500);
    EXPECT_EQ(e->emissionTime, Particle2D::kForever);
    EXPECT_EQ(e->vertices().size(), 2000u);
    EXPECT_EQ(e->mesh()->GetTriangles(0).size(), 3000u);
    // Slot k lies at z = -4k * 0.00001; its triangles wind 2 1 0 and 0 3 2.
    EXPECT_FLOAT_EQ(e->vertices()[8].z, -8 * 0.00001f);
    std::vector<int> first(e->mesh()->GetTriangles(0).begin() + 6, e->mesh()->GetTriangles(0).begin() + 12);
    EXPECT_EQ(first, (std::vector<int>{6, 5, 4, 4, 7, 6}));

    e->SetCapacity(20000);
    EXPECT_EQ(e->capacity(), Particle2D::MAX_NUM_PARTICLES);
    EXPECT_FLOAT_EQ(e->emissionRate, 16383 / 2.0f);
    e->SetCapacity(-3);
    EXPECT_EQ(e->capacity(), 0);
}

// Rates and times too large for the birth loop to count down in float steps (an infinite rate,
// one whose interval is below the accumulator's precision, a tiny lifespan, an endless frame):
// the frame ends, the pool fills, and emission goes on at an ordinary rate afterwards.
TEST_F(Particle2DTest, AbsurdRatesAndTimesEndTheFrame) {
    struct Case {
        const char* name;
        float rate, lifespan, time;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (Case c : {Case{"infinite rate", inf, 10, 0.1f}, Case{"1e12 per second", 1e12f, 10, 0.1f},
                   Case{"tiny lifespan", 0, 1e-12f, 0.1f}, Case{"endless frame", 0, 10, inf}}) {
        SCOPED_TRACE(c.name);
        Particle2DConfig* config = StillConfig();
        config->lifespan = c.lifespan;
        Particle2D* e = Emitter(config);
        e->Play();
        if (c.rate > 0)
            e->emissionRate = c.rate;
        e->AdvanceTime(c.time);
        EXPECT_EQ(e->numParticles(), 8);
        e->emissionRate = 8;
        e->Stop(true);
        e->Play(10);
        e->AdvanceTime(0.5f); // four births at 8 a second
        EXPECT_EQ(e->numParticles(), 4);
    }
}

TEST_F(Particle2DTest, QuadCornersFollowPositionScaleAndRotation) {
    Particle2DConfig* c = StillConfig();
    c->texture = SolidTexture(64, 32, Color::White());
    c->startSize = c->endSize = 32; // scale 32 / 64 = 0.5
    Particle2D* e = Emitter(c);
    e->emitterX = 10, e->emitterY = 20;
    e->Populate(1);
    e->AdvanceTime(0);
    ASSERT_EQ(e->numParticles(), 1);
    EXPECT_FLOAT_EQ(e->Particle(0).scale, 0.5f);
    Vector2 expected[4] = {{-6, 28}, {-6, 12}, {26, 12}, {26, 28}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(Corner(*e, 0, i).x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(Corner(*e, 0, i).y, expected[i].y, 1e-4f) << i;
    }
    // A quarter turn: the left-top corner goes to where the left-bottom one was, turned about the
    // centre (10, 20): (cx - hy, cy - hx).
    c->startRotation = c->endRotation = Mathf::PI / 2;
    e->Clear();
    e->Populate(1);
    e->AdvanceTime(0);
    EXPECT_NEAR(Corner(*e, 0, 0).x, 10 - 8, 1e-4f);
    EXPECT_NEAR(Corner(*e, 0, 0).y, 20 - 16, 1e-4f);
    EXPECT_NEAR(Corner(*e, 0, 2).x, 10 + 8, 1e-4f);
    EXPECT_NEAR(Corner(*e, 0, 2).y, 20 + 16, 1e-4f);
}

TEST_F(Particle2DTest, BirthDrawsEveryValueFromTheRandomSource) {
    auto* c = world->Create<Particle2DConfig>();
    c->texture = SolidTexture(10, 10, Color::White());
    c->lifespan = 2, c->lifespanVariance = 1;
    c->emitterXVariance = 4;
    c->emitAngle = 0, c->emitAngleVariance = 1;
    c->speed = 100, c->speedVariance = 50;
    c->startSize = 20, c->startSizeVariance = 10, c->endSize = 10, c->endSizeVariance = 0;
    c->startColorVariance = {0, 0, 0, 0.5f};
    Particle2D* e = Emitter(c);
    // Draws in order: lifespan, x, y, angle, speed, start radius, end radius, emit rotation, rotation
    // speed, radial, tangential, start size, end size, start alpha (the only colour with a variance),
    // start rotation, end rotation.
    std::vector<float> draws = {1.0f, 0.75f, 0.5f, 1.0f, 0.0f, 0.5f, 0.5f, 0.5f,
                                0.5f, 0.5f,  0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.5f};
    size_t next = 0;
    e->SetRandomSource([&] { return draws[next++ % draws.size()]; });
    e->Populate(1); // then one draw for the advance share (1.0: its whole life)
    EXPECT_EQ(next, 17u);
    const auto& p = e->Particle(0);
    EXPECT_FLOAT_EQ(p.totalTime, 3.0f);
    EXPECT_FLOAT_EQ(p.startX, 0.0f);
    EXPECT_NEAR(p.velocityX, 50 * std::cos(1.0f), 1e-4f);
    EXPECT_NEAR(p.velocityY, 50 * std::sin(1.0f), 1e-4f);
    // Advanced by its whole life (3 s) from x = 2 at a constant velocity.
    EXPECT_NEAR(p.x, 2 + 3 * 50 * std::cos(1.0f), 1e-3f);
    // Size 10 -> 10 over 3 s on a 10-pixel texture: scale 1, staying 1.
    EXPECT_NEAR(p.scale, 1.0f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.6196079f + 0.5f + (1 - 0.6196079f - 0.5f), 1e-4f);
}

// A script that destroys its emitter from OnComplete (the usual clean-up) ends that update safely,
// and every later call on the destroyed emitter does nothing.
TEST_F(Particle2DTest, DestroyedFromOnCompleteTheEmitterStaysQuiet) {
    Particle2DConfig* c = StillConfig();
    c->lifespan = 1;
    Particle2D* e = Emitter(c);
    int completions = 0;
    e->OnComplete.Add([e, &completions] {
        ++completions;
        e->Destroy();
    });
    e->Play(0.5f);
    for (int i = 0; i < 6; ++i)
        e->AdvanceTime(0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(e->mesh(), nullptr);
    e->Play(1);
    e->AdvanceTime(0.5f);
    e->Populate(3);
    e->Stop(true);
    EXPECT_EQ(e->numParticles(), 0);
    EXPECT_EQ(completions, 1);
}

// A script may stop or clear an emitter that has no quads yet (never given a config) or no more
// (destroyed): nothing happens, and the host keeps running.
TEST_F(Particle2DTest, ClearingAnEmitterWithoutQuadsDoesNothing) {
    auto* fresh = world->Create<Particle2D>();
    fresh->Stop(true);
    fresh->Init(nullptr, false); // a mesh, but no quads in it
    fresh->Clear();
    EXPECT_EQ(fresh->numParticles(), 0);
    EXPECT_EQ(fresh->mesh()->VertexCount(), 0);

    Particle2D* destroyed = Emitter(StillConfig());
    destroyed->Populate(3);
    destroyed->Destroy();
    destroyed->Stop(true);
    EXPECT_EQ(destroyed->numParticles(), 0);
    EXPECT_TRUE(destroyed->vertices().empty());
}

TEST_F(Particle2DTest, DeadParticlesSwapWithTheLastLiveOne) {
    Particle2DConfig* c = StillConfig();
    Particle2D* e = Emitter(c);
    e->Populate(3);
    e->Stop(false); // no births in between
    ASSERT_EQ(e->numParticles(), 3);
    // Particle lives of 1, 5 and 9 seconds; x tells them apart.
    float lives[3] = {1, 5, 9};
    for (int i = 0; i < 3; ++i) {
        auto& p = const_cast<Particle2D::PDParticle&>(e->Particle(i));
        p.totalTime = lives[i];
        p.currentTime = 0;
        p.x = float(i + 1) * 10;
    }
    e->AdvanceTime(1); // the first reaches its end
    e->AdvanceTime(0); // and is retired: the last one takes its slot
    ASSERT_EQ(e->numParticles(), 2);
    EXPECT_FLOAT_EQ(e->Particle(0).x, 30);
    EXPECT_FLOAT_EQ(e->Particle(1).x, 20);
    // The freed slot's quad is collapsed to the origin.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Corner(*e, 2, i), Vector2(0, 0));
    EXPECT_FALSE(e->isOver());
}

// Whatever mixture of births, deaths, clearing and populating a run goes through, the mesh holds
// exactly the emitter's quads after each frame that drew, and once emission is over every slot from
// the live count on is collapsed to the origin.
TEST_F(Particle2DTest, TheMeshAlwaysHoldsTheEmittersQuads) {
    Particle2DConfig* c = StillConfig();
    c->texture = SolidTexture(4, 4, Color::White());
    c->maxParticles = 40;
    c->lifespan = 0.5f, c->lifespanVariance = 0.4f;
    c->speed = 50, c->speedVariance = 20, c->emitAngleVariance = 3;
    c->isLooop = false, c->defaultDuration = 0.6f;
    Particle2D* e = Emitter(c);
    uint32_t seed = 7;
    e->SetRandomSource([seed]() mutable {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    });
    int drawn = 0;
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 20)
            e->Clear();
        if (frame == 25)
            e->Populate(15);
        if (frame == 30)
            e->Play(0.3f);
        e->AdvanceTime(0.05f);
        if (e->numParticles() == 0)
            continue; // the mesh is left as it was
        ++drawn;
        ASSERT_EQ(e->mesh()->Vertices(), e->vertices());
        if (e->emissionTime != 0)
            continue;
        for (size_t v = size_t(e->numParticles()) * 4; v < e->vertices().size(); ++v) {
            ASSERT_EQ(Vector2(e->vertices()[v].x, e->vertices()[v].y), Vector2(0, 0)) << v;
        }
    }
    EXPECT_GT(drawn, 30);
    EXPECT_TRUE(e->isOver());
}

TEST_F(Particle2DTest, FiniteEmissionEndsWithOneCompletion) {
    Particle2DConfig* c = StillConfig();
    c->isLooop = false;
    c->defaultDuration = 0.5f;
    c->lifespan = 1;
    c->maxParticles = 100; // 100 per second
    Particle2D* e = Emitter(c);
    int completions = 0;
    e->OnComplete.Add([&] { ++completions; });
    EXPECT_EQ(e->emissionTime, 0.5f);
    int frames = 0;
    for (; frames < 10 && e->emissionTime > 0; ++frames)
        e->AdvanceTime(0.1f);
    // Five frames of 0.1 s leave a float residue below one frame, gone with the sixth.
    EXPECT_LE(frames, 6);
    // 100 a second, over 0.5 s and the residue's frame.
    EXPECT_GE(e->numParticles(), 50);
    EXPECT_LE(e->numParticles(), 61);
    EXPECT_EQ(completions, 0);
    for (int i = 0; i < 15 && !e->isOver(); ++i)
        e->AdvanceTime(0.1f);
    EXPECT_TRUE(e->isOver());
    EXPECT_EQ(e->numParticles(), 0);
    EXPECT_EQ(completions, 1);
    e->AdvanceTime(0.1f);
    EXPECT_EQ(completions, 1);
}

TEST_F(Particle2DTest, PlayStopAndPopulateRules) {
    Particle2DConfig* c = StillConfig();
    c->maxParticles = 500;
    Particle2D* e = Emitter(c);
    e->emissionRate = 0;
    e->emissionTime = 0;
    e->Play(3);
    EXPECT_TRUE(e->isPlaying());
    EXPECT_EQ(e->emissionTime, 0.0f); // a zero rate only marks it played
    e->emissionRate = 10;
    e->Play(3);
    EXPECT_EQ(e->emissionTime, 3.0f);
    e->Play();
    EXPECT_EQ(e->emissionTime, Particle2D::kForever); // looping config
    e->Stop(false);
    EXPECT_FALSE(e->isEmitting());

    e->Populate(100);
    e->Populate(1000);
    EXPECT_EQ(e->numParticles(), 500); // 400 more
    e->Stop(true);
    EXPECT_EQ(e->numParticles(), 0);
    EXPECT_EQ(Corner(*e, 499, 3), Vector2(0, 0));
}

TEST_F(Particle2DTest, LifeColoursTintByAge) {
    Particle2DConfig* c = StillConfig();
    c->lifespan = 4;
    c->startColor = c->endColor = Color::White();
    c->enableLifeColor = true;
    c->lifeColors.SetKeys({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}, {0, 1}});
    Particle2D* e = Emitter(c);
    e->color = Color(1, 1, 1, 0.5f);          // the emitter's tint multiplies in too
    e->SetRandomSource([] { return 0.25f; }); // ages at a quarter of the life
    e->Populate(1);
    e->AdvanceTime(0);
    EXPECT_EQ(e->colors()[0], Color32(Color(0.75f, 0, 0.25f, 0.375f)));
    c->enableLifeColor = false;
    e->AdvanceTime(0);
    EXPECT_EQ(e->colors()[3], Color32(Color(1, 1, 1, 0.5f)));
    // Fixed keys step instead of blending.
    c->lifeColors.mode = GradientMode::Fixed;
    EXPECT_EQ(c->lifeColors.Evaluate(0.5f), Color(1, 0, 0, 1));
    EXPECT_EQ(c->lifeColors.Evaluate(1.0f), Color(0, 0, 1, 0));
}

TEST_F(Particle2DTest, WithoutATextureEveryParticleKeepsScaleOne) {
    Particle2DConfig* c = world->Create<Particle2DConfig>(); // sizes 70 -> 10, but no texture
    Particle2D* e = Emitter(c);
    e->SetRandomSource([] { return 0.3f; });
    e->Populate(5);
    for (int i = 0; i < 10; ++i)
        e->AdvanceTime(0.05f);
    for (int i = 0; i < e->numParticles(); ++i)
        EXPECT_EQ(e->Particle(i).scale, 1.0f);
    EXPECT_EQ(e->textureWidth(), 2.0f);
}

TEST_F(Particle2DTest, GravityModeAcceleratesAlongAndAcrossTheLineFromTheBirthPlace) {
    Particle2DConfig* c = StillConfig();
    c->emitterXVariance = c->emitterYVariance = 0.3f;
    c->radialAcceleration = 10;
    c->tangentialAcceleration = 5;
    Particle2D* e = Emitter(c);
    e->SetRandomSource([] { return 1.0f; }); // every ± draw is +1: born at (0.3, 0.3)
    e->AdvanceTime(0.1f);                    // one birth, advanced by 0.1 s
    ASSERT_EQ(e->numParticles(), 1);
    // r = (0.7071, 0.7071): acceleration r x 10 + (-r.y, r.x) x 5, velocity first, then position.
    EXPECT_NEAR(e->Particle(0).x, 0.3f + 0.1f * 0.1f * 3.5355f, 1e-5f);
    EXPECT_NEAR(e->Particle(0).y, 0.3f + 0.1f * 0.1f * 10.6066f, 1e-5f);
}

TEST_F(Particle2DTest, WithoutEndRotationTheTurnHeadsForZeroAndTheDrawIsStillMade) {
    int draws[2] = {0, 0};
    for (bool endRotation : {true, false}) {
        Particle2DConfig* c = StillConfig();
        c->startRotation = 1;
        c->endRotation = 3;
        c->enableEndRotation = endRotation;
        Particle2D* e = Emitter(c);
        int& n = draws[endRotation ? 0 : 1];
        e->SetRandomSource([&n] {
            ++n;
            return 0.5f;
        });
        e->AdvanceTime(0.001f);
        ASSERT_EQ(e->numParticles(), 1);
        EXPECT_FLOAT_EQ(e->Particle(0).rotationDelta, endRotation ? 0.2f : -0.1f); // over 10 s
    }
    EXPECT_EQ(draws[0], draws[1]);
}

TEST_F(Particle2DTest, ParticlesDeadAtBirthAreNeverLiveAndALoopNeverCompletes) {
    Particle2DConfig* c = StillConfig();
    c->lifespan = 0; // every drawn lifespan is 0
    Particle2D* e = Emitter(c);
    e->emissionRate = 100;
    int completions = 0;
    e->OnComplete.Add([&completions] { ++completions; });
    for (int i = 0; i < 5; ++i)
        e->AdvanceTime(0.1f);
    EXPECT_EQ(e->numParticles(), 0);
    EXPECT_TRUE(e->isEmitting());
    EXPECT_EQ(completions, 0); // emission goes on for ever
}

TEST_F(Particle2DTest, SizesAreAtLeastATenthOfAPixelWithATexture) {
    Particle2DConfig* c = StillConfig();
    c->texture = SolidTexture(10, 4, Color::White());
    c->startSize = -3;
    c->endSize = 0.05f;
    Particle2D* e = Emitter(c);
    e->Populate(1);
    EXPECT_FLOAT_EQ(e->Particle(0).scale, 0.01f);     // 0.1 pixel of a 10 pixel texture
    EXPECT_FLOAT_EQ(e->Particle(0).scaleDelta, 0.0f); // 0.1 to 0.1
}

TEST_F(Particle2DTest, ASpriteGivesEveryQuadItsCellOfTheAtlas) {
    Particle2DConfig* c = StillConfig();
    Texture2D* atlas = SolidTexture(64, 32, Color::White());
    c->texture = atlas;
    c->sprite = Sprite::Create(atlas, Rect(16, 8, 16, 8), {0.5f, 0.5f});
    Particle2D* e = Emitter(c);
    const std::vector<Vector2> cell = {{0.25f, 0.5f}, {0.25f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.5f}};
    for (int slot : {0, 7})
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(e->uvs()[size_t(slot * 4 + corner)], cell[size_t(corner)]) << slot << "/" << corner;
    EXPECT_EQ(e->textureWidth(), 16.0f); // the sprite's rectangle
}

// A radial particle starts maxRadius from the emitter, behind its emit angle (x = emitterX -
// cos(angle) x radius), and heads for minRadius over its life while the angle turns.
TEST_F(Particle2DTest, RadialParticlesCircleTheEmitterFromMaxToMinRadius) {
    auto born = [this](float rotatePerSecond) {
        Particle2DConfig* c = StillConfig();
        c->emitterType = Particle2DConfig::Radial;
        c->emitAngle = 0;
        c->maxRadius = 100, c->minRadius = 20;
        c->rotatePerSecond = rotatePerSecond;
        Particle2D* e = Emitter(c);
        e->emitterX = 10, e->emitterY = 5;
        e->AdvanceTime(0.001f); // one birth
        e->Stop(false);
        return e;
    };
    Particle2D* still = born(0);
    ASSERT_EQ(still->numParticles(), 1);
    EXPECT_NEAR(still->Particle(0).x, 10 - 100 + 0.008f, 1e-3f); // 0.001 s of the 8-a-second shrink
    EXPECT_NEAR(still->Particle(0).y, 5, 1e-4f);
    Particle2D* turning = born(Mathf::PI / 10);
    turning->AdvanceTime(4.999f); // 5 s old: radius 60, a quarter turn
    EXPECT_NEAR(turning->Particle(0).emitRadius, 60, 1e-3f);
    EXPECT_NEAR(turning->Particle(0).x, 10, 1e-3f);
    EXPECT_NEAR(turning->Particle(0).y, 5 - 60, 1e-3f);
}

// Prewarming ages a looping effect by one lifespan when it is set up; a finite one starts empty.
TEST_F(Particle2DTest, PrewarmFillsOnlyALoopingEffect) {
    for (bool loop : {true, false}) {
        Particle2DConfig* c = StillConfig();
        c->lifespan = 2;
        c->isLooop = loop;
        auto* e = world->Create<Particle2D>();
        e->Init(nullptr, true);
        e->SetParticle2DConfigVO(c, true);
        EXPECT_EQ(e->numParticles(), loop ? 8 : 0) << loop; // 4 a second for 2 s
    }
}

// Where a particle shows in world space after its object moved by (5, 0), per emitter type and
// simulation space.
struct SpaceCase {
    int32_t emitterType;
    int32_t space;
    float expectedWorldX;
};

TEST_F(Particle2DTest, SimulationSpacesKeepOrCarryParticles) {
    const SpaceCase cases[] = {
        {Particle2DConfig::Gravity, Particle2D::World, 0}, // stays where it was born
        {Particle2DConfig::Gravity, Particle2D::Self, 5},  // moves with the object
        {Particle2DConfig::Radial, Particle2D::World, 5},  // radial emitters always move with it
    };
    for (const SpaceCase& k : cases) {
        Particle2DConfig* c = StillConfig();
        c->emitterType = k.emitterType;
        c->maxRadius = 0;
        GameObject* go = GameObject::Create("Emitter");
        auto* e = world->Create<Particle2D>();
        e->SetRandomSource([] { return 0.5f; });
        e->simulationSpace = k.space;
        e->Init(&go->transform(), false);
        e->SetParticle2DConfigVO(c, false);
        e->Populate(1);
        go->transform().SetPosition({5, 0, 0});
        e->AdvanceTime(0.01f);
        // Quad centre in the object's space, brought to the world.
        Vector2 a = Corner(*e, 0, 0), b = Corner(*e, 0, 2);
        Vector3 world = go->transform().TransformPoint({(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
        EXPECT_NEAR(world.x, k.expectedWorldX, 1e-4f) << k.emitterType << "/" << k.space;
    }
}

class Particle2DSystemTest : public Particle2DTest {
protected:
    Particle2DSystem* AddSystem(Particle2DConfig* config, Texture2D* texture, Vector3 position = {}) {
        GameObject* go = GameObject::Create("Particles");
        go->transform().SetPosition(position);
        go->transform().SetLocalScale({0.01f, 0.01f, 1}); // texture pixels to world units
        auto* s = go->AddComponent<Particle2DSystem>();
        auto* m = world->Create<Material>(shell::kParticleShader);
        m->SetMainTexture(texture);
        s->SetMaterial(m);
        s->configValues = config;
        return s;
    }
    // A canvas emitter on an overlay canvas of its own, drawn with that material.
    shell::Particle2DUGUI* CanvasEmitter(Material* material) {
        GameObject* canvas = GameObject::Create("Canvas", RectTransform::StaticType());
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("UIParticles", RectTransform::StaticType());
        go->transform().SetParent(&canvas->transform(), false);
        auto* ui = go->AddComponent<shell::Particle2DUGUI>();
        ui->SetMaterial(material);
        return ui;
    }
};

TEST_F(Particle2DSystemTest, SetUpDefaultsPrewarmAndTheRendererFollowingTheComponent) {
    auto* bare = world->Create<Particle2D>();
    bare->Init(nullptr, false);
    EXPECT_EQ(bare->emissionRate, 10.0f); // until a config gives capacity / lifespan
    Particle2DConfig* c = StillConfig();
    c->lifespan = 2;
    Particle2DSystem* warm = AddSystem(c, SolidTexture(4, 4, Color::White()), {3, 1, 0});
    warm->prewarm = true;
    Frame();
    ASSERT_NE(warm->Emitter(), nullptr);
    EXPECT_GE(warm->Emitter()->numParticles(), 5); // a looping prewarmed effect starts full of life
    const Bounds& bounds = warm->Emitter()->mesh()->GetBounds();
    EXPECT_EQ(bounds.Size(), Vector3(10000, 10000, 0.1f));
    EXPECT_EQ(bounds.center, Vector3(3, 1, 0));
    auto* renderer = warm->GetComponent<MeshRenderer>();
    warm->SetEnabled(false);
    EXPECT_FALSE(renderer->Enabled());
    warm->SetEnabled(true);
    EXPECT_TRUE(renderer->Enabled());
}

TEST_F(Particle2DSystemTest, TheComponentHandsItsSettingsToTheEmitterAndTheRenderer) {
    Particle2DConfig* c = StillConfig();
    Texture2D* atlas = SolidTexture(8, 8, Color::White());
    c->sprite = Sprite::Create(atlas, Rect(0, 0, 4, 4), {0.5f, 0.5f});
    Particle2DSystem* s = AddSystem(c, SolidTexture(4, 4, Color::White()));
    s->speedScale = 2;
    s->color = Color(1, 0, 0, 1);
    Frame(0.1);
    ASSERT_NE(s->Emitter(), nullptr);
    EXPECT_EQ(s->mainTexture(), atlas); // the config sprite's texture goes first
    EXPECT_EQ(c->texture.Get(), atlas);
    auto* renderer = s->GetComponent<MeshRenderer>();
    MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetTexture("_MainTex"), atlas);
    s->SetSortingOrder(4);
    EXPECT_EQ(renderer->sortingOrder, 4);
    Frame(0.1); // advanced by 0.2 s
    EXPECT_EQ(s->Emitter()->color, Color(1, 0, 0, 1));
    EXPECT_NEAR(s->Emitter()->Particle(0).currentTime, 0.4f, 1e-4f); // two frames of 2 x 0.1 s
    EXPECT_TRUE(renderer->Enabled());
    // A looping effect is never removed, over or not.
    s->autoRemove = true;
    HandleBase object(&s->gameObject());
    s->Stop(true);
    Frame(0.1); // the emitter finds itself over
    Frame(0.1);
    EXPECT_FALSE(renderer->Enabled()); // nothing alive: the renderer is off
    EXPECT_TRUE(object.IsAlive());
}

TEST_F(Particle2DSystemTest, FiniteEffectsAreRemovedWhenOver) {
    Particle2DConfig* c = StillConfig();
    c->isLooop = false, c->defaultDuration = 0.1f, c->lifespan = 0.2f;
    Particle2DSystem* s = AddSystem(c, SolidTexture(4, 4, Color::White()));
    s->autoRemove = true;
    HandleBase object(&s->gameObject());
    Frame(0.05f);
    ASSERT_NE(s->Emitter(), nullptr);
    EXPECT_EQ(c->texture.Get(), s->mainTexture()); // filled from the material
    EXPECT_TRUE(s->Emitter()->isPlaying());
    for (int i = 0; i < 20 && object.IsAlive(); ++i)
        Frame(0.05f);
    EXPECT_FALSE(object.IsAlive());
}

// ResetParticle clears what is alive and sets the effect up again: a finite effect that was over
// plays once more.
TEST_F(Particle2DSystemTest, ResetParticleStartsAFiniteEffectAgain) {
    Particle2DConfig* c = StillConfig();
    c->isLooop = false, c->defaultDuration = 0.1f, c->lifespan = 0.2f;
    Particle2DSystem* s = AddSystem(c, SolidTexture(4, 4, Color::White()));
    for (int i = 0; i < 10; ++i)
        Frame(0.05f);
    ASSERT_TRUE(s->Emitter()->isOver());
    Particle2D* emitter = s->Emitter();
    s->ResetParticle();
    EXPECT_EQ(s->Emitter(), emitter); // the same emitter, set up again
    EXPECT_EQ(emitter->numParticles(), 0);
    EXPECT_FLOAT_EQ(emitter->emissionTime, 0.1f);
    Frame(0.05f);
    EXPECT_GT(emitter->numParticles(), 0);
    EXPECT_FALSE(emitter->isOver());
}

TEST_F(Particle2DSystemTest, DelayedPlayStartsAfterTheDelay) {
    Particle2DConfig* c = StillConfig();
    Particle2DSystem* s = AddSystem(c, SolidTexture(4, 4, Color::White()));
    s->delayPlay = 0.5f;
    Frame(0.1f);
    ASSERT_NE(s->Emitter(), nullptr);
    EXPECT_FALSE(s->Emitter()->isPlaying());
    Frames(5, 0.1f);
    EXPECT_TRUE(s->Emitter()->isPlaying());
    Frames(2, 0.1f);
    EXPECT_GT(s->Emitter()->numParticles(), 0);
}

TEST_F(Particle2DSystemTest, WithoutMaterialNothingIsSetUp) {
    GameObject* go = GameObject::Create("Bare");
    auto* s = go->AddComponent<Particle2DSystem>();
    s->configValues = StillConfig();
    Frames(3);
    EXPECT_EQ(s->Emitter(), nullptr);
    EXPECT_NE(go->GetComponent<MeshRenderer>(), nullptr);
}

// A script that destroys the mesh renderer or filter beside the component (an Object.Destroy):
// the effect keeps running unseen, its setters and set-up leave the missing part alone.
TEST_F(Particle2DSystemTest, ARendererOrFilterDestroyedByAScriptIsSurvived) {
    for (bool renderer : {true, false}) {
        SCOPED_TRACE(renderer);
        Particle2DSystem* s = AddSystem(StillConfig(), SolidTexture(4, 4, Color::White()));
        Frame();
        if (renderer)
            DestroyImmediate(s->GetComponent<MeshRenderer>());
        else
            DestroyImmediate(s->GetComponent<MeshFilter>());
        Frames(2);
        s->SetSortingOrder(3);
        s->SetMaterial(s->material());
        s->ResetParticle();
        Frames(2);
        EXPECT_EQ(s->sortingOrder(), 3);
        ASSERT_NE(s->Emitter(), nullptr);
        EXPECT_EQ(s->Emitter()->numParticles(), 0); // cleared, and not set up again
        DestroyImmediate(&s->gameObject());
    }
}

TEST_F(Particle2DSystemTest, GoldenBothEmitterModes) {
    Camera* camera = MainCamera(1.0f);
    Texture2D* disc = DiscTexture(16, Color::White());
    // Left: a fountain of gravity particles going up and falling back.
    auto* gravity = world->Create<Particle2DConfig>();
    gravity->maxParticles = 60, gravity->lifespan = 1.2f, gravity->lifespanVariance = 0.3f;
    gravity->emitAngle = Mathf::PI / 2, gravity->emitAngleVariance = 0.35f;
    gravity->speed = 120, gravity->speedVariance = 20, gravity->gravityY = -150;
    gravity->startSize = 14, gravity->startSizeVariance = 4, gravity->endSize = 4,
    gravity->endSizeVariance = 0;
    gravity->startColor = {1, 0.8f, 0.2f, 1}, gravity->endColor = {1, 0.2f, 0.1f, 0.2f};
    // Right: a radial swirl shrinking into its centre.
    auto* radial = world->Create<Particle2DConfig>();
    radial->emitterType = Particle2DConfig::Radial;
    radial->maxParticles = 40, radial->lifespan = 1.5f, radial->lifespanVariance = 0;
    radial->emitAngle = 0, radial->emitAngleVariance = Mathf::PI;
    radial->maxRadius = 70, radial->minRadius = 5, radial->rotatePerSecond = 2;
    radial->startSize = 12, radial->startSizeVariance = 0, radial->endSize = 6, radial->endSizeVariance = 0;
    radial->startColor = {0.3f, 0.7f, 1, 1}, radial->endColor = {0.6f, 0.3f, 1, 0.6f};

    Particle2DSystem* left = AddSystem(gravity, disc, {-0.5f, -0.4f, 0});
    Particle2DSystem* right = AddSystem(radial, disc, {0.5f, 0, 0});
    Frame(0.0f); // start: emitters are made
    ASSERT_NE(left->Emitter(), nullptr);
    ASSERT_NE(right->Emitter(), nullptr);
    uint32_t seed = 12345;
    auto lcg = [seed]() mutable {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    left->Emitter()->SetRandomSource(lcg);
    right->Emitter()->SetRandomSource(lcg);
    Frames(60, 1.0f / 30);
    EXPECT_GT(left->Emitter()->numParticles(), 20);
    EXPECT_GT(right->Emitter()->numParticles(), 20);
    Texture2D* image = RenderToTexture(*camera, 200, 200);
    ExpectMatchesGolden(*image, "particles_gravity_radial", ToolkitGolden(2, 4));
}

TEST_F(Particle2DSystemTest, CanvasParticlesAreTheGraphicsGeometry) {
    auto* material = world->Create<Material>(shell::kParticleShader);
    material->SetMainTexture(SolidTexture(4, 4, Color::White()));
    shell::Particle2DUGUI* ui = CanvasEmitter(material);
    GameObject* go = &ui->gameObject();
    Particle2DConfig* c = StillConfig();
    ui->configValues = c;
    Frames(3, 0.1f);
    ASSERT_NE(ui->Emitter(), nullptr);
    EXPECT_FALSE(ui->RaycastTarget());
    int live = ui->Emitter()->numParticles();
    EXPECT_GT(live, 0);
    CanvasRenderer* r = go->GetComponent<CanvasRenderer>();
    ASSERT_NE(r, nullptr);
    // The canvas populated the graphic from the emitter's live quads when it drew.
    EXPECT_EQ(r->Geometry().VertexCount(), live * 4);
    EXPECT_EQ(r->GetMaterial(), material);
    EXPECT_EQ(r->GetTexture(), c->texture.Get());
    ui->Stop(true);
    EXPECT_FALSE(r->HasGeometry());
}

// A canvas emitter that has not been played draws nothing, even with prewarmed particles alive;
// once played its quads wind as the scene emitter's do (2 1 0, 0 3 2).
TEST_F(Particle2DSystemTest, CanvasParticlesShowOnlyOncePlayed) {
    auto* material = world->Create<Material>(shell::kParticleShader);
    material->SetMainTexture(SolidTexture(4, 4, Color::White()));
    shell::Particle2DUGUI* ui = CanvasEmitter(material);
    GameObject* go = &ui->gameObject();
    Particle2DConfig* c = StillConfig();
    c->lifespan = 2;
    ui->configValues = c;
    ui->prewarm = true;
    ui->delayPlay = 0.5f;
    Frames(2, 0.1f);
    ASSERT_NE(ui->Emitter(), nullptr);
    EXPECT_GT(ui->Emitter()->numParticles(), 0); // prewarmed
    EXPECT_FALSE(ui->Emitter()->isPlaying());
    CanvasRenderer* r = go->GetComponent<CanvasRenderer>();
    EXPECT_FALSE(r->HasGeometry());
    Frames(5, 0.1f);
    ASSERT_TRUE(ui->Emitter()->isPlaying());
    ASSERT_TRUE(r->HasGeometry());
    const std::vector<int>& indices = r->Geometry().indices;
    ASSERT_GE(indices.size(), 12u);
    EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 12),
              (std::vector<int>{2, 1, 0, 0, 3, 2, 6, 5, 4, 4, 7, 6}));
}

TEST_F(Particle2DSystemTest, GoldenCanvasParticles) {
    MainCamera(1.0f);
    GameObject* canvas = GameObject::Create("Canvas", RectTransform::StaticType());
    canvas->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("UIParticles", RectTransform::StaticType());
    go->transform().SetParent(&canvas->transform(), false);
    go->transform().SetLocalPosition({0, 0, 0});
    auto* ui = go->AddComponent<shell::Particle2DUGUI>();
    auto* material = world->Create<Material>(BuiltinShader::UIDefault);
    material->SetMainTexture(DiscTexture(16, Color::White()));
    ui->SetMaterial(material);
    ui->SetColor(Color(1, 0.9f, 0.6f, 1));
    auto* c = world->Create<Particle2DConfig>();
    c->emitterType = Particle2DConfig::Radial;
    c->maxParticles = 24, c->lifespan = 2, c->lifespanVariance = 0;
    c->emitAngle = 0, c->emitAngleVariance = Mathf::PI;
    c->maxRadius = 80, c->minRadius = 10, c->rotatePerSecond = 1.5f;
    c->startSize = 18, c->startSizeVariance = 0, c->endSize = 8, c->endSizeVariance = 0;
    c->startColor = {1, 0.5f, 0.8f, 1}, c->endColor = {0.4f, 0.9f, 1, 0.5f};
    ui->configValues = c;
    Frame(0);
    ASSERT_NE(ui->Emitter(), nullptr);
    uint32_t seed = 99;
    ui->Emitter()->SetRandomSource([seed]() mutable {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    });
    Frames(40, 1.0f / 30);
    ExpectMatchesGolden(*ScreenCapture::CaptureScreenshotAsTexture(), "particles_canvas",
                        ToolkitGolden(2, 4));
}

} // namespace
} // namespace shelltest

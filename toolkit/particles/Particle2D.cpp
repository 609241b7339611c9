// Emission, the per-particle model, retirement by swapping with the last live slot, and the quad
// writing of the 2D particle emitter.
#include "toolkit/particles/Particle2D.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace shell {

using engine::Color;
using engine::Vector3;

// Simulates a fixed pool of particles and writes each live one as a quad into vertex arrays that
// mirror one mesh. Init comes first, then SetParticle2DConfigVO, which sizes pool and arrays
// through SetCapacity; after that AdvanceTime runs once a frame. It ages and retires particles,
// lets Emit add new ones, writes the quads and uploads the changed range. Live particles fill the
// front of the pool, and m_NumParticles is the border between live and spare. m_dirtyEnd and
// m_collapsedFrom carry between frames what still has to be uploaded or hidden.
SHELL_DEFINE_TYPE(Particle2D) {
    type.Field("emissionRate", &Particle2D::emissionRate).Field("emissionTime", &Particle2D::emissionTime);
    type.Field("emitterX", &Particle2D::emitterX).Field("emitterY", &Particle2D::emitterY);
    type.Field("color", &Particle2D::color).Field("material", &Particle2D::material);
    type.Field("simulationSpace", &Particle2D::simulationSpace);
}

namespace {

float DefaultRandom() {
    // One generator per thread, seeded once on first use, so runs differ unless SetRandomSource
    // replaces it.
    static thread_local std::mt19937 engine{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine);
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

Particle2D::Particle2D() : m_random(&DefaultRandom) {}
Particle2D::~Particle2D() = default;

float Particle2D::Rnd() {
    // Maps 0..1 to -1..1, so 0.75 becomes 0.5; a variance is therefore the largest deviation to
    // either side of its base value.
    return m_random() * 2.0f - 1.0f;
}

engine::Mesh* Particle2D::mesh() const {
    return m_Mesh.Get();
}

engine::Vector2 Particle2D::TextureSize() const {
    // The sprite's rectangle wins over the whole texture. With neither, the size is 2 x 2, which
    // gives WriteQuads half extents of 1 at scale 1.
    Particle2DConfig* c = config();
    if (c && c->sprite)
        return {c->sprite->GetRect().width, c->sprite->GetRect().height};
    if (c && c->texture)
        return {float(c->texture->Width()), float(c->texture->Height())};
    return {2, 2};
}

float Particle2D::textureWidth() const {
    return TextureSize().x;
}

float Particle2D::textureHeight() const {
    return TextureSize().y;
}

bool Particle2D::WorldGravity() const {
    // True when particles must stay put in the world while the transform moves. InitParticle and
    // AdvanceTime both branch on it, and their two offsets belong together: changing one alone
    // shifts the quads.
    Particle2DConfig* c = config();
    return m_transform && simulationSpace == World && c && c->emitterType == Particle2DConfig::Gravity;
}

// ---- set-up ----------------------------------------------------------------------------------

void Particle2D::Init(engine::Transform* trans, bool isPlayOnAwake) {
    m_transform = trans;
    if (!m_Mesh) {
        m_Mesh = engine::World::Current().Create<engine::Mesh>();
        m_Mesh->SetName("Particle2D");
        m_Mesh->MarkDynamic();
    }
    m_FrameTime = 0;
    emitterX = emitterY = 0;
    if (isPlayOnAwake) {
        emissionTime = kForever;
        m_IsPlayed = true;
    }
    // Overwrites a rate derived from a config, so Init has to run before SetParticle2DConfigVO.
    // The mesh made above also gets its vertices only from a later UpdateMesh.
    emissionRate = 10;
    m_bounds = engine::Bounds(trans ? trans->Position() : Vector3(), Vector3(10000, 10000, 0.1f));
}

void Particle2D::SetParticle2DConfigVO(Particle2DConfig* config, bool prewarm) {
    // Stored before SetCapacity, because the UV and emission rate updates it triggers read the
    // config back through config(). A null config leaves the pool as it is, but Ready then fails
    // and AdvanceTime does nothing.
    m_particleConfigVO = config;
    if (!config)
        return;
    emissionTime = config->isLooop ? kForever : config->defaultDuration;
    SetCapacity(config->maxParticles);
    // Prewarming is one long step of about a lifespan. Emit gives each birth its own age within
    // that step, so the particles come out spread over their lives.
    if (prewarm && config->isLooop && engine::World::CurrentOrNull())
        AdvanceTime(std::max(0.0f, config->lifespan + config->lifespanVariance * Rnd()));
}

void Particle2D::UpdateEmissionRate() {
    Particle2DConfig* c = config();
    // Births during one base lifespan add up to the pool size: capacity 100 and lifespan 2 give 50
    // a second. A lifespan of 0 or less keeps the old rate.
    if (c && c->lifespan > 0)
        emissionRate = float(m_Capacity) / c->lifespan;
}

void Particle2D::SetCapacity(int value) {
    // The upper bound of 16383 slots makes 65532 vertices. Changing the capacity drops all live
    // particles, since the pool is built anew.
    m_Capacity = std::clamp(value, 0, MAX_NUM_PARTICLES);
    m_Particles.clear();
    m_Particles.reserve(size_t(m_Capacity));
    for (int i = 0; i < m_Capacity; ++i)
        m_Particles.push_back(CreateParticle());
    m_NumParticles = 0;
    UpdateMesh();
    UpdateEmissionRate();
}

void Particle2D::UpdateMesh() {
    size_t slots = size_t(m_Capacity);
    m_Vertices.assign(slots * 4, Vector3());
    m_Uvs.assign(slots * 4, engine::Vector2());
    m_Colors.assign(slots * 4, engine::Color32(255, 255, 255, 255));
    m_Triangles.resize(slots * 6);
    for (size_t k = 0; k < slots; ++k) {
        int i = int(k * 4);
        // Each slot gets its own slightly lower z: slot 1 starts at vertex 4 and lies at -0.00004.
        // WriteQuads and CollapseSlot set x and y only, so this depth lasts until the next
        // rebuild.
        float z = -float(i) * 0.00001f;
        for (int v = 0; v < 4; ++v)
            m_Vertices[k * 4 + size_t(v)] = Vector3(0, 0, z);
        int* t = &m_Triangles[k * 6];
        // Two triangles sharing the diagonal between corners 0 and 2; slot 1 gets 6, 5, 4 and 4,
        // 7, 6.
        t[0] = i + 2, t[1] = i + 1, t[2] = i, t[3] = i, t[4] = i + 3, t[5] = i + 2;
    }
    m_collapsedFrom = 0;
    m_dirtyEnd = 0;
    UpdateUV();
    if (!m_Mesh)
        return;
    m_Mesh->Clear();
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetUv(m_Uvs);
    m_Mesh->SetTriangles(m_Triangles);
    m_Mesh->SetColors32(m_Colors);
    m_Mesh->SetBounds(m_bounds);
}

void Particle2D::UpdateUV() {
    // Corner order is top-left, bottom-left, bottom-right, top-right, and must match the order in
    // which WriteQuads places v[0] to v[3].
    engine::Vector2 cell[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    Particle2DConfig* c = config();
    engine::Texture* atlas = c ? c->texture.Get() : nullptr;
    if (c && c->sprite && !atlas)
        atlas = c->sprite->GetTexture();
    if (c && c->sprite && atlas && atlas->Width() > 0 && atlas->Height() > 0) {
        engine::Rect r = c->sprite->GetRect();
        float w = float(atlas->Width()), h = float(atlas->Height());
        // Turns the sprite's pixel rectangle into atlas fractions. A 64 x 32 rectangle at (64, 0)
        // in a 128 x 64 atlas spans u 0.5..1 and v 0..0.5.
        cell[0] = {r.x / w, (r.y + r.height) / h};
        cell[1] = {r.x / w, r.y / h};
        cell[2] = {(r.x + r.width) / w, r.y / h};
        cell[3] = {(r.x + r.width) / w, (r.y + r.height) / h};
    }
    std::copy(cell, cell + 4, m_CellUv);
    for (size_t i = 0; i < m_Uvs.size(); ++i)
        m_Uvs[i] = m_CellUv[i % 4];
    // When called from UpdateMesh after a capacity change, the mesh still has its old vertex
    // count; the upload is skipped here and UpdateMesh does it itself.
    if (m_Mesh && m_Mesh->VertexCount() == int(m_Uvs.size()))
        m_Mesh->SetUv(m_Uvs);
}

// ---- particles -------------------------------------------------------------------------------

void Particle2D::InitParticle(PDParticle& p) {
    // Fills a pooled particle for a new life, with the values of both emitter models whatever the
    // type. Needs a config. Each Rnd call consumes one value, so reordering lines changes the
    // result of a seeded source.
    const Particle2DConfig& c = *config();
    float lifespan = c.lifespan + c.lifespanVariance * Rnd();
    p.currentTime = 0;
    p.totalTime = std::max(lifespan, 0.0f);
    // Returns before the divisions by lifespan below. totalTime is then 0, which Emit reads as no
    // birth, leaving the slot spare.
    if (lifespan <= 0)
        return;
    float ex = emitterX, ey = emitterY;
    if (WorldGravity()) {
        Vector3 local = m_transform->InverseTransformPoint(Vector3(ex, ey, 0));
        // Stores the birth place relative to the world origin, which AdvanceTime's offset undoes
        // at drawing. With the emitter at 0 and an unrotated, unscaled transform at x 3, ex is 3
        // and the offset -3, so the quad starts on the transform. Once the transform moves to 5,
        // the offset is -5 and the quad sits at local -2, still world 3.
        ex = -local.x, ey = -local.y;
    }
    p.x = ex + c.emitterXVariance * Rnd();
    p.y = ey + c.emitterYVariance * Rnd();
    p.startX = ex, p.startY = ey;

    float angle = c.emitAngle + c.emitAngleVariance * Rnd();
    float speed = c.speed + c.speedVariance * Rnd();
    p.velocityX = speed * std::cos(angle);
    p.velocityY = speed * std::sin(angle);

    float startRadius = c.maxRadius + c.maxRadiusVariance * Rnd();
    float endRadius = c.minRadius + c.minRadiusVariance * Rnd();
    p.emitRadius = startRadius;
    p.emitRadiusDelta = (endRadius - startRadius) / lifespan;
    p.emitRotation = c.emitAngle + c.emitAngleVariance * Rnd();
    p.emitRotationDelta = c.rotatePerSecond + c.rotatePerSecondVariance * Rnd();
    p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * Rnd();
    p.tangentialAcceleration = c.tangentialAcceleration + c.tangentialAccelerationVariance * Rnd();

    float startSize = c.startSize + c.startSizeVariance * Rnd();
    float endSize = c.endSize + c.endSizeVariance * Rnd();
    if (c.texture) {
        startSize = std::max(startSize, 0.1f);
        endSize = std::max(endSize, 0.1f);
        float width = textureWidth();
        // Scale is relative to the texture width: start size 32 on a width of 64 gives 0.5, and
        // WriteQuads makes a quad 32 wide again.
        p.scale = startSize / width;
        p.scaleDelta = ((endSize - startSize) / lifespan) / width;
    } else {
        p.scale = 1;
        p.scaleDelta = 0;
    }

    // Draws a random value only when the variance is not 0, so the number of draws depends on the
    // config. The braced lists below evaluate left to right, which fixes the order as r, g, b, a.
    auto vary = [this](float base, float variance) { return variance != 0 ? base + variance * Rnd() : base; };
    Color start{vary(c.startColor.r, c.startColorVariance.r), vary(c.startColor.g, c.startColorVariance.g),
                vary(c.startColor.b, c.startColorVariance.b), vary(c.startColor.a, c.startColorVariance.a)};
    Color end{vary(c.endColor.r, c.endColorVariance.r), vary(c.endColor.g, c.endColorVariance.g),
              vary(c.endColor.b, c.endColorVariance.b), vary(c.endColor.a, c.endColorVariance.a)};
    p.colorArgb = start;
    p.color = start;
    p.colorArgbDelta = {(end.r - start.r) / lifespan, (end.g - start.g) / lifespan,
                        (end.b - start.b) / lifespan, (end.a - start.a) / lifespan};

    float startRotation = c.startRotation + c.startRotationVariance * Rnd();
    // Drawn even when end rotation is disabled, so the flag does not shift the random sequence for
    // later particles.
    float second = Rnd();
    float endRotation = c.enableEndRotation ? c.endRotation + c.endRotationVariance * second : 0.0f;
    p.rotation = startRotation;
    p.rotationDelta = (endRotation - startRotation) / lifespan;
}

void Particle2D::AdvanceParticle(PDParticle& p, float passedTime) {
    const Particle2DConfig& c = *config();
    // Limits the step to the life that is left: at age 0.75 of 1, a step of 0.5 moves the particle
    // by 0.25 only. AdvanceTime retires it on its next call, so the final state is still drawn
    // once.
    float t = std::min(passedTime, p.totalTime - p.currentTime);
    p.currentTime += t;
    if (c.emitterType == Particle2DConfig::Radial) {
        p.emitRotation += p.emitRotationDelta * t;
        p.emitRadius += p.emitRadiusDelta * t;
        // Position is recomputed from angle and radius, replacing the x and y from InitParticle;
        // the emitter's current position therefore carries along all live particles.
        p.x = emitterX - std::cos(p.emitRotation) * p.emitRadius;
        p.y = emitterY - std::sin(p.emitRotation) * p.emitRadius;
    } else {
        float dx = p.x - p.startX, dy = p.y - p.startY;
        // The floor avoids dividing by zero at the start point, where dx and dy are 0 and neither
        // radial nor tangential acceleration acts.
        float dist = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
        float rx = dx / dist, ry = dy / dist;
        float ax = c.gravityX + rx * p.radialAcceleration - ry * p.tangentialAcceleration;
        float ay = c.gravityY + ry * p.radialAcceleration + rx * p.tangentialAcceleration;
        // Velocity changes before position, so the new velocity already moves the particle in this
        // step; the result depends on the step length.
        p.velocityX += t * ax;
        p.velocityY += t * ay;
        p.x += p.velocityX * t;
        p.y += p.velocityY * t;
    }
    p.scale += p.scaleDelta * t;
    p.rotation += p.rotationDelta * t;
    p.colorArgb = {p.colorArgb.r + p.colorArgbDelta.r * t, p.colorArgb.g + p.colorArgbDelta.g * t,
                   p.colorArgb.b + p.colorArgbDelta.b * t, p.colorArgb.a + p.colorArgbDelta.a * t};
    p.color = p.colorArgb;
}

// ---- frames ----------------------------------------------------------------------------------

void Particle2D::RaiseCompleteIfDone() {
    // The exact comparison with 0 works because AdvanceTime clamps the countdown to 0 and Stop
    // assigns 0.
    if (m_NumParticles == 0 && emissionTime == 0)
        OnComplete.Invoke();
}

bool Particle2D::Ready() const {
    // Destroy empties the pool but keeps m_Capacity, and clears the config, so both tests tell a
    // destroyed emitter from a live one.
    return config() && m_Particles.size() == size_t(m_Capacity);
}

void Particle2D::Emit(float passedTime) {
    m_FrameTime += passedTime;
    float interval = 1.0f / emissionRate;
    for (int step = 0; m_FrameTime > 0 && step < kMaxEmitSteps; ++step) {
        if (m_NumParticles < m_Capacity) {
            PDParticle& p = *m_Particles[size_t(m_NumParticles)];
            InitParticle(p);
            if (p.totalTime > 0) {
                // The accumulator is the age of this birth at the end of the step. At rate 10, a
                // step of 0.25 from 0 makes births aged 0.25, 0.15 and 0.05 and leaves -0.05, the
                // wait until the next one.
                AdvanceParticle(p, m_FrameTime);
                ++m_NumParticles;
            }
        }
        // Paid even when the pool is full or the birth failed, so no backlog builds up to burst
        // out once slots free up.
        m_FrameTime -= interval;
    }
    // Steps beyond the bound (only an interval below the accumulator's precision, an infinite
    // rate or an infinite time get there, and would never end the count-down) are skipped: the
    // accumulator is settled where the count-down would have ended, in (-interval, 0].
    if (m_FrameTime > 0) {
        double rest = std::fmod(double(m_FrameTime), double(interval));
        // With interval 0.1 and 0.25 left over, the remainder 0.05 becomes -0.05, where counting
        // down would have stopped.
        m_FrameTime = std::isfinite(rest) && rest > 0 ? float(rest - double(interval)) : 0.0f;
    }
}

void Particle2D::AdvanceTime(float passedTime) {
    // Written as a negation so that NaN is refused along with negative times.
    if (!Ready() || !(passedTime >= 0))
        return;
    int i = 0;
    while (i < m_NumParticles) {
        PDParticle& p = *m_Particles[size_t(i)];
        if (p.currentTime < p.totalTime) {
            AdvanceParticle(p, passedTime);
            ++i;
            continue;
        }
        int last = m_NumParticles - 1;
        // The last live particle moves into the gap and i stays, so it is aged in the next pass.
        // The retired one becomes the first spare slot, ready for reuse by Emit.
        if (i != last)
            std::swap(m_Particles[size_t(i)], m_Particles[size_t(last)]);
        CollapseSlot(last);
        --m_NumParticles;
        RaiseCompleteIfDone();
    }
    if (!Ready())
        return; // an OnComplete listener destroyed the emitter
    if (emissionTime > 0 && emissionRate > 0) {
        Emit(passedTime);
        // kForever is a marker compared for equality and must not be counted down.
        if (emissionTime != kForever)
            emissionTime = std::max(0.0f, emissionTime - passedTime);
        RaiseCompleteIfDone();
        if (!Ready())
            return;
    }
    float ox = 0, oy = 0;
    if (WorldGravity()) {
        // The world origin in local space: the counterpart of the birth offset set in
        // InitParticle.
        Vector3 origin = m_transform->InverseTransformPoint(Vector3());
        ox = origin.x, oy = origin.y;
    }
    WriteQuads(ox, oy);
    // m_isOver follows the live count alone, not emission. Nothing is uploaded on this path;
    // m_dirtyEnd keeps the pending range for the next flush.
    if (m_NumParticles == 0) {
        m_isOver = true;
        return;
    }
    if (emissionTime == 0)
        CollapseFrom(m_NumParticles);
    if (m_transform)
        m_bounds.center = m_transform->Position();
    FlushToMesh();
    m_isOver = false;
}

void Particle2D::WriteQuads(float ox, float oy) {
    const Particle2DConfig& c = *config();
    bool lifeColors = c.enableLifeColor;
    float halfW = textureWidth() * 0.5f, halfH = textureHeight() * 0.5f;
    for (int k = 0; k < m_NumParticles; ++k) {
        const PDParticle& p = *m_Particles[size_t(k)];
        // Tints go into a local copy, never back into the particle, so they do not build up from
        // frame to frame.
        Color tint = Mul(p.color, color);
        if (lifeColors && p.totalTime > 0)
            tint = Mul(tint, c.lifeColors.Evaluate(p.currentTime / p.totalTime));
        engine::Color32 c32(tint);
        engine::Color32* colors = &m_Colors[size_t(k) * 4];
        colors[0] = colors[1] = colors[2] = colors[3] = c32;

        float hx = halfW * p.scale, hy = halfH * p.scale;
        float cx = ox + p.x, cy = oy + p.y;
        Vector3* v = &m_Vertices[size_t(k) * 4];
        if (p.rotation == 0) {
            v[0].x = cx - hx, v[0].y = cy + hy;
            v[1].x = cx - hx, v[1].y = cy - hy;
            v[2].x = cx + hx, v[2].y = cy - hy;
            v[3].x = cx + hx, v[3].y = cy + hy;
        } else {
            float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
            float ac = hx * cs, as = hx * sn, bc = hy * cs, bs = hy * sn;
            // Corners turned counterclockwise around the centre. With half extents 2 and 1 and a
            // quarter turn, the top-left offset (-2, 1) becomes (-1, -2).
            v[0].x = cx - ac - bs, v[0].y = cy - as + bc;
            v[1].x = cx - ac + bs, v[1].y = cy - as - bc;
            v[2].x = cx + ac + bs, v[2].y = cy + as - bc;
            v[3].x = cx + ac - bs, v[3].y = cy + as + bc;
        }
    }
    m_dirtyEnd = std::max(m_dirtyEnd, size_t(m_NumParticles) * 4);
    m_collapsedFrom = std::max(m_collapsedFrom, m_NumParticles);
}

void Particle2D::CollapseSlot(int slot) {
    Vector3* v = &m_Vertices[size_t(slot) * 4];
    // Four corners on one point span no area, so the slot's triangles stay in the index list but
    // draw nothing.
    for (int i = 0; i < 4; ++i)
        v[i].x = v[i].y = 0;
    m_dirtyEnd = std::max(m_dirtyEnd, size_t(slot + 1) * 4);
}

void Particle2D::CollapseFrom(int slot) {
    // m_collapsedFrom is one past the highest slot that may still show a quad, so the loop touches
    // just the leftovers behind the live ones.
    for (int k = slot; k < m_collapsedFrom; ++k)
        CollapseSlot(k);
    m_collapsedFrom = std::min(m_collapsedFrom, slot);
}

void Particle2D::FlushToMesh() {
    // On a mismatch m_dirtyEnd is kept, so the changes stay pending.
    if (!m_Mesh || m_Mesh->VertexCount() != int(m_Vertices.size()))
        return;
    m_Mesh->SetVertexRange(0, m_Vertices.data(), m_dirtyEnd);
    m_Mesh->SetColorRange(0, m_Colors.data(), m_dirtyEnd);
    m_Mesh->SetBounds(m_bounds);
    m_dirtyEnd = 0;
}

// ---- control ---------------------------------------------------------------------------------

void Particle2D::Play(float duration) {
    m_IsPlayed = true;
    if (emissionRate == 0)
        return;
    // NaN marks a call without a duration; it compares unequal even to itself, hence isnan.
    if (std::isnan(duration)) {
        Particle2DConfig* c = config();
        emissionTime = c && !c->isLooop ? c->defaultDuration : kForever;
    } else {
        emissionTime = duration;
    }
}

void Particle2D::Stop(bool clearParticles) {
    // Without clearing, live particles finish their lives, and AdvanceTime raises OnComplete when
    // the last one is retired.
    emissionTime = 0;
    if (clearParticles)
        Clear();
}

void Particle2D::Clear() {
    m_NumParticles = 0;
    // Every slot that has a quad: none before the first mesh is built or after Destroy.
    m_collapsedFrom = int(m_Vertices.size() / 4);
    CollapseFrom(0);
    // Uploaded at once, because AdvanceTime returns before its own flush while no particle is
    // alive.
    FlushToMesh();
}

void Particle2D::Populate(int count) {
    if (!Ready())
        return;
    int n = std::min(count, m_Capacity - m_NumParticles);
    for (int k = 0; k < n; ++k) {
        PDParticle& p = *m_Particles[size_t(m_NumParticles + k)];
        InitParticle(p);
        // A random age spreads the new particles over their lives. Their quads appear with the
        // next AdvanceTime.
        AdvanceParticle(p, m_random() * p.totalTime);
    }
    // n is negative for a negative count; the maximum keeps the live count from shrinking.
    m_NumParticles += std::max(n, 0);
}

void Particle2D::Destroy() {
    m_Particles.clear();
    m_Vertices.clear();
    m_Uvs.clear();
    m_Colors.clear();
    m_Triangles.clear();
    // Also ends AdvanceTime's retirement loop when an OnComplete listener calls Destroy from
    // inside it.
    m_NumParticles = 0;
    if (m_Mesh)
        engine::World::Current().Destroy(m_Mesh.Get());
    m_Mesh = nullptr;
    m_particleConfigVO = nullptr;
    m_transform = nullptr;
}

} // namespace shell

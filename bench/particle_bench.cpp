// The 2D particle emitter's frame: 16,383 live gravity particles advanced and written into the mesh
// (vertex positions and colours) each frame, against a plain loop doing the same work on its own
// contiguous arrays and writing straight into the mesh's storage. Goal: at most 2x the plain loop.
#include "RatioReporter.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "toolkit/ToolkitTypes.h"
#include "toolkit/particles/Particle2D.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace engine;
using shell::Particle2D;
using shell::Particle2DConfig;

namespace {

// A seeded emitter scene is built, its particles and mesh arrays are copied, and the same motion
// and quad arithmetic then runs once inside the emitter and once in a hand-written loop over the
// copies. The two are first stepped side by side and compared, and a mismatch ends the program
// before timing. The timed runs each build their own scene from the same seed, and the ratio is
// printed last.
constexpr int kParticles = Particle2D::MAX_NUM_PARTICLES;
constexpr float kFrame = 1.0f / 60.0f;

// A repeatable uniform source shared by both sides.
struct Lcg {
    uint32_t state = 2463534242u;
    float operator()() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the result lies in [0, 1): the largest is
        // 16777215 / 16777216, never 1.
        return float(state >> 8) / float(1u << 24);
    }
};

struct Scene {
    World world;
    Particle2DConfig* config;
    Particle2D* emitter;

    Scene() {
        shell::RegisterToolkitTypes();
        config = world.Create<Particle2DConfig>();
        config->texture = world.Create<Texture2D>(16, 16, TextureFormat::RGBA32, false);
        config->maxParticles = kParticles;
        // At 1/60 s a frame, 1e6 s is about 60 million frames.
        config->lifespan = 1e6f, config->lifespanVariance = 0; // nobody dies during the run
        config->gravityY = -50, config->radialAcceleration = 5, config->tangentialAcceleration = 3;
        config->startRotationVariance = 3, config->endRotation = 1;
        config->startColorVariance = {0.2f, 0.2f, 0.2f, 0.2f};
        emitter = world.Create<Particle2D>();
        // A fresh Lcg starts from the fixed seed, and it is set before Populate so that every
        // Scene draws the same sequence.
        emitter->SetRandomSource(Lcg());
        emitter->Init(nullptr, false);
        emitter->SetParticle2DConfigVO(config, false);
        emitter->Populate(kParticles);
    }
};

// The plain loop: the same particle model and quad writing over contiguous records.
struct Plain {
    std::vector<Particle2D::PDParticle> particles;
    // Half of the 16x16 texture made in Scene; this and gravityY repeat the config's values, so
    // change them together.
    float halfW = 8, halfH = 8;
    float gravityX = 0, gravityY = -50;

    // Both arrays need four entries per particle, as nothing here checks or grows them. Only x and
    // y of a vertex are written.
    void Frame(float t, std::vector<Vector3>& vertices, std::vector<Color>& colors) {
        size_t n = particles.size();
        for (size_t k = 0; k < n; ++k) {
            Particle2D::PDParticle& p = particles[k];
            // The step is cut to the life that remains.
            float dt = std::min(t, p.totalTime - p.currentTime);
            p.currentTime += dt;
            float dx = p.x - p.startX, dy = p.y - p.startY;
            // The floor avoids dividing by zero for a particle still on its start point; its
            // direction is then (0, 0), leaving gravity alone.
            float dist = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
            float rx = dx / dist, ry = dy / dist;
            // The tangential direction is the radial one turned by 90 degrees, (-ry, rx). With r =
            // (1, 0), radial 5 and tangential 3, the acceleration is (5, -50 + 3) = (5, -47).
            p.velocityX += dt * (gravityX + rx * p.radialAcceleration - ry * p.tangentialAcceleration);
            p.velocityY += dt * (gravityY + ry * p.radialAcceleration + rx * p.tangentialAcceleration);
            // Position uses the velocity just updated; swapping the two steps would change the
            // path.
            p.x += p.velocityX * dt;
            p.y += p.velocityY * dt;
            p.scale += p.scaleDelta * dt;
            p.rotation += p.rotationDelta * dt;
            p.colorArgb = {p.colorArgb.r + p.colorArgbDelta.r * dt, p.colorArgb.g + p.colorArgbDelta.g * dt,
                           p.colorArgb.b + p.colorArgbDelta.b * dt, p.colorArgb.a + p.colorArgbDelta.a * dt};
            // Only the written colour goes through Color32; p.colorArgb keeps its floats, so small
            // per-frame steps still add up.
            Color c(Color32(p.colorArgb));
            Color* out = &colors[k * 4];
            out[0] = out[1] = out[2] = out[3] = c;
            float hx = halfW * p.scale, hy = halfH * p.scale;
            float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
            float ac = hx * cs, as = hx * sn, bc = hy * cs, bs = hy * sn;
            Vector3* v = &vertices[k * 4];
            // Unrotated at scale 1, the corners are (-8, +8), (-8, -8), (+8, -8) and (+8, +8)
            // around the particle's position.
            v[0].x = p.x - ac - bs, v[0].y = p.y - as + bc;
            v[1].x = p.x - ac + bs, v[1].y = p.y - as - bc;
            v[2].x = p.x + ac + bs, v[2].y = p.y + as - bc;
            v[3].x = p.x + ac - bs, v[3].y = p.y + as + bc;
        }
    }
};

// Take the copy before the emitter advances, or the two sides start from different states.
Plain CopyOf(const Particle2D& emitter) {
    Plain plain;
    for (int i = 0; i < emitter.numParticles(); ++i)
        plain.particles.push_back(emitter.Particle(i));
    return plain;
}

// Both sides must write the same mesh; a benchmark of different work would mean nothing.
void CheckSameOutput() {
    Scene scene;
    Plain plain = CopyOf(*scene.emitter);
    std::vector<Vector3> vertices = scene.emitter->mesh()->Vertices();
    std::vector<Color> colors = scene.emitter->mesh()->Colors();
    // Several frames let an error in carried-over velocity, rotation or colour reach the output.
    for (int f = 0; f < 3; ++f) {
        scene.emitter->AdvanceTime(kFrame);
        plain.Frame(kFrame, vertices, colors);
    }
    const auto& a = scene.emitter->mesh()->Vertices();
    const auto& c = scene.emitter->mesh()->Colors();
    // The alpha tolerance is far below one 8-bit step (1/255, about 0.004), so a single step of
    // difference fails.
    for (size_t i = 0; i < vertices.size(); ++i)
        if (std::fabs(a[i].x - vertices[i].x) > 1e-3f || std::fabs(a[i].y - vertices[i].y) > 1e-3f ||
            std::fabs(c[i].a - colors[i].a) > 1e-6f) {
            std::fprintf(stderr, "particle_bench: outputs differ at vertex %zu\n", i);
            std::exit(1);
        }
}

void BM_EmitterFrame(benchmark::State& state) {
    // Built outside the timed loop; the particles keep moving from one iteration to the next.
    Scene scene;
    for (auto _ : state) {
        scene.emitter->AdvanceTime(kFrame);
        benchmark::DoNotOptimize(scene.emitter->mesh()->Vertices().data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_EmitterFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainLoop(benchmark::State& state) {
    Scene scene;
    Plain plain = CopyOf(*scene.emitter);
    std::vector<Vector3> vertices = scene.emitter->mesh()->Vertices();
    std::vector<Color> colors = scene.emitter->mesh()->Colors();
    for (auto _ : state) {
        plain.Frame(kFrame, vertices, colors);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(colors.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    CheckSameOutput();
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        std::printf("Goal: at most 2x\n");
        // The two names must match the registered benchmark functions.
        r.PrintRatio("particles (16,383)", "BM_EmitterFrame", "BM_PlainLoop");
    });
}

// How scene-object work grows with the number of objects: per-object cost of creating N root objects,
// destroying them (in creation order, the worst case for ordered lists), creating and destroying N
// children of one parent, adding and removing N sprite renderers and N 2D colliders, and loading then
// unloading a scene file of N objects, each at N = 1,000, 10,000 and 100,000. After the runs the ratio of the
// per-object cost at 100k to that at 1k is printed for each (goal: 1.5x or less, i.e. linear growth).
#include "bench/RatioReporter.h"
#include "engine/core/Clock.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// One world for one benchmark run, on a manual clock, with the renderer's registry.
struct BenchWorld {
    BenchWorld() : world(std::make_unique<ManualClock>()) {
        RegisterCoreTypes();
        RegisterRenderTypes();
        RegisterPhysicsTypes();
        world.Service<RenderSystem>();
    }
    World world;
};

std::vector<GameObject*> CreateRoots(int count) {
    std::vector<GameObject*> objects;
    objects.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        objects.push_back(GameObject::Create("object"));
    return objects;
}

// Times `work` alone; `prepare` and `cleanUp` run around it untimed.
template <class Prepare, class Work, class CleanUp>
void Manual(benchmark::State& state, Prepare prepare, Work work, CleanUp cleanUp) {
    BenchWorld bench;
    for (auto _ : state) {
        auto input = prepare();
        const auto start = Clock::now();
        work(input);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        cleanUp(input);
        bench.world.Step(); // the frame's end compacts the world's lists, as in a running app
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void DestroyAll(std::vector<GameObject*>& objects) {
    for (GameObject* go : objects)
        World::Current().DestroyImmediate(go);
}

void BM_CreateRoots(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<GameObject*> made;
    Manual(
        state, [] { return 0; }, [&](int) { made = CreateRoots(n); }, [&](int) { DestroyAll(made); });
}

void BM_DestroyRoots(benchmark::State& state) {
    const int n = int(state.range(0));
    Manual(
        state, [n] { return CreateRoots(n); }, DestroyAll, [](auto&) {});
}

void BM_DestroyChildren(benchmark::State& state) {
    const int n = int(state.range(0));
    GameObject* parent = nullptr;
    Manual(
        state,
        [&] {
            parent = GameObject::Create("parent");
            std::vector<GameObject*> children = CreateRoots(n);
            for (GameObject* child : children)
                child->transform().SetParent(&parent->transform(), false);
            return children;
        },
        DestroyAll, [&](auto&) { World::Current().DestroyImmediate(parent); });
}

void BM_AddRemoveRenderers(benchmark::State& state) {
    const int n = int(state.range(0));
    Manual(
        state, [n] { return CreateRoots(n); },
        [](std::vector<GameObject*>& objects) {
            std::vector<SpriteRenderer*> renderers;
            renderers.reserve(objects.size());
            for (GameObject* go : objects)
                renderers.push_back(go->AddComponent<SpriteRenderer>());
            for (SpriteRenderer* renderer : renderers)
                World::Current().DestroyImmediate(renderer);
        },
        DestroyAll);
}

void BM_AddRemoveColliders(benchmark::State& state) {
    const int n = int(state.range(0));
    Manual(
        state, [n] { return CreateRoots(n); },
        [](std::vector<GameObject*>& objects) {
            std::vector<BoxCollider2D*> colliders;
            colliders.reserve(objects.size());
            for (GameObject* go : objects)
                colliders.push_back(go->AddComponent<BoxCollider2D>());
            for (BoxCollider2D* collider : colliders)
                World::Current().DestroyImmediate(collider);
        },
        DestroyAll);
}

std::string SceneJson(int count) {
    std::string json = R"({"objects": [)";
    for (int i = 0; i < count; ++i)
        json += std::string(i ? "," : "") + R"({"name": "o)" + std::to_string(i) +
                R"(", "children": [{"name": "c"}]})";
    return json + "]}";
}

void BM_LoadUnloadScene(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::string json = SceneJson(n / 2); // n objects: n/2 roots with one child each
    Manual(
        state, [] { return 0; },
        [&](int) {
            SceneManager& scenes = World::Current().Scenes();
            scenes.LoadSceneFromJson(json, "big", LoadSceneMode::Single);
            scenes.LoadSceneFromJson(R"({"objects": []})", "empty", LoadSceneMode::Single);
        },
        [](int) {});
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CreateRoots)->Apply(Sizes);
BENCHMARK(BM_DestroyRoots)->Apply(Sizes);
BENCHMARK(BM_DestroyChildren)->Apply(Sizes);
BENCHMARK(BM_AddRemoveRenderers)->Apply(Sizes);
BENCHMARK(BM_AddRemoveColliders)->Apply(Sizes);
BENCHMARK(BM_LoadUnloadScene)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    Log::SetSinkLevel(LogType::Warning);
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        std::printf("\nPer-object cost at 100k against 1k (goal: 1.5x or less; 1k time is for 100x fewer "
                    "objects):\n");
        for (const char* name : {"BM_CreateRoots", "BM_DestroyRoots", "BM_DestroyChildren",
                                 "BM_AddRemoveRenderers", "BM_AddRemoveColliders", "BM_LoadUnloadScene"}) {
            const std::string base = name;
            // 100x the objects: the per-object ratio is the time ratio divided by 100.
            r.PrintRatio(name, base + "/100000/manual_time", base + "/1000/manual_time", 0, 100);
        }
    });
}

/*
 * Asks the current world for its active scene and maps none to -1.
 */
#include "launch/ActiveScene.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace shell {

int ActiveSceneBuildIndex() {
    engine::Scene* scene = engine::World::Current().Scenes().GetActiveScene();
    return scene ? scene->BuildIndex() : -1;
}

} // namespace shell

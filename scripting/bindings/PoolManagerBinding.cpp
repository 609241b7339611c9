// PoolManager: the last pool manager created, filling, taking from and returning to pools by name.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/ClassBuilder.h"
#include "scripting/PoolManager.h"
#include "scripting/bindings/UtilityBindings.h"

namespace shell {

void OpenPoolManagerBinding(engine::script::Bindings& bindings) {
    bindings.Class<PoolManager>("")
        .StaticProperty("Instance", &PoolManager::Instance)
        .Method("Init",
                [](PoolManager& pools, engine::GameObject* prefab, int size) { pools.Init(prefab, size); })
        .Method("Get", [](PoolManager& pools, engine::GameObject* prefab) { return pools.Get(prefab); })
        .Method("BackToPool", [](PoolManager& pools, std::string name, engine::Transform* tran) {
            pools.BackToPool(name, tran);
        });
}

} // namespace shell

// Object pools by name: inactive copies of a template object kept under the pool manager's own
// object, handed out active by Get and taken back by BackToPool. The pool name of a template is its
// object name (generic forms: the component type's name). Owns the pool lists (handles to the
// members, which are scene objects under its object); cleared when destroyed. Main thread.
#pragma once

#include "engine/core/Component.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace shell {

class PoolManager final : public engine::Behaviour {
    SHELL_OBJECT(PoolManager, engine::Behaviour)
public:
    // The pool manager created last (null once it is destroyed).
    static PoolManager* Instance() { return s_instance.Get(); }

    // Creates the pool when missing; unless it already holds size members, adds size new inactive
    // copies of the template, named after the pool.
    void Init(engine::GameObject* prefab, int size);
    // The first member of the template's pool, activated (the pool is filled with 5 first while it
    // is empty); null for a missing template.
    engine::GameObject* Get(engine::GameObject* prefab);
    // Puts the object under the pool manager, deactivated and renamed name, into the pool name.
    void BackToPool(const std::string& name, engine::Transform* tran);

    template <class T> void Init(T* prefab, int size) {
        if (prefab)
            InitPool(T::StaticType().name, prefab->gameObject(), size);
    }
    template <class T> T* Get(T* prefab) {
        engine::GameObject* go = prefab ? TakeFromPool(T::StaticType().name, prefab->gameObject()) : nullptr;
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T> void BackToPool(T* item) {
        if (item)
            BackToPool(T::StaticType().name, &item->transform());
    }

    // Members waiting in the pool (0 for a missing pool).
    size_t PoolSize(const std::string& name) const;

    void Awake() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return 0; }

private:
    void InitPool(const std::string& name, engine::GameObject& prefab, int size);
    engine::GameObject* TakeFromPool(const std::string& name, engine::GameObject& prefab);

    static inline engine::Handle<PoolManager> s_instance;
    std::map<std::string, std::vector<engine::Handle<engine::GameObject>>> _pool;
};

} // namespace shell

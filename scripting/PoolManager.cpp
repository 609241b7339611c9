// Pool filling, taking and returning. Members destroyed by someone else are dropped when met.
#include "scripting/PoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace shell {

// Keeps lists of waiting objects by name and refills them by copying a template. Get and Init lead
// to TakeFromPool and InitPool; a taken member leaves its list, and only BackToPool puts it there
// again. An object must come back under the name its template is looked up by, or Get will not
// find it.
SHELL_DEFINE_TYPE(PoolManager) {}

namespace {
constexpr int kRefillSize = 5;
}

void PoolManager::Awake() {
    s_instance = this;
}

void PoolManager::OnDestroy() {
    // Drops the handles only; the objects themselves are not destroyed here.
    _pool.clear();
}

void PoolManager::Init(engine::GameObject* prefab, int size) {
    if (!prefab) {
        engine::Log::Error("PoolManager.Init: the template object is missing");
        return;
    }
    InitPool(prefab->Name(), *prefab, size);
}

engine::GameObject* PoolManager::Get(engine::GameObject* prefab) {
    return prefab ? TakeFromPool(prefab->Name(), *prefab) : nullptr;
}

void PoolManager::InitPool(const std::string& name, engine::GameObject& prefab, int size) {
    auto& members = _pool[name];
    // The clamp keeps a negative size from turning into a huge size_t. Size is a threshold and not
    // a target: with 3 members waiting, size 5 adds 5 and leaves 8.
    if (members.size() >= static_cast<size_t>(std::max(size, 0)))
        return;
    for (int i = 0; i < size; ++i) {
        engine::GameObject* copy = engine::Instantiate(prefab, &transform());
        copy->SetActive(false);
        copy->SetName(name);
        members.emplace_back(copy);
    }
}

engine::GameObject* PoolManager::TakeFromPool(const std::string& name, engine::GameObject& prefab) {
    // One filling at most: copies that die at once (destroying themselves) end the search.
    auto& members = _pool[name];
    // The first pass uses what is waiting, the second the fresh copies. The members reference
    // stays valid across InitPool, as a std::map does not move its entries.
    for (int filling = 0;; ++filling) {
        while (!members.empty()) {
            engine::GameObject* member = members.front().Get();
            members.erase(members.begin());
            if (member && !member->IsDestroyPending()) {
                // The member stays parented under the manager; placing it elsewhere is up to the
                // caller.
                member->SetActive(true);
                return member;
            }
        }
        if (filling == 1)
            break;
        InitPool(name, prefab, kRefillSize);
    }
    engine::Log::Error("PoolManager.Get: the copies of '" + prefab.Name() +
                       "' do not survive their creation");
    return nullptr;
}

void PoolManager::BackToPool(const std::string& name, engine::Transform* tran) {
    if (!tran)
        return;
    tran->SetParent(&transform());
    engine::GameObject& go = tran->gameObject();
    go.SetActive(false);
    go.SetName(name);
    auto& members = _pool[name];
    engine::Handle<engine::GameObject> handle(&go);
    // An object returned twice is listed once; otherwise two Get calls could hand out the same
    // object.
    if (std::find(members.begin(), members.end(), handle) == members.end())
        members.push_back(handle);
}

size_t PoolManager::PoolSize(const std::string& name) const {
    auto it = _pool.find(name);
    return it == _pool.end() ? 0 : it->second.size();
}

} // namespace shell

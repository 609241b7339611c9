// Copying object trees: objects and components first (inactive), then reflected fields copied
// member-wise, with references into the copied tree redirected to the copies.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <functional>
#include <unordered_map>

namespace engine {

namespace {

// Duplicates an object tree in two passes. CopyTree walks the originals, creates an object with
// its components for each, and records which copy stands for which original. CopyFields then
// copies the values, which has to wait until the copies exist because a field may refer to an
// object later in the walk. Instantiate runs the two in that order and keeps the root copy
// inactive until the fields are filled in.
class TreeCopier {
public:
    // Depth first with an explicit stack (trees built by scripts can be any depth), copies made in
    // the original's order.
    GameObject* CopyTree(const GameObject& original, Scene* scene) {
        GameObject* root = nullptr;
        std::vector<std::pair<const GameObject*, Transform*>> stack{{&original, nullptr}};
        while (!stack.empty()) {
            // Taken by value, because pop_back destroys the stack entry.
            auto [source, parent] = stack.back();
            stack.pop_back();
            GameObject* copy = CopyNode(*source, parent, scene);
            root = root ? root : copy;
            const std::vector<Transform*>& children = source->transform().Children();
            // Pushed in reverse so that the first child is popped, and so created, first.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (!(*it)->gameObject().IsDestroyPending())
                    stack.emplace_back(&(*it)->gameObject(), &copy->transform());
        }
        return root;
    }

    void CopyFields() {
        for (auto& [source, target] : m_pairs) {
            const Transform* st = dynamic_cast<const Transform*>(source);
            if (st) {
                auto* tt = static_cast<Transform*>(target);
                tt->SetLocalPosition(st->LocalPosition());
                tt->SetLocalRotation(st->LocalRotation());
                tt->SetLocalScale(st->LocalScale());
            }
            source->Type().ForEachField([&](const FieldInfo& f) {
                f.copy(*target, *source);
                if (f.kind == FieldKind::Object)
                    Redirect(*static_cast<HandleBase*>(f.address(*target)));
                else if (f.kind == FieldKind::List && f.elementKind == FieldKind::Object)
                    for (size_t i = 0, n = f.listSize(*target); i < n; ++i)
                        Redirect(*static_cast<HandleBase*>(f.listElement(*target, i)));
                // Runs after Redirect, so the hook sees references that already point into the
                // copy.
                if (f.changed)
                    f.changed(*target);
            });
        }
    }

private:
    GameObject* CopyNode(const GameObject& source, Transform* parent, Scene* scene) {
        GameObject* copy = GameObject::Create(source.Name(), source.transform().Type(), scene);
        // Parenting comes before the components are added, so they join a tree whose root is
        // already inactive.
        if (parent)
            copy->transform().SetParent(parent, false);
        copy->SetActive(parent ? source.ActiveSelf() : false);
        copy->SetLayer(source.Layer());
        copy->SetTag(source.Tag());
        m_map[&source] = copy;
        for (auto& c : source.Components()) {
            if (c->IsDestroyPending())
                continue;
            // Create has already made a transform of the source's type, so only the other
            // components are added.
            Component* target =
                c.get() == &source.transform() ? &copy->transform() : copy->AddComponent(c->Type());
            if (!target)
                continue;
            target->SetEnabled(c->Enabled());
            m_map[c.get()] = target;
            m_pairs.emplace_back(c.get(), target);
        }
        return copy;
    }

    // Null handles and references to objects outside the tree are not in the map and keep their
    // value.
    void Redirect(HandleBase& h) {
        auto it = m_map.find(h.GetObject());
        if (it != m_map.end())
            h.Assign(it->second);
    }

    std::unordered_map<const Object*, Object*> m_map;
    std::vector<std::pair<Component*, Component*>> m_pairs;
};

} // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().GetScene() : World::Current().Scenes().GetActiveScene();
    TreeCopier copier;
    // The copy is built as a scene root and attached to the parent afterwards, so copying an
    // object under itself does not walk the copy too.
    GameObject* copy = copier.CopyTree(original, scene);
    copy->SetName(original.Name() + "(Clone)");
    copier.CopyFields();
    if (parent)
        copy->transform().SetParent(parent, false);
    copy->SetActive(original.ActiveSelf());
    return copy;
}

} // namespace engine

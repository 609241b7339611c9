// "Prefab": the asset file is one object tree (engine/core/ObjectTree.h: a single root node, its
// components by registered type name, references inside the prefab by path and to assets by name
// through the importer's resolver). It is built once as a template under PrefabTemplates' holder and
// handed out as its root GameObject, which callers copy with Instantiate.
#include "engine/bundle/AssetTypeImporters.h"
#include "engine/bundle/PrefabTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/io/JsonText.h"

#include <nlohmann/json.hpp>

namespace engine::bundle {
namespace {

using nlohmann::json;

// The first component type of the tree that cannot be added by name, checked before anything is
// built so the reason reads "unknown component type 'X'" (shapes it does not understand are left
// to the tree builder, which reports them).
// Depth first with an explicit stack, like the tree builder.
bool CheckComponentTypes(const json& root, std::string& error) {
    std::vector<std::pair<const json*, std::string>> stack{{&root, ""}};
    while (!stack.empty()) {
        auto [node, path] = std::move(stack.back());
        stack.pop_back();
        if (!node->is_object())
            continue;
        auto name = node->find("name");
        std::string own = name != node->end() && name->is_string() ? name->get<std::string>() : "GameObject";
        std::string where = path.empty() ? own : path + "/" + own;
        if (auto components = node->find("components"); components != node->end() && components->is_array())
            for (const json& component : *components) {
                auto type = component.is_object() ? component.find("type") : component.end();
                if (type == component.end() || !type->is_string())
                    continue;
                const TypeInfo* info = TypeRegistry::Find(type->get_ref<const std::string&>());
                if (!info || !info->createComponent) {
                    error = "unknown component type '" + PrintableText(type->get_ref<const std::string&>()) +
                            "' (on '" + PrintableText(where) + "')";
                    return false;
                }
            }
        if (auto children = node->find("children"); children != node->end() && children->is_array())
            for (auto child = children->rbegin(); child != children->rend(); ++child)
                stack.emplace_back(&*child, where);
    }
    return true;
}

class PrefabImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return GameObject::StaticType(); }

    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) override {
        std::string_view text(reinterpret_cast<const char*>(context.bytes.data()), context.bytes.size());
        json doc = ParseJson(text, error);
        if (doc.is_discarded() || !doc.is_object()) {
            error = doc.is_discarded() ? "the prefab is not valid JSON: " + error
                                       : "the prefab is not a JSON object";
            return nullptr;
        }
        if (doc.contains("objects")) {
            error = "a prefab is one root object, not a scene's list of objects";
            return nullptr;
        }
        if (!CheckComponentTypes(doc, error))
            return nullptr;
        World& world = World::Current();
        ObjectTreeOptions options;
        options.parent = &world.Service<PrefabTemplates>().Holder();
        options.assets = context.assets;
        std::vector<GameObject*> roots = BuildObjectTree(text, options, error);
        if (roots.empty())
            return nullptr;
        // The world gives the tree's root back to the importer's caller, which adopts it again.
        return world.Release(roots.front());
    }
};

} // namespace

std::unique_ptr<AssetImporter> MakePrefabImporter() {
    return std::make_unique<PrefabImporter>();
}

} // namespace engine::bundle

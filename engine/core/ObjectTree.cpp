// Object-tree JSON: two passes (create every object and component inactive, then assign fields
// and resolve references), then the roots wake up.
#include "engine/core/ObjectTree.h"

#include "engine/core/Component.h"
#include "engine/core/FieldAccess.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <map>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

struct TreeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PendingField {
    Object* target;
    const FieldInfo* field;
    const json* value;
    std::string where;
};

class TreeBuilder {
public:
    TreeBuilder(const ObjectTreeOptions& options) : m_options(options) {}

    GameObject* BuildRoot(const json& node, Scene* scene) {
        m_paths.clear();
        GameObject* root = BuildNode(node, nullptr, scene, "");
        AssignFields();
        return root;
    }

    void Wake(Transform* parent) {
        for (size_t i = 0; i < m_roots.size(); ++i) {
            if (parent)
                m_roots[i]->transform().SetParent(parent, false);
            m_roots[i]->SetActive(m_rootDesiredActive[i]);
        }
    }

    void DestroyAll() {
        for (GameObject* root : m_roots)
            if (HandleBase(root).IsAlive())
                World::Current().DestroyImmediate(root);
        m_roots.clear();
    }

    std::vector<GameObject*> Roots() const { return m_roots; }

private:
    static Vector4 ReadVector(const json& v, int n, const std::string& where) {
        Vector4 out;
        if (v.is_array()) {
            if (static_cast<int>(v.size()) != n)
                throw TreeError(where + ": expected " + std::to_string(n) + " numbers");
            for (int i = 0; i < n; ++i) {
                if (!v[i].is_number())
                    throw TreeError(where + ": expected a number");
                out[i] = v[i].get<float>();
            }
            return out;
        }
        if (v.is_object()) {
            static const char* keys[] = {"x", "y", "z", "w"};
            for (int i = 0; i < n; ++i)
                out[i] = v.value(keys[i], 0.0f);
            return out;
        }
        throw TreeError(where + ": expected an array of " + std::to_string(n) + " numbers");
    }

    static Color ReadColor(const json& v, const std::string& where) {
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                unsigned long bits = std::stoul(s.substr(1), nullptr, 16);
                if (s.size() == 7)
                    bits = (bits << 8) | 0xff;
                return Color32(uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits));
            }
            throw TreeError(where + ": bad colour '" + s + "'");
        }
        if (v.is_array() && v.size() == 3) {
            Vector4 c = ReadVector(json::array({v[0], v[1], v[2], 1.0}), 4, where);
            return {c.x, c.y, c.z, c.w};
        }
        Vector4 c = ReadVector(v, 4, where);
        return {c.x, c.y, c.z, c.w};
    }

    static Quaternion ReadRotation(const json& v, const std::string& where) {
        if (v.is_array() && v.size() == 4) {
            Vector4 q = ReadVector(v, 4, where);
            return Quaternion(q.x, q.y, q.z, q.w).Normalized();
        }
        Vector4 e = ReadVector(v, 3, where);
        return Quaternion::Euler(e.x, e.y, e.z);
    }

    Object* ResolveReference(const json& v, const TypeInfo& type, const std::string& where) {
        if (v.is_null())
            return nullptr;
        if (!v.is_object())
            throw TreeError(where + ": expected a reference object");
        if (v.contains("asset")) {
            std::string name = v["asset"].get<std::string>();
            Object* asset = m_options.assets ? m_options.assets(name, type) : nullptr;
            if (!asset)
                throw TreeError(where + ": unknown asset '" + name + "' of type " + type.name);
            if (!asset->IsA(type))
                throw TreeError(where + ": asset '" + name + "' is not a " + type.name);
            return asset;
        }
        if (!v.contains("ref"))
            throw TreeError(where + ": a reference needs \"ref\" or \"asset\"");
        std::string path = v["ref"].get<std::string>();
        auto it = m_paths.find(path);
        if (it == m_paths.end())
            throw TreeError(where + ": no object at path '" + path + "'");
        GameObject* go = it->second;
        if (GameObject::StaticType().IsA(type))
            return go;
        const TypeInfo* want = &type;
        if (v.contains("component")) {
            want = TypeRegistry::Find(v["component"].get<std::string>());
            if (!want)
                throw TreeError(where + ": unknown component type " + v["component"].get<std::string>());
        }
        Component* c = go->GetComponent(*want);
        if (!c || !c->IsA(type))
            throw TreeError(where + ": object '" + path + "' has no " + want->name);
        return c;
    }

    void StoreValue(const FieldInfo& f, FieldKind kind, void* p, const json& v, const std::string& where) {
        switch (kind) {
        case FieldKind::Bool:
            if (!v.is_boolean())
                throw TreeError(where + ": expected true or false");
            *static_cast<bool*>(p) = v.get<bool>();
            break;
        case FieldKind::Int:
            if (!v.is_number_integer())
                throw TreeError(where + ": expected an integer");
            WriteIntField(f, p, v.get<int64_t>());
            break;
        case FieldKind::Float:
            if (!v.is_number())
                throw TreeError(where + ": expected a number");
            WriteFloatField(f, p, v.get<double>());
            break;
        case FieldKind::String:
            if (!v.is_string())
                throw TreeError(where + ": expected a string");
            *static_cast<std::string*>(p) = v.get<std::string>();
            break;
        case FieldKind::Vector2: {
            Vector4 r = ReadVector(v, 2, where);
            *static_cast<Vector2*>(p) = {r.x, r.y};
            break;
        }
        case FieldKind::Vector3:
            *static_cast<Vector3*>(p) = Vector3(ReadVector(v, 3, where));
            break;
        case FieldKind::Vector4:
            *static_cast<Vector4*>(p) = ReadVector(v, 4, where);
            break;
        case FieldKind::Color:
            *static_cast<Color*>(p) = ReadColor(v, where);
            break;
        case FieldKind::Rect: {
            Vector4 r = ReadVector(v, 4, where);
            *static_cast<Rect*>(p) = {r.x, r.y, r.z, r.w};
            break;
        }
        case FieldKind::Quaternion:
            *static_cast<Quaternion*>(p) = ReadRotation(v, where);
            break;
        case FieldKind::Object:
            static_cast<HandleBase*>(p)->Assign(ResolveReference(v, *f.ObjectType(), where));
            break;
        case FieldKind::List:
            throw TreeError(where + ": nested lists are not supported");
        }
    }

    void StoreField(Object& target, const FieldInfo& f, const json& v, const std::string& where) {
        if (f.kind == FieldKind::List) {
            if (!v.is_array())
                throw TreeError(where + ": expected an array");
            f.listResize(target, v.size());
            for (size_t i = 0; i < v.size(); ++i)
                StoreValue(f, f.elementKind, f.listElement(target, i), v[i],
                           where + "[" + std::to_string(i) + "]");
        } else {
            StoreValue(f, f.kind, f.address(target), v, where);
        }
        if (f.changed)
            f.changed(target);
    }

    // The value must outlive the build: it points into the parsed document.
    void QueueField(Object& target, const std::string& name, const json& value, const std::string& where) {
        const FieldInfo* f = target.Type().FindField(name);
        if (!f)
            throw TreeError(where + ": " + target.Type().name + " has no field '" + name + "'");
        m_pending.push_back({&target, f, &value, where + "." + name});
    }

    void QueueFields(Object& target, const json& fields, const std::string& where) {
        if (!fields.is_object())
            throw TreeError(where + ": \"fields\" must be an object");
        for (auto it = fields.begin(); it != fields.end(); ++it)
            QueueField(target, it.key(), it.value(), where);
    }

    GameObject* BuildNode(const json& node, Transform* parent, Scene* scene, const std::string& path) {
        if (!node.is_object())
            throw TreeError("object at '" + path + "' is not a JSON object");
        std::string name = node.value("name", std::string("GameObject"));
        const TypeInfo* transformType = &Transform::StaticType();
        const json* transformNode = node.contains("transform") ? &node["transform"] : nullptr;
        if (transformNode && transformNode->contains("type")) {
            transformType = TypeRegistry::Find((*transformNode)["type"].get<std::string>());
            if (!transformType || !transformType->IsA(Transform::StaticType()))
                throw TreeError("'" + path + "': unknown transform type " + (*transformNode)["type"].dump());
        }
        GameObject* go = GameObject::Create(name, *transformType, scene);
        if (parent) {
            go->transform().SetParent(parent, false);
            go->SetActive(node.value("active", true));
        } else {
            go->SetActive(false); // wakes after the whole tree is built
            m_roots.push_back(go);
            m_rootDesiredActive.push_back(node.value("active", true));
        }
        m_paths[path] = go;
        go->SetLayer(node.value("layer", 0));
        go->SetTag(node.value("tag", std::string("Untagged")));
        std::string where = path.empty() ? name : path;
        if (transformNode) {
            Transform& t = go->transform();
            for (auto it = transformNode->begin(); it != transformNode->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type")
                    continue;
                if (key == "position")
                    t.SetLocalPosition(Vector3(ReadVector(*it, 3, where + ".position")));
                else if (key == "rotation")
                    t.SetLocalRotation(ReadRotation(*it, where + ".rotation"));
                else if (key == "scale")
                    t.SetLocalScale(Vector3(ReadVector(*it, 3, where + ".scale")));
                else
                    QueueField(t, key, *it, where + ".transform");
            }
        }
        if (node.contains("components")) {
            for (const json& cnode : node["components"]) {
                std::string typeName = cnode.value("type", std::string());
                const TypeInfo* type = TypeRegistry::Find(typeName);
                if (!type || !type->createComponent)
                    throw TreeError("'" + where + "': unknown component type '" + typeName + "'");
                Component* c = go->AddComponent(*type);
                if (!c)
                    throw TreeError("'" + where + "': could not add component '" + typeName + "'");
                c->SetEnabled(cnode.value("enabled", true));
                if (cnode.contains("fields"))
                    QueueFields(*c, cnode["fields"], where + "/" + typeName);
            }
        }
        if (node.contains("children")) {
            for (const json& child : node["children"]) {
                std::string childName =
                    child.is_object() ? child.value("name", std::string("GameObject")) : "";
                std::string childPath = path.empty() ? childName : path + "/" + childName;
                BuildNode(child, &go->transform(), scene, childPath);
            }
        }
        return go;
    }

    void AssignFields() {
        for (PendingField& p : m_pending)
            StoreField(*p.target, *p.field, *p.value, p.where);
        m_pending.clear();
    }

    const ObjectTreeOptions& m_options;
    std::map<std::string, GameObject*> m_paths;
    std::vector<PendingField> m_pending;
    std::vector<GameObject*> m_roots;
    std::vector<bool> m_rootDesiredActive;
};

} // namespace

std::vector<GameObject*> BuildObjectTree(std::string_view text, const ObjectTreeOptions& options,
                                         std::string& error) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return {};
    }
    Scene* scene = options.scene;
    if (options.parent)
        scene = options.parent->gameObject().GetScene();
    if (!scene)
        scene = World::Current().Scenes().GetActiveScene();
    TreeBuilder builder(options);
    try {
        if (doc.is_object() && doc.contains("objects")) {
            if (!doc["objects"].is_array())
                throw TreeError("\"objects\" must be an array");
            for (const json& node : doc["objects"])
                builder.BuildRoot(node, scene);
        } else {
            builder.BuildRoot(doc, scene);
        }
    } catch (const std::exception& e) { // TreeError, and JSON type errors from malformed documents
        builder.DestroyAll();
        error = e.what();
        return {};
    }
    builder.Wake(options.parent);
    return builder.Roots();
}

} // namespace engine

// Object-tree JSON: two passes (create every object and component inactive, then assign fields
// and resolve references), then the roots wake up.
#include "engine/core/ObjectTree.h"

#include "engine/core/Component.h"
#include "engine/core/FieldAccess.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/JsonText.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

// Thrown from the checks below to abandon the build at once. It never leaves BuildObjectTree,
// which destroys the roots made so far and hands the message back through its error argument.
struct TreeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One field assignment put off until the tree exists. Target and value are raw pointers, so
// between the two passes no queued object may be destroyed and the parsed document may be neither
// moved nor changed. The where text is fixed at queue time, because the position in the document
// is no longer known when the value is stored.
struct PendingField {
    Object* target;
    const FieldInfo* field;
    const json* value;
    std::string where;
};

// Builds one or more roots from a parsed document. Call BuildRoot once per root, then either Wake
// to activate them all or DestroyAll to undo them; until then the roots stay inactive.
class TreeBuilder {
public:
    TreeBuilder(const ObjectTreeOptions& options) : m_options(options) {}

    // Paths are cleared first, so a "ref" can reach only objects of its own root and two roots may
    // use the same child names. Fields are stored once the whole root exists, which lets a
    // reference point at an object that comes later in the document.
    GameObject* BuildRoot(const json& node, Scene* scene) {
        m_paths.clear();
        GameObject* root = BuildNode(node, scene);
        AssignFields();
        return root;
    }

    // Runs after all roots are built, so code that wakes in the first root finds the others
    // already complete. The parent is set before activation so that waking objects see their final
    // place in the hierarchy. A root whose node says "active": false stays inactive.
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
    // Reads the first n components of a vector. The array form must have exactly n numbers, while
    // the object form may leave some out: with n = 3, {"y": 2} gives (0, 2, 0). The zero default
    // applies to scales too, so an omitted axis there becomes 0 and not 1.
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
            for (int i = 0; i < n; ++i) {
                auto it = v.find(keys[i]);
                if (it != v.end() && !it->is_number())
                    throw TreeError(where + "." + keys[i] + ": expected a number");
                out[i] = it != v.end() ? it->get<float>() : 0.0f;
            }
            return out;
        }
        throw TreeError(where + ": expected an array of " + std::to_string(n) + " numbers");
    }

    static Color ReadColor(const json& v, const std::string& where) {
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            uint32_t bits = 0;
            bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#';
            if (hex) {
                // from_chars stops at the first character that is not a digit and still reports
                // success, so the end position is compared too. In "#12G456" it stops at the G and
                // the string is refused.
                auto [end, failure] = std::from_chars(s.data() + 1, s.data() + s.size(), bits, 16);
                hex = failure == std::errc() && end == s.data() + s.size();
            }
            if (hex) {
                // Six digits carry no alpha, so they are shifted up and an opaque one is added:
                // "#FF8000" parses to 0xFF8000 and becomes 0xFF8000FF, that is 255, 128, 0, 255.
                // Eight digits already have this layout.
                if (s.size() == 7)
                    bits = (bits << 8) | 0xff;
                return Color32(uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits));
            }
            throw TreeError(where + ": bad colour '" + PrintableText(s, 32) +
                            "' (expected \"#RRGGBB\" or \"#RRGGBBAA\" in hexadecimal digits)");
        }
        if (v.is_array() && v.size() == 3) {
            // A three-number array gets alpha 1 appended, so [1, 0.5, 0] is read as [1, 0.5, 0, 1]
            // and goes through the same number checks.
            Vector4 c = ReadVector(json::array({v[0], v[1], v[2], 1.0}), 4, where);
            return {c.x, c.y, c.z, c.w};
        }
        Vector4 c = ReadVector(v, 4, where);
        return {c.x, c.y, c.z, c.w};
    }

    // Only an array of four is taken as a quaternion, normalized because hand-written values are
    // rarely of unit length. Any other shape is read as three Euler angles, including an object,
    // of which just x, y and z are used.
    static Quaternion ReadRotation(const json& v, const std::string& where) {
        if (v.is_array() && v.size() == 4) {
            Vector4 q = ReadVector(v, 4, where);
            return Quaternion(q.x, q.y, q.z, q.w).Normalized();
        }
        Vector4 e = ReadVector(v, 3, where);
        return Quaternion::Euler(e.x, e.y, e.z);
    }

    // Turns null, {"asset": name} or {"ref": path, "component": type} into an object that is a
    // kind of the field's type. If both "asset" and "ref" are present, "asset" wins. The type
    // check matters because the handle stores the object untyped and later casts it without
    // checking.
    Object* ResolveReference(const json& v, const TypeInfo& type, const std::string& where) {
        if (v.is_null())
            return nullptr;
        if (!v.is_object())
            throw TreeError(where + ": expected a reference object");
        if (v.contains("asset")) {
            std::string name = Member(v, "asset", std::string(), where);
            Object* asset = m_options.assets ? m_options.assets(name, type) : nullptr;
            if (!asset)
                throw TreeError(where + ": unknown asset '" + PrintableText(name) + "' of type " + type.name);
            if (!asset->IsA(type))
                throw TreeError(where + ": asset '" + name + "' is not a " + type.name);
            return asset;
        }
        if (!v.contains("ref"))
            throw TreeError(where + ": a reference needs \"ref\" or \"asset\"");
        // Paths start below the root and leave its name out: the root itself is "", its child
        // "Wheel" is "Wheel", and a "Bolt" under that is "Wheel/Bolt".
        std::string path = Member(v, "ref", std::string(), where);
        auto it = m_paths.find(path);
        if (it == m_paths.end())
            throw TreeError(where + ": no object at path '" + PrintableText(path) + "'");
        GameObject* go = it->second;
        // True when the field holds a GameObject or one of its base types such as Object; the
        // object itself is then the answer and a "component" member is not looked at.
        if (GameObject::StaticType().IsA(type))
            return go;
        // Without "component" the field's own type is searched for. Naming one narrows the search,
        // but what is found must still fit the field, hence the second test after GetComponent.
        const TypeInfo* want = &type;
        if (v.contains("component")) {
            std::string component = Member(v, "component", std::string(), where);
            want = TypeRegistry::Find(component);
            if (!want)
                throw TreeError(where + ": unknown component type '" + PrintableText(component) + "'");
        }
        Component* c = go->GetComponent(*want);
        if (!c || !c->IsA(type))
            throw TreeError(where + ": object '" + path + "' has no " + want->name);
        return c;
    }

    // Writes one value of the given kind to p. The kind is passed apart from the field because a
    // list stores elements of its elementKind, while the field still supplies the object type for
    // references. The casts trust that p really points at storage of that kind.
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
            // Resize before taking element addresses, since growing a list can move its storage.
            // The list ends up with exactly the document's length, and an empty array empties it.
            f.listResize(target, v.size());
            for (size_t i = 0; i < v.size(); ++i)
                StoreValue(f, f.elementKind, f.listElement(target, i), v[i],
                           where + "[" + std::to_string(i) + "]");
        } else {
            StoreValue(f, f.kind, f.address(target), v, where);
        }
        // The callback runs once per field, after the last list element is in place, so it never
        // sees a half-filled list. If a value is refused, the exception skips it.
        if (f.changed)
            f.changed(target);
    }

    // The value must outlive the build: it points into the parsed document.
    void QueueField(Object& target, const std::string& name, const json& value, const std::string& where) {
        // The name is looked up while queueing, so an unknown field fails the build before any
        // queued field of this root is stored.
        const FieldInfo* f = target.Type().FindField(name);
        if (!f)
            throw TreeError(where + ": " + target.Type().name + " has no field '" + name + "'");
        m_pending.push_back({&target, f, &value, where + "." + name});
    }

    void QueueFields(Object& target, const json& fields, const std::string& where) {
        if (!fields.is_object())
            throw TreeError(where + ": \"fields\" must be an object");
        // The JSON library keeps object members sorted by key, so fields are queued, and later
        // assigned, in alphabetical order and not as written. Fields must not rely on their order
        // in the document.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            QueueField(target, it.key(), it.value(), where);
    }

    // Members read with their shape checked, so a wrong one names its place.
    template <class T>
    static T Member(const json& node, const char* key, T fallback, const std::string& where) {
        auto it = node.find(key);
        if (it == node.end())
            return fallback;
        // An absent member gives the fallback, but one that is present with the wrong type is an
        // error, and that includes null. Integers must also fit in 32 bits, so 2147483648 is
        // refused and not cut down.
        bool fits;
        if constexpr (std::is_same_v<T, bool>)
            fits = it->is_boolean();
        else if constexpr (std::is_same_v<T, int>)
            fits =
                it->is_number_integer() && it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
        else
            fits = it->is_string();
        if (!fits)
            throw TreeError("'" + where + "': \"" + key + "\" must be " +
                            (std::is_same_v<T, bool>  ? "true or false"
                             : std::is_same_v<T, int> ? "an integer"
                                                      : "a string") +
                            ", not " + JsonPreview(*it));
        return it->get<T>();
    }

    // Returns null only when the member is absent. The pointer leads into the document, which the
    // queued fields need to stay valid.
    static const json* ListMember(const json& node, const char* key, const std::string& where) {
        auto it = node.find(key);
        if (it == node.end())
            return nullptr;
        if (!it->is_array())
            throw TreeError("'" + where + "': \"" + key + "\" must be an array");
        return &*it;
    }

    struct PendingNode {
        const json* node;
        Transform* parent;
        std::string path;
    };

    // Depth first with an explicit stack (a tree may be as deep as its document allows), creating
    // objects in document order.
    GameObject* BuildNode(const json& rootNode, Scene* scene) {
        GameObject* root = nullptr;
        std::vector<PendingNode> stack{{&rootNode, nullptr, ""}};
        while (!stack.empty()) {
            // Moved out before the pop, because popping destroys the entry and the pushes below
            // may reallocate the stack.
            PendingNode pending = std::move(stack.back());
            stack.pop_back();
            GameObject* go = BuildOne(*pending.node, pending.parent, scene, pending.path);
            root = root ? root : go;
            // Children are pushed last to first so that the first is popped next. For A with
            // children B and C, and D under B, the order of creation is A, B, D, C.
            if (const json* children = ListMember(*pending.node, "children", go->Name()))
                for (auto it = children->rbegin(); it != children->rend(); ++it) {
                    // A child that is not an object gets an empty name here just to form its path;
                    // BuildOne rejects it when it is popped.
                    std::string childName = it->is_object()
                                                ? Member(*it, "name", std::string("GameObject"), pending.path)
                                                : std::string();
                    std::string childPath = pending.path.empty() ? childName : pending.path + "/" + childName;
                    stack.push_back({&*it, &go->transform(), std::move(childPath)});
                }
        }
        return root;
    }

    // Creates one object with its components. The order matters: the object is under its inactive
    // root before components are added, so they do not wake while their fields are still unset.
    GameObject* BuildOne(const json& node, Transform* parent, Scene* scene, const std::string& path) {
        if (!node.is_object())
            throw TreeError("object at '" + path + "' is not a JSON object");
        std::string name = Member(node, "name", std::string("GameObject"), path);
        // The root's path is empty, so messages use its name instead.
        std::string where = path.empty() ? name : path;
        const TypeInfo* transformType = &Transform::StaticType();
        auto transformNode = node.find("transform");
        if (transformNode != node.end() && !transformNode->is_object())
            throw TreeError("'" + where + "': \"transform\" must be an object");
        const json* transform = transformNode != node.end() ? &*transformNode : nullptr;
        if (transform && transform->contains("type")) {
            std::string typeName = Member(*transform, "type", std::string(), where);
            transformType = TypeRegistry::Find(typeName);
            if (!transformType || !transformType->IsA(Transform::StaticType()))
                throw TreeError("'" + where + "': unknown transform type '" + PrintableText(typeName) + "'");
        }
        bool active = Member(node, "active", true, where);
        GameObject* go = GameObject::Create(name, *transformType, scene);
        if (parent) {
            go->transform().SetParent(parent, false);
            go->SetActive(active);
        } else {
            go->SetActive(false); // wakes after the whole tree is built
            // Recorded before the remaining members are read, so that an error in any of them
            // still lets DestroyAll find this root. The two vectors are filled together and share
            // an index.
            m_roots.push_back(go);
            m_rootDesiredActive.push_back(active);
        }
        // Siblings with the same name share a path, and the one created last takes the entry.
        m_paths[path] = go;
        go->SetLayer(Member(node, "layer", 0, where));
        go->SetTag(Member(node, "tag", std::string("Untagged"), where));
        if (transform)
            ReadTransform(go->transform(), *transform, where);
        if (const json* components = ListMember(node, "components", where))
            for (const json& cnode : *components)
                AddComponentNode(*go, cnode, where);
        return go;
    }

    // Position, rotation and scale are set at once since they refer to nothing else. Other keys
    // are treated as fields of the actual transform type and wait for the second pass.
    void ReadTransform(Transform& t, const json& transformNode, const std::string& where) {
        for (auto it = transformNode.begin(); it != transformNode.end(); ++it) {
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

    void AddComponentNode(GameObject& go, const json& cnode, const std::string& where) {
        if (!cnode.is_object())
            throw TreeError("'" + where + "': a component must be a JSON object");
        std::string typeName = Member(cnode, "type", std::string(), where);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        // A type that is registered but has no createComponent cannot be made from a document and
        // is reported like an unknown one.
        if (!type || !type->createComponent)
            throw TreeError("'" + where + "': unknown component type '" + PrintableText(typeName) + "'");
        Component* c = go.AddComponent(*type);
        if (!c)
            throw TreeError("'" + where + "': could not add component '" + typeName + "'");
        c->SetEnabled(Member(cnode, "enabled", true, where + "/" + typeName));
        if (cnode.contains("fields"))
            QueueFields(*c, cnode["fields"], where + "/" + typeName);
    }

    void AssignFields() {
        for (PendingField& p : m_pending)
            StoreField(*p.target, *p.field, *p.value, p.where);
        m_pending.clear();
    }

    // Held by reference, so the options must outlive the builder.
    const ObjectTreeOptions& m_options;
    std::map<std::string, GameObject*> m_paths;
    std::vector<PendingField> m_pending;
    std::vector<GameObject*> m_roots;
    std::vector<bool> m_rootDesiredActive;
};

} // namespace

std::vector<GameObject*> BuildObjectTree(std::string_view text, const ObjectTreeOptions& options,
                                         std::string& error) {
    // Declared before the builder and left untouched until the end, since queued fields point into
    // it.
    json doc = ParseJson(text, error);
    if (doc.is_discarded()) {
        error = "not valid JSON: " + error;
        return {};
    }
    Scene* scene = options.scene;
    // A parent's scene overrides the one in the options, keeping the new objects in the same scene
    // as the object they will hang under. The active scene is used only when neither gives one.
    if (options.parent)
        scene = options.parent->gameObject().GetScene();
    if (!scene)
        scene = World::Current().Scenes().GetActiveScene();
    TreeBuilder builder(options);
    try {
        // Either {"objects": [...]} with several roots or a single root node is accepted. A bare
        // top-level array falls to the second case and fails as not being an object.
        if (doc.is_object() && doc.contains("objects")) {
            if (!doc["objects"].is_array())
                throw TreeError("\"objects\" must be an array");
            for (const json& node : doc["objects"])
                builder.BuildRoot(node, scene);
        } else {
            builder.BuildRoot(doc, scene);
        }
    } catch (const std::exception& e) { // TreeError, and JSON type errors from malformed documents
        // The build is all or nothing: if the third root fails, the first two are destroyed as
        // well.
        builder.DestroyAll();
        error = e.what();
        return {};
    }
    // An Awake may destroy its own object (a second singleton does): only the roots still alive
    // afterwards are returned.
    const std::vector<GameObject*> made = builder.Roots();
    // The handles are made before waking because making one reads the object, which must still be
    // alive. Afterwards they read null for roots that are gone, where the raw pointers would
    // dangle.
    const std::vector<HandleBase> built(made.begin(), made.end());
    builder.Wake(options.parent);
    std::vector<GameObject*> roots;
    for (const HandleBase& root : built)
        if (Object* alive = root.GetObject())
            roots.push_back(static_cast<GameObject*>(alive));
    return roots;
}

} // namespace engine

// Object trees: scene objects built from JSON (scenes and prefabs share the format) and copies of
// existing trees (Instantiate). Main thread only.
//
// A node: {"name": "Player", "active": true, "layer": 0, "tag": "Untagged",
//          "transform": {"type": "Transform", "position": [x,y,z], "rotation": [ex,ey,ez] (degrees)
//                        or [x,y,z,w], "scale": [x,y,z], ...reflected fields of the transform type},
//          "components": [{"type": "SpriteRenderer", "enabled": true, "fields": {...}}],
//          "children": [nodes]}
// A document is one node (a prefab) or {"objects": [nodes]} (a scene).
// Field values: numbers, booleans, strings; vectors, colours, rects as arrays (a colour may also be
// "#RRGGBB" or "#RRGGBBAA"); lists as arrays; references as {"ref": "Child/Path"} (from the root of
// the tree; "" is the root; "component": "Type" picks a component there), {"asset": "name"} (through
// the asset resolver), or null.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Object;
class Scene;
class Transform;
struct TypeInfo;

// (asset name, expected type) -> the asset, or null when unknown.
using AssetResolver = std::function<Object*(const std::string& name, const TypeInfo& type)>;

struct ObjectTreeOptions {
    Scene* scene = nullptr;      // default: the active scene (ignored when parent is set)
    Transform* parent = nullptr; // the roots become its children (keeping their local pose)
    AssetResolver assets;
};

// Builds the tree. All objects exist and all fields are set before any Awake runs. On error (bad
// JSON, unknown component type, bad field value, unresolved reference) nothing stays built, the
// result is empty and error says what failed. The result holds the roots still alive after the
// Awakes (an Awake may destroy its own object).
std::vector<GameObject*> BuildObjectTree(std::string_view json, const ObjectTreeOptions& options,
                                         std::string& error);

// Copies a tree: same names (the root's with "(Clone)" appended), components and reflected fields; references
// into the copied tree point at the copies. The copy is placed under parent (local pose kept) or as a root of
// the active scene, and wakes as its original's flag says.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

} // namespace engine

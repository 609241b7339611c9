// The root of every engine object (scene objects, components, textures, materials, meshes, clips,
// bundles) and the handles that refer to them. A handle reads null once its object is destroyed; it
// never dangles. Objects live on the main thread; handles may be copied anywhere but read there.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

struct TypeInfo;
class Object;

namespace detail {
// Shared between an object and every handle to it; cleared when the object dies.
struct Anchor {
    Object* object = nullptr;
    int instanceId = 0;
};
} // namespace detail

// Thrown when code uses a destroyed (or never assigned) object through a handle.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return m_anchor->instanceId; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    static const TypeInfo& StaticType();
    virtual const TypeInfo& Type() const { return StaticType(); }
    bool IsA(const TypeInfo& type) const;

    // True once Destroy was called (the object still lives until the end of the frame).
    bool IsDestroyPending() const { return m_destroyPending; }

    const std::shared_ptr<detail::Anchor>& Anchor() const { return m_anchor; }

protected:
    // Called by the world just before the object is deleted; gives subclasses the chance to release
    // what they hold while the rest of the world is still intact.
    virtual void OnObjectDestroy() {}

private:
    friend class World;
    std::shared_ptr<detail::Anchor> m_anchor;
    std::string m_name;
    bool m_destroyPending = false;
};

// Type-erased part of a handle: identity and liveness.
class HandleBase {
public:
    HandleBase() = default;
    HandleBase(std::nullptr_t) {}
    explicit HandleBase(const Object* object) : m_anchor(object ? object->Anchor() : nullptr) {}

    Object* GetObject() const { return m_anchor ? m_anchor->object : nullptr; }
    bool IsAlive() const { return GetObject() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    // The id of the object this handle was made for (kept after its destruction; 0 for none).
    int InstanceId() const { return m_anchor ? m_anchor->instanceId : 0; }
    // True when the handle was made for some object, alive or not.
    bool WasAssigned() const { return m_anchor != nullptr; }
    // Points the handle at another object (or none); callers check the type (reflection, bindings).
    void Assign(const Object* object) { m_anchor = object ? object->Anchor() : nullptr; }

    // Handles compare by identity; a dead handle equals null, as script authors expect.
    friend bool operator==(const HandleBase& a, const HandleBase& b) {
        return a.GetObject() == b.GetObject();
    }
    friend bool operator==(const HandleBase& a, std::nullptr_t) { return !a.IsAlive(); }

protected:
    std::shared_ptr<detail::Anchor> m_anchor;
};

template <class T> class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : HandleBase(object) {}
    template <class U>
    requires std::is_base_of_v<T, U> Handle(const Handle<U>& other) : HandleBase(other) {}

    // Null for a destroyed object.
    T* Get() const { return static_cast<T*>(GetObject()); }
    // Checked access: a destroyed or empty handle raises MissingReferenceError.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        T* p = Get();
        if (!p)
            ThrowMissing();
        return *p;
    }

private:
    [[noreturn]] void ThrowMissing() const {
        throw MissingReferenceError(WasAssigned()
                                        ? "The object of type '" + TypeName() +
                                              "' has been destroyed but you are still trying to access it."
                                        : "The variable of type '" + TypeName() + "' has not been assigned.");
    }
    static std::string TypeName();
};

} // namespace engine

#include "engine/core/TypeInfo.h"

template <class T> std::string engine::Handle<T>::TypeName() {
    return T::StaticType().name;
}

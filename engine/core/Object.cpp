// Object identity: ids come from the current world (or a process counter without one), and the
// anchor shared with handles is cleared when the object dies.
#include "engine/core/Object.h"

#include "engine/core/World.h"

namespace engine {

static int NextId() {
    if (World* w = World::CurrentOrNull())
        return w->NextInstanceId();
    static int fallback = 1 << 30;
    return ++fallback;
}

Object::Object() : m_anchor(std::make_shared<detail::Anchor>()) {
    m_anchor->object = this;
    m_anchor->instanceId = NextId();
}

Object::~Object() {
    m_anchor->object = nullptr;
}

bool Object::IsA(const TypeInfo& type) const {
    return Type().IsA(type);
}

const TypeInfo& Object::StaticType() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        auto* t = new TypeInfo;
        t->name = "Object";
        TypeRegistry::Add(*t);
        return *t;
    }();
    return info;
}

} // namespace engine

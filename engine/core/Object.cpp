// Object identity: ids come from one process-wide counter, so they stay unique when objects of
// several worlds meet (an asset loaded for one world while another is current), and the anchor
// shared with handles is cleared when the object dies.
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

static int NextId() {
    static std::atomic<int> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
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

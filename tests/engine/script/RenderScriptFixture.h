// Fixture of the render and input binding tests: the script fixture with the render and input
// bindings installed too, a 64 x 64 screen, and helpers that hand engine objects to scripts as
// globals and read them back.
#pragma once

#include "engine/device/Device.h"
#include "engine/script/Bindings.h"
#include "engine/script/Marshal.h"
#include "engine/script/bindings/InputBindings.h"
#include "engine/script/bindings/RenderBindings.h"
#include "tests/engine/script/ScriptFixture.h"

#include <lua.hpp>
#include <memory>

namespace scripttest {

inline const std::shared_ptr<const engine::script::Bindings>& RenderAndInputBindings() {
    static const std::shared_ptr<const engine::script::Bindings> bindings = [] {
        auto b = std::make_shared<engine::script::Bindings>();
        engine::script::OpenRenderBindings(*b);
        engine::script::OpenInputBindings(*b);
        return std::shared_ptr<const engine::script::Bindings>(std::move(b));
    }();
    return bindings;
}

class RenderScriptTest : public ScriptTest {
protected:
    RenderScriptTest() {
        engine::Device::SetScreenSize(64, 64);
        EXPECT_TRUE(lua.Install(RenderAndInputBindings()).LogIfError());
    }

    void SetGlobal(const char* name, const engine::Object* object) {
        engine::script::PushObject(lua.L(), object);
        lua_setglobal(lua.L(), name);
    }
    // The object held by a global, or null (unset, another kind of value, or destroyed).
    template <class T> T* Global(const char* name) {
        lua_State* L = lua.L();
        lua_getglobal(L, name);
        T* object =
            engine::script::Marshal<T*>::Test(L, -1) ? engine::script::Marshal<T*>::To(L, -1) : nullptr;
        lua_pop(L, 1);
        return object;
    }
};

} // namespace scripttest

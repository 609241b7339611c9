// Engine.Font: the built-in default font (GetDefault) and HasCharacter (a code point), so that
// scripts can hand fonts from bundles and resources to text components. Main thread.
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/AssetBindings.h"
#include "engine/ui/Font.h"

namespace engine::script {

void OpenFontBinding(Bindings& bindings) {
    bindings.Class<Font>("Engine")
        .StaticMethod("GetDefault", &Font::GetDefault)
        .Method("HasCharacter", [](const Font& f, double codepoint) {
            return codepoint >= 0 && codepoint <= 0x10ffff &&
                   f.HasCharacter(static_cast<uint32_t>(codepoint));
        });
}

} // namespace engine::script

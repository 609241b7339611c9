// Embeds the font file given by SHELL_UI_FONT_FILE (set by the build) with the assembler's .incbin.
#include "engine/ui/BuiltinFontData.h"

#ifndef SHELL_UI_FONT_FILE
#error "SHELL_UI_FONT_FILE must name the bundled font file"
#endif

__asm__(".pushsection .rodata\n"
        ".balign 16\n"
        ".global shell_builtin_font_begin\n"
        ".type shell_builtin_font_begin, @object\n"
        "shell_builtin_font_begin:\n"
        ".incbin \"" SHELL_UI_FONT_FILE "\"\n"
        ".global shell_builtin_font_end\n"
        ".type shell_builtin_font_end, @object\n"
        "shell_builtin_font_end:\n"
        ".byte 0\n"
        ".popsection\n");

extern "C" const uint8_t shell_builtin_font_begin[];
extern "C" const uint8_t shell_builtin_font_end[];

namespace engine {

std::span<const uint8_t> BuiltinFontData() {
    return {shell_builtin_font_begin, static_cast<size_t>(shell_builtin_font_end - shell_builtin_font_begin)};
}

} // namespace engine

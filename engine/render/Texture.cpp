// Texture type registration.
#include "engine/render/Texture.h"

namespace engine {

SHELL_DEFINE_TYPE(Texture) {
    type.Field("wrapMode", &Texture::wrapMode);
    type.Field("filterMode", &Texture::filterMode);
}

} // namespace engine

// TextAsset's type declaration (it has no fields that scene or prefab JSON would set).
#include "engine/bundle/TextAsset.h"

namespace engine {

SHELL_DEFINE_TYPE(TextAsset) {}

} // namespace engine

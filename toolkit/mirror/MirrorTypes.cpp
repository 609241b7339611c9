// The mirror family's types: the planar mirror, expression sounds and screen capture.
#include "engine/core/TypeInfo.h"
#include "toolkit/ToolkitTypes.h"
#include "toolkit/mirror/MirrorShader.h"
#include "toolkit/mirror/ModelAnim.h"
#include "toolkit/mirror/PlumeUtilsMirrorReflection.h"
#include "toolkit/mirror/SimpleScreenShot.h"

namespace shell {

void RegisterMirrorTypes() {
    engine::RegisterType<PlumeUtilsMirrorReflection>();
    engine::RegisterType<SimpleScreenShot>();
    engine::RegisterType<ModelAnim>();
    RegisterMirrorShader();
}

} // namespace shell

// PlumeUtilsMirrorReflection (its settings are the reflected fields), ModelAnim and SimpleScreenShot.
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/script/ClassBuilder.h"
#include "toolkit/bindings/ActivityBindings.h"
#include "toolkit/mirror/ModelAnim.h"
#include "toolkit/mirror/PlumeUtilsMirrorReflection.h"
#include "toolkit/mirror/SimpleScreenShot.h"

namespace shell {

// Opens the mirror, the model animation and the screenshot class to scripts. The latter two
// consist of methods bound by member pointer, so scripts face the C++ parameter lists as declared.
void OpenMirrorBindings(engine::script::Bindings& bindings) {
    // No member is listed, but the class still has to be registered here for scripts to name it.
    bindings.Class<PlumeUtilsMirrorReflection>("");
    using A = ModelAnim;
    // The strings are what scripts call, so a changed string breaks them, while a C++ rename needs
    // an edit only on this side.
    bindings.Class<A>("")
        .Method("DanYou", &A::DanYou)
        .Method("DaXiao", &A::DaXiao)
        .Method("JiDong", &A::JiDong)
        .Method("JingXia", &A::JingXia)
        .Method("LieZuiXiao", &A::LieZuiXiao)
        .Method("MaoLengHan", &A::MaoLengHan)
        .Method("TaoYan", &A::TaoYan)
        .Method("TaoYan2", &A::TaoYan2)
        .Method("Waou", &A::Waou)
        .Method("YouHuangDong", &A::YouHuangDong)
        .Method("ZhaYan", &A::ZhaYan);
    using S = SimpleScreenShot;
    bindings.Class<S>("")
        .Method("CaptureScreenshot", &S::CaptureScreenshot)
        .Method("CaptureScreenshotAsTexture", &S::CaptureScreenshotAsTexture)
        .Method("CaptureScreenshotIntoRenderTexture", &S::CaptureScreenshotIntoRenderTexture);
}

} // namespace shell

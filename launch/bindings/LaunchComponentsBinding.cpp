// The launch and loading screens' components: LogoAnim (settings, Play, Stop), LoadingAudio (its
// clips and play handles) and Native2DLayerScaler (referenceCanvas).
#include "engine/audio/AudioClip.h"
#include "engine/script/ClassBuilder.h"
#include "engine/ui/CanvasScaler.h"
#include "launch/LoadingAudio.h"
#include "launch/LogoAnim.h"
#include "launch/Native2DLayerScaler.h"
#include "launch/bindings/LaunchBindings.h"

namespace shell {

namespace {

// A clip reference as scripts see it: the clip or nil, set from a clip or nil.
template <class C, engine::Handle<engine::AudioClip> C::*Member> engine::AudioClip* ClipOf(const C& c) {
    return (c.*Member).Get();
}
template <class C, engine::Handle<engine::AudioClip> C::*Member> void SetClip(C& c, engine::AudioClip* clip) {
    c.*Member = engine::Handle<engine::AudioClip>(clip);
}

} // namespace

void OpenLaunchComponentsBinding(engine::script::Bindings& bindings) {
    bindings.Class<LogoAnim>("")
        .Field("autoPlay", &LogoAnim::autoPlay)
        .Field("index_", &LogoAnim::index_)
        .Property("loading_1", &ClipOf<LogoAnim, &LogoAnim::loading_1>,
                  &SetClip<LogoAnim, &LogoAnim::loading_1>)
        .Method("Play", &LogoAnim::Play)
        .Method("Stop", &LogoAnim::Stop);
    bindings.Class<LoadingAudio>("")
        .Property("teethbrush", &ClipOf<LoadingAudio, &LoadingAudio::teethbrush>,
                  &SetClip<LoadingAudio, &LoadingAudio::teethbrush>)
        .Property("bubble", &ClipOf<LoadingAudio, &LoadingAudio::bubble>,
                  &SetClip<LoadingAudio, &LoadingAudio::bubble>)
        .Field("guid1", &LoadingAudio::guid1)
        .Field("guid2", &LoadingAudio::guid2);
    bindings.Class<Native2DLayerScaler>("").Property(
        "referenceCanvas", [](const Native2DLayerScaler& s) { return s.referenceCanvas.Get(); },
        [](Native2DLayerScaler& s, engine::CanvasScaler* canvas) {
            s.referenceCanvas = engine::Handle<engine::CanvasScaler>(canvas);
        });
}

} // namespace shell

// AudioManager: Instance, volume (on the class and on the instance), bgMusicVolume, BgmAudioSource, both
// forms of PlaySoundEffect, PlayMusic and PlayBgMusic (by path or by clip, trailing arguments optional),
// StopSoundEffect, StopMusicByGUID, StopMusicByPath, GetMusicByGUID, GetMusicByPath, StopBgMusic, StopAll,
// the reflected loadPath and searchPath, and the enum AudioManager.LoadPath.
#include "assets/AudioManager.h"
#include "assets/bindings/AssetsBindings.h"
#include "engine/script/ClassBuilder.h"

namespace shell {
namespace {

using Manager = AudioManager;
using Number = std::optional<float>;
using Flag = std::optional<bool>;

// Each play method is registered in two forms, one taking a path and one a clip. Trailing
// arguments arrive as optionals, and value_or fills in those left out, because a bound lambda
// carries no C++ default arguments.
void OpenPlayback(engine::script::ClassBuilder<Manager>& b) {
    b.Method(
         "PlaySoundEffect",
         [](Manager& m, std::string path, Number volume, Number delay, Flag useSearchPath) {
             // A call with only a path plays at volume 1, without delay, using the search path.
             m.PlaySoundEffect(path, volume.value_or(1), delay.value_or(0), useSearchPath.value_or(true));
         },
         [](Manager& m, engine::AudioClip& clip, Number volume, Number delay) {
             // The clip comes as a reference, so the pointer handed on is not null. There is no
             // useSearchPath here, as no path has to be resolved.
             m.PlaySoundEffect(&clip, volume.value_or(1), delay.value_or(0));
         })
        .Method("StopSoundEffect", &Manager::StopSoundEffect)
        .Method(
            "PlayMusic",
            [](Manager& m, std::string path, Number volume, Flag isLoop, Flag dontDestroy,
               Flag useSearchPath) {
                // Music plays once and has dontDestroy on unless told otherwise: a path and 0.5
                // become (path, 0.5, false, true, true). The result goes back to the script.
                return m.PlayMusic(path, volume.value_or(1), isLoop.value_or(false),
                                   dontDestroy.value_or(true), useSearchPath.value_or(true));
            },
            [](Manager& m, engine::AudioClip& clip, Number volume, Flag isLoop, Flag dontDestroy) {
                return m.PlayMusic(&clip, volume.value_or(1), isLoop.value_or(false),
                                   dontDestroy.value_or(true));
            })
        .Method("StopMusicByGUID", &Manager::StopMusicByGUID)
        .Method("StopMusicByPath", &Manager::StopMusicByPath)
        .Method("GetMusicByGUID", &Manager::GetMusicByGUID)
        .Method("GetMusicByPath", &Manager::GetMusicByPath)
        .Method(
            "PlayBgMusic",
            [](Manager& m, std::string path, Flag isContinue, Flag useSearchPath) {
                // isContinue is on by default in both forms, so a script has to pass false
                // explicitly to turn it off.
                m.PlayBgMusic(path, isContinue.value_or(true), useSearchPath.value_or(true));
            },
            [](Manager& m, engine::AudioClip& clip, Flag isContinue) {
                m.PlayBgMusic(&clip, isContinue.value_or(true));
            })
        .Method("StopBgMusic", &Manager::StopBgMusic)
        .Method("StopAll", &Manager::StopAll);
}

} // namespace

// The builder is kept in a variable so that OpenPlayback can add its methods to the same class.
void OpenAudioManagerBinding(engine::script::Bindings& bindings) {
    auto b = bindings.Class<Manager>("");
    // The instance's volume ignores the instance and goes through the same static getter and
    // setter as the class's, so both spellings read and write one value.
    b.StaticProperty("Instance", [] { return Manager::Instance(); })
        .StaticProperty("volume", &Manager::volume, &Manager::setVolume)
        .Property(
            "volume", [](Manager&) { return Manager::volume(); },
            [](Manager&, float value) { Manager::setVolume(value); })
        .Property("bgMusicVolume", &Manager::bgMusicVolume, &Manager::setBgMusicVolume)
        .Property("BgmAudioSource", &Manager::BgmAudioSource)
        .Enum<Manager::LoadPath>("LoadPath", {{"Resources", Manager::LoadPath::Resources},
                                              {"StreamingAssets", Manager::LoadPath::StreamingAssets}});
    OpenPlayback(b);
}

} // namespace shell

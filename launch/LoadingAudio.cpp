/*
 * Starts two looping clips and keeps their play handles, because stopping needs the handle and not
 * the clip.
 */
#include "launch/LoadingAudio.h"

#include "assets/AudioManager.h"

namespace shell {

SHELL_DEFINE_TYPE(LoadingAudio) {
    type.Field("teethbrush", &LoadingAudio::teethbrush);
    type.Field("bubble", &LoadingAudio::bubble);
    type.Field("guid1", &LoadingAudio::guid1);
    type.Field("guid2", &LoadingAudio::guid2);
}

void LoadingAudio::Start() {
    AudioManager* audio = AudioManager::Instance();
    // A clip that yields no handle leaves an empty string here, and OnDestroy passes it on like
    // the other.
    guid1 = audio->PlayMusic(teethbrush.Get(), 1.0f, true, false).value_or("");
    guid2 = audio->PlayMusic(bubble.Get(), 1.0f, true, false).value_or("");
}

void LoadingAudio::OnDestroy() {
    // The audio manager may already be gone when the app shuts down.
    if (AudioManager* audio = AudioManager::InstanceOrNull()) {
        audio->StopMusicByGUID(guid1);
        audio->StopMusicByGUID(guid2);
    }
}

} // namespace shell

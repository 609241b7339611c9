// The expression sound methods and their by-name handlers.
#include "toolkit/mirror/ModelAnim.h"

#include "assets/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/TypeInfo.h"

#include <any>

namespace shell {

// Lets an animation event start a sound by message name. Awake registers one handler per method,
// and each method hands its own clip field to the shared Play helper. The clip fields are
// registered with the type under their own names, so they can be filled from outside.
SHELL_DEFINE_TYPE(ModelAnim) {
    using C = ModelAnim;
    type.Field("danyou", &C::danyou).Field("daxiao", &C::daxiao).Field("jidong", &C::jidong);
    type.Field("jingxia", &C::jingxia)
        .Field("liezuixiao", &C::liezuixiao)
        .Field("maolenghan", &C::maolenghan);
    type.Field("taoyan", &C::taoyan).Field("taoyan2", &C::taoyan2).Field("waou", &C::waou);
    type.Field("youhuangdong", &C::youhuangdong).Field("zhayan", &C::zhayan);
}

namespace {

void Play(const engine::Handle<engine::AudioClip>& clip) {
    // A clip that was not assigned makes its event silent, not an error, so a model may leave
    // expressions out.
    if (clip)
        AudioManager::Instance()->PlaySoundEffect(clip.Get(), 1.0f, 0.0f);
}

} // namespace

void ModelAnim::DanYou() {
    Play(danyou);
}
void ModelAnim::DaXiao() {
    Play(daxiao);
}
void ModelAnim::JiDong() {
    Play(jidong);
}
void ModelAnim::JingXia() {
    Play(jingxia);
}
void ModelAnim::LieZuiXiao() {
    Play(liezuixiao);
}
void ModelAnim::MaoLengHan() {
    Play(maolenghan);
}
void ModelAnim::TaoYan() {
    Play(taoyan);
}
void ModelAnim::TaoYan2() {
    Play(taoyan2);
}
void ModelAnim::Waou() {
    Play(waou);
}
void ModelAnim::YouHuangDong() {
    Play(youhuangdong);
}
void ModelAnim::ZhaYan() {
    Play(zhayan);
}

void ModelAnim::Awake() {
    // Events must match these strings exactly; they are the capitalized method names, not the
    // field names ("DanYou" plays danyou).
    const std::pair<const char*, void (ModelAnim::*)()> methods[] = {
        {"DanYou", &ModelAnim::DanYou},
        {"DaXiao", &ModelAnim::DaXiao},
        {"JiDong", &ModelAnim::JiDong},
        {"JingXia", &ModelAnim::JingXia},
        {"LieZuiXiao", &ModelAnim::LieZuiXiao},
        {"MaoLengHan", &ModelAnim::MaoLengHan},
        {"TaoYan", &ModelAnim::TaoYan},
        {"TaoYan2", &ModelAnim::TaoYan2},
        {"Waou", &ModelAnim::Waou},
        {"YouHuangDong", &ModelAnim::YouHuangDong},
        {"ZhaYan", &ModelAnim::ZhaYan},
    };
    // The table ends with Awake, so the lambda holds the method pointer by value; the message's
    // argument is ignored.
    for (auto [name, method] : methods)
        RegisterMessageHandler(name, [this, method](const std::any&) { (this->*method)(); });
}

} // namespace shell

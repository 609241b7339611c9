// Expression sounds of an animated character model: one sound effect per facial-expression
// animation event. The animation clip's events (and scripts) call the methods by name; each plays
// its clip once through the audio manager as an effect at volume 1 with no delay. Depends on
// AudioManager. Main thread.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
}

namespace shell {

class ModelAnim final : public engine::Behaviour {
    SHELL_OBJECT(ModelAnim, engine::Behaviour)
public:
    engine::Handle<engine::AudioClip> danyou, daxiao, jidong, jingxia, liezuixiao, maolenghan, taoyan,
        taoyan2, waou, youhuangdong, zhayan;

    void DanYou();
    void DaXiao();
    void JiDong();
    void JingXia();
    void LieZuiXiao();
    void MaoLengHan();
    void TaoYan();
    void TaoYan2();
    void Waou();
    void YouHuangDong();
    void ZhaYan();

    unsigned UpdateMask() const override { return 0; }

protected:
    // The methods answer by-name calls (animation events send them to the model's object).
    void Awake() override;
};

} // namespace shell

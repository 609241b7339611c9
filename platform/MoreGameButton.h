// `MoreGameButton`: the cross-promotion button, a UI component on "[MoreGameButton]" with the children
// "BgImage", "FrontImage" and "IconButton". It shows the button picture the native more-games manager
// names and cycles the app icons it lists (a new random one every five seconds, icons from files
// cached by path), reports the shown icon and taps on it to the native side, and raises its events on
// the manager's three messages. Off a device it previews the icons of a local JSON configuration in
// order. Owns its routines; the sprites and textures it makes belong to the world. Main thread.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace shell {

struct AppIcon {
    std::string url, icon, icon_localpath;
    template <class V> static void Describe(V& v, AppIcon& a) {
        v("url", a.url);
        v("icon", a.icon);
        v("icon_localpath", a.icon_localpath);
    }
};

// The preview configuration (only btn_img and apps[].icon are used).
struct AppClass {
    std::string btn_img, secondary_btn_img, default_app_icon;
    std::vector<AppIcon> apps;
    template <class V> static void Describe(V& v, AppClass& a) {
        v("btn_img", a.btn_img);
        v("secondary_btn_img", a.secondary_btn_img);
        v("default_app_icon", a.default_app_icon);
        v("apps", a.apps);
    }
};

struct IconSprite {
    std::string path;
    engine::Handle<engine::Sprite> sprite;
};

class MoreGameButton final : public engine::Behaviour {
    SHELL_OBJECT(MoreGameButton, engine::Behaviour)
public:
    engine::Handle<engine::TextAsset> configFile;
    engine::Handle<engine::AudioClip> clickSound;
    engine::Handle<engine::Material> material;
    engine::Event<> OnMoreGameAppear, OnMoreGameDisappear, OnMoreGameButtonClicked;
    engine::Event<int32_t> OnMoreGameButtonClickedWithIndex;

    // An instance of the prepared UI object "[MoreGameButton]" from the built-in resources.
    static engine::GameObject* ShowMoreGameBtn();
    // (Re)starts the display: the button picture, then the icon cycle (or the preview off a device).
    void Show();
    // The tap handler of the icon button.
    void OnIconTapped();

    int32_t ShowingIconIndex() const { return m_showingIconIndex; }
    const std::vector<IconSprite>& CachedIcons() const { return _iconSprites; }
    engine::Image* IconImage() const { return m_childImage.Get(); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return 0; }

private:
    // A sprite of the whole texture at 100 pixels per unit.
    static engine::Sprite* WholeSprite(engine::Texture2D* texture, engine::Vector2 pivot);
    void LoadButtonPicture();
    void ShowIcon(engine::Sprite* sprite, bool fade);
    void StopCycles();
    engine::Routine DeviceIconCycle();
    engine::Routine LoadIconFromFile(std::string path);
    engine::Routine PreviewCycle();
    bool StartPreview();

    engine::Handle<engine::Image> m_bgImage, m_Image, m_childImage;
    int32_t m_iconIndex = 0;
    int32_t m_showingIconIndex = -1;
    std::optional<std::vector<std::string>> _icons;
    engine::Handle<engine::Sprite> _currentIconSprite;
    std::vector<IconSprite> _iconSprites;
    engine::RoutineHandle m_deviceCycle, m_previewCycle;
    std::optional<AppClass> m_AppClass;
    bool m_started = false;
    std::mt19937 m_random{std::random_device{}()};
};

} // namespace shell

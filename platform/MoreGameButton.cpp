// The more-games button's life cycle, display restart, button picture, native messages and taps.
#include "platform/MoreGameButton.h"

#include "engine/audio/AudioSource.h"
#include "engine/bundle/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/JsonRecord.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/NativeBridge.h"
#include "platform/PluginManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace shell {

// Runs a button that advertises other games, from its changing icons to its taps. Awake names the
// object and registers the message handlers; Start finds the child images, passes that name to the
// more-games plugin and calls Show. Show loads the button picture and restarts the icon display,
// as a device cycle or a preview depending on IsServiceDevice. A finished image download and a
// later OnEnable call it again, and OnDisable stops the cycles. OnIconTapped works out the tapped
// index from m_iconIndex or m_showingIconIndex.
SHELL_DEFINE_TYPE(MoreGameButton) {
    type.Field("configFile", &MoreGameButton::configFile);
    type.Field("clickSound", &MoreGameButton::clickSound);
    type.Field("material", &MoreGameButton::material);
}

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kClearWhite{1, 1, 1, 0};

engine::Image* ChildImage(engine::Component& owner, const char* name) {
    engine::Transform* child = owner.transform().Find(name);
    return child ? child->gameObject().GetComponent<engine::Image>() : nullptr;
}

// The picture of a file decoded into a new texture, or null when it cannot be read or decoded.
engine::Texture2D* DecodeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* texture = engine::World::Current().Create<engine::Texture2D>(2, 2);
    // An unreadable file gives empty bytes and is meant to end here as well; the new texture is
    // destroyed at once because nothing else holds it.
    if (!texture->LoadImage(bytes)) {
        engine::World::Current().DestroyImmediate(texture);
        return nullptr;
    }
    return texture;
}

} // namespace

engine::GameObject* MoreGameButton::ShowMoreGameBtn() {
    auto* prefab = engine::Resources::Load<engine::GameObject>("[MoreGameButton]");
    if (!prefab)
        return nullptr;
    engine::GameObject* button = engine::Instantiate(*prefab);
    button->transform().SetLocalPosition({0, 0, 0});
    button->transform().SetLocalScale({1, 1, 1});
    return button;
}

void MoreGameButton::Awake() {
    // Start hands this name to the native side, so it has to be fixed first, whatever the instance
    // was called.
    gameObject().SetName("[MoreGameButton]");
    _iconSprites.clear();
    RegisterMessageHandler("OnMoreGameDownloadImagesFinished", [this](const std::any&) {
        engine::Log::Info(">>>>>>OnMoreGameDownloadImagesFinished");
        Show();
    });
    RegisterMessageHandler("OnMoreGameDidAppear", [this](const std::any&) {
        engine::Log::Info(">>>>>>OnMoreGameDidAppear");
        OnMoreGameAppear.Invoke();
    });
    RegisterMessageHandler("OnMoreGameDidDisappear", [this](const std::any&) {
        engine::Log::Info(">>>>>>OnMoreGameDidDisappear");
        OnMoreGameDisappear.Invoke();
    });
}

void MoreGameButton::Start() {
    engine::Log::Info(">>>>>>Start");
    PluginManager* manager = PluginManager::Instance();
    manager->analyticsPlugin()->SendEvent("moregame_show", StringMap{{"show", "yes"}});
    m_bgImage = engine::Handle<engine::Image>(ChildImage(*this, "BgImage"));
    if (m_bgImage) {
        m_bgImage->SetMaterial(material.Get());
        m_bgImage->SetColor(kClearWhite);
    }
    m_Image = engine::Handle<engine::Image>(ChildImage(*this, "FrontImage"));
    if (m_Image) {
        // The front picture takes no taps, so it cannot block the IconButton child.
        m_Image->SetRaycastTarget(false);
        m_Image->SetColor(kClearWhite);
        m_Image->gameObject().SetActive(false);
    }
    // Given only after Awake has registered the handlers, so a message sent to this name finds
    // them in place.
    manager->moreGame()->setGameObjectNameForMGM(gameObject().Name());
    if (engine::Transform* icon = transform().Find("IconButton")) {
        m_childImage = engine::Handle<engine::Image>(icon->gameObject().GetComponent<engine::Image>());
        if (auto* button = icon->gameObject().GetComponent<engine::Button>())
            button->onClick.Add([this] { OnIconTapped(); });
        if (m_childImage) {
            m_childImage->SetRaycastTarget(false); // until an icon is shown
            m_childImage->SetMaterial(material.Get());
        }
        icon->SetLocalScale({1, 1, 1});
        icon->SetLocalPosition({0, 0, 0});
        if (auto* rect = dynamic_cast<engine::RectTransform*>(icon))
            rect->SetAnchoredPosition({0, 0});
    }
    // Set once the children are bound. Until then OnEnable does nothing, which keeps an enable
    // that comes ahead of Start from calling Show on a button without its images.
    m_started = true;
    Show();
}

void MoreGameButton::OnEnable() {
    if (!m_started)
        return;
    engine::Log::Info("===MoreGameButton: OnEnable===");
    if (m_childImage)
        Show();
}

void MoreGameButton::OnDisable() {
    engine::Log::Info("===MoreGameButton: OnDisable===");
    StopCycles();
    m_iconIndex = 0;
    // -1 stands for no icon shown; OnIconTapped turns it into 0.
    m_showingIconIndex = -1;
}

void MoreGameButton::OnDestroy() {
    engine::StopAllRoutines(*this);
    m_AppClass.reset();
}

void MoreGameButton::StopCycles() {
    engine::StopRoutine(m_deviceCycle);
    engine::StopRoutine(m_previewCycle);
    m_deviceCycle = m_previewCycle = {};
}

void MoreGameButton::Show() {
    engine::Log::Info(">>>>>>Show More Games");
    LoadButtonPicture();
    if (!IsServiceDevice()) {
        StartPreview();
        return;
    }
    // Stop the old cycle before resetting the indexes and icon list; otherwise a second Show, say
    // after a finished download, would leave two cycles running at once.
    engine::StopRoutine(m_deviceCycle);
    m_iconIndex = 0;
    m_showingIconIndex = -1;
    _icons = PluginManager::Instance()->moreGame()->getIconsPath();
    m_deviceCycle = engine::StartRoutine(*this, DeviceIconCycle());
}

void MoreGameButton::LoadButtonPicture() {
    std::string path = PluginManager::Instance()->moreGame()->getButtonImagePath();
    engine::Sprite* sprite = nullptr;
    std::error_code ec;
    // The path has two readings: an existing regular file is decoded from disk, anything else
    // non-empty is used as a resource key. The error_code overload makes a failed lookup count as
    // "not a file" instead of throwing.
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        engine::Log::Info(">>>>>>File.Exists:" + path);
        engine::Texture2D* texture = DecodeFile(path);
        if (!texture)
            return;
        engine::Log::Info(">>>>>>File.isLoaded:" + path);
        sprite = WholeSprite(texture, {0.285f, 0.285f});
        engine::Log::Info(">>>>>>File.sprite:" + path);
    } else {
        engine::Log::Info(">>>>>>LoadFromLocal----: " + path);
        auto* texture = path.empty() ? nullptr : engine::Resources::Load<engine::Texture2D>(path);
        // Leaves without touching the images: on a first load they stay invisible, on a later one
        // the earlier picture remains.
        if (!texture)
            return;
        sprite = WholeSprite(texture, {0.5f, 0.5f});
        engine::Log::Info(">>>>>>LoadFromLocal----3");
    }
    if (!m_Image)
        return;
    m_Image->SetSprite(sprite);
    // Undoes the hiding done in Start; the background becomes visible only together with a front
    // picture.
    m_Image->gameObject().SetActive(true);
    m_Image->SetColor(kWhite);
    if (m_bgImage)
        m_bgImage->SetColor(kWhite);
}

void MoreGameButton::OnIconTapped() {
    int32_t index = 0;
    if (!IsServiceDevice()) {
        // Takes the entry before m_iconIndex: 3 gives 2, and 0 is held at 0. Off a device the
        // index is only logged.
        index = std::max(m_iconIndex - 1, 0);
        engine::Log::Info(">>>>>>>>>>>>>>Clicked More Game Button, index:" + std::to_string(index));
    } else {
        // Between a restart and the next icon m_showingIconIndex is -1, so a tap then counts as
        // icon 0.
        index = std::max(m_showingIconIndex, 0);
        engine::Log::Info(">>>>>>>>>>>>>>Clicked More Game Button, index2:" + std::to_string(index));
        // A listener on the indexed event takes the tap over: the plain event, the native call and
        // the click sound below are all skipped.
        if (!OnMoreGameButtonClickedWithIndex.Empty()) {
            OnMoreGameButtonClickedWithIndex.Invoke(index);
            return;
        }
        OnMoreGameButtonClicked.Invoke();
        PluginManager::Instance()->moreGame()->clickedMoreGameButton(index);
    }
    // Preview taps get here too; without a main camera there is no position to play at, so the tap
    // stays silent.
    if (clickSound && engine::Camera::Main())
        engine::AudioSource::PlayClipAtPoint(clickSound.Get(),
                                             engine::Camera::Main()->transform().Position());
}

} // namespace shell

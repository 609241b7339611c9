// The more-games button's icon cycles: on a device a random icon from the native list every five
// seconds (icon files fetched once and cached by path); off a device the preview configuration's
// icons in order.
#include "engine/bundle/DownloadHandlerTexture.h"
#include "engine/bundle/Resources.h"
#include "engine/io/JsonRecord.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "platform/MoreGameButton.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/PluginManager.h"

#include <filesystem>

namespace shell {

// Runs the two icon cycles as coroutines that share m_childImage: pick an index, fade the old icon
// out, get a sprite, hand it to ShowIcon. DeviceIconCycle takes its sprite from the _iconSprites
// cache or awaits LoadIconFromFile, which returns nothing and leaves its result in
// _currentIconSprite. StartPreview has to fill m_AppClass before it starts PreviewCycle, which
// ends at once without it. WholeSprite makes a new sprite at each call, so only the file icons of
// the device cycle are reused.
engine::Sprite* MoreGameButton::WholeSprite(engine::Texture2D* texture, engine::Vector2 pivot) {
    // A 200 by 100 texture gives the rectangle 0, 0, 200, 100 and a sprite two units wide and one
    // high.
    return engine::Sprite::Create(texture, {0, 0, float(texture->Width()), float(texture->Height())}, pivot,
                                  100.0f);
}

namespace {

// The error_code overload turns a missing or unreadable path into false instead of an exception.
// False makes DeviceIconCycle try the path as a built-in resource.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

void MoreGameButton::ShowIcon(engine::Sprite* sprite, bool fade) {
    engine::Image* image = m_childImage.Get();
    if (!image)
        return;
    image->SetSprite(sprite);
    // Full white also brings the alpha back to 1 after a cycle has faded the image to 0.
    image->SetColor({1, 1, 1, 1});
    if (fade)
        engine::DOFade(*image, 1.0f, 0.3f);
    image->SetRaycastTarget(true);
}

engine::Routine MoreGameButton::DeviceIconCycle() {
    while (_icons && !_icons->empty()) {
        // The list is asked for again each round, but only its size is used; the path comes from
        // _icons, hence the range test below.
        std::optional<std::vector<std::string>> fresh = PluginManager::Instance()->moreGame()->getIconsPath();
        int n = fresh ? int(fresh->size()) : 0;
        if (n == 1) {
            m_showingIconIndex = 0;
        } else if (n > 1) {
            // Redrawing until the index changes keeps the same icon from showing twice running,
            // and ends because n is at least 2. With n = 3 and icon 1 showing, draws of 1, 1, 2
            // select 2.
            std::uniform_int_distribution<int> draw(0, n - 1);
            int index = draw(m_random);
            while (index == m_showingIconIndex)
                index = draw(m_random);
            m_showingIconIndex = index;
        }
        engine::Log::Info(">>>>>>The random index is: " + std::to_string(m_showingIconIndex));
        PluginManager::Instance()->moreGame()->moreGameIconChanged(m_showingIconIndex);
        bool several = _icons->size() > 1;
        // An index outside the list kept at Show (the native list changed) selects nothing this cycle.
        if (m_showingIconIndex >= 0 && m_showingIconIndex < int(_icons->size())) {
            std::string path = (*_icons)[size_t(m_showingIconIndex)];
            if (m_Image && m_Image->GetSprite() && several && m_childImage) {
                engine::DOFade(*m_childImage, 0.0f, 0.3f).SetUpdate(true);
                // Waits as long as the fade lasts, so the sprite is swapped while the old icon is
                // invisible. A round with several icons thus takes at least 5.3 seconds.
                co_await engine::WaitForSeconds(0.3f);
            }
            if (FileExists(path)) {
                auto cached = std::find_if(_iconSprites.begin(), _iconSprites.end(),
                                           [&](const IconSprite& icon) { return icon.path == path; });
                if (cached != _iconSprites.end())
                    _currentIconSprite = cached->sprite;
                else
                    co_await LoadIconFromFile(path);
                // After a failed load the field still holds the earlier sprite, if there was one,
                // and showing it again undoes the fade-out.
                if (_currentIconSprite)
                    ShowIcon(_currentIconSprite.Get(), several);
            } else if (auto* texture = engine::Resources::Load<engine::Texture2D>(path)) {
                ShowIcon(WholeSprite(texture, {1, 1}), several);
            }
        }
        co_await engine::WaitForSeconds(5.0f);
        // A single icon has nothing to alternate with, so the routine ends after its first round.
        if (!several)
            co_return;
    }
}

// The path is taken by value because the coroutine frame must own it across the waits.
engine::Routine MoreGameButton::LoadIconFromFile(std::string path) {
    std::string url = "file://" + path;
    engine::Log::Info("####LoadIconByWWW:" + url);
    auto request =
        std::make_unique<engine::WebRequest>(url, std::make_unique<engine::DownloadHandlerTexture>());
    request->SendWebRequest();
    // The lambda may hold a reference to request, since that local lives in the coroutine frame
    // while the routine is suspended.
    co_await engine::WaitUntil([&request] { return request->IsDone(); });
    engine::Texture2D* texture = engine::DownloadHandlerTexture::GetContent(*request);
    // Leaving here adds no cache entry, so the file is requested again the next time its index
    // comes up.
    if (request->Result() != engine::WebRequestResult::Success || !texture) {
        engine::Log::Error("####LoadIconByWWW, error:" + request->Error());
        co_return;
    }
    engine::Sprite* sprite = WholeSprite(texture, {0.5f, 0.5f});
    co_await engine::NextFrame();
    engine::Log::Info("####LoadIconByWWW: 成功加载Icon精灵");
    _currentIconSprite = engine::Handle<engine::Sprite>(sprite);
    _iconSprites.push_back({path, _currentIconSprite});
}

bool MoreGameButton::StartPreview() {
    engine::Log::Info(">>>>>>LoadFromLocal----0");
    if (!configFile)
        return false;
    engine::Log::Info(">>>>>>LoadFromLocal----1");
    if (configFile->Text().empty())
        return false;
    // Parsing goes into a local first, so text that fails to parse leaves m_AppClass and a running
    // preview as they were.
    AppClass config;
    engine::JsonRecordReader reader(configFile->Text());
    AppClass::Describe(reader, config);
    if (reader.Failed()) {
        engine::Log::Error(">>>>>>LoadFromLocal: " + reader.Error());
        return false;
    }
    m_AppClass = std::move(config);
    engine::Log::Info(">>>>>>LoadFromLocal----2");
    if (!m_AppClass->btn_img.empty() && m_Image)
        if (auto* texture = engine::Resources::Load<engine::Texture2D>(m_AppClass->btn_img)) {
            m_Image->SetSprite(WholeSprite(texture, {0.285f, 0.285f}));
            engine::Log::Info(">>>>>>LoadFromLocal----3");
            m_Image->gameObject().SetActive(true);
            m_Image->SetColor({1, 1, 1, 1});
        }
    // The earlier routine is stopped before its handle is overwritten; otherwise two previews
    // would advance m_iconIndex and change the same image.
    engine::StopRoutine(m_previewCycle);
    m_iconIndex = 0;
    m_showingIconIndex = -1;
    m_previewCycle = engine::StartRoutine(*this, PreviewCycle());
    return true;
}

engine::Routine MoreGameButton::PreviewCycle() {
    while (true) {
        engine::Log::Info(">>>>>>UpdateAppLocalIcons----1");
        if (!m_AppClass || m_AppClass->apps.empty())
            co_return;
        size_t count = m_AppClass->apps.size();
        // The index wraps here, not where it is raised: with three icons it runs 0, 1, 2, then 3
        // becomes 0.
        if (size_t(m_iconIndex) >= count)
            m_iconIndex = 0;
        engine::Log::Info(">>>>>>icons.Count2: " + std::to_string(count) +
                          " m_iconIndex: " + std::to_string(m_iconIndex));
        std::string icon = m_AppClass->apps[size_t(m_iconIndex)].icon;
        // The first round has no old icon to fade if the image starts without a sprite, so it
        // skips the 0.3 second wait.
        if (m_childImage && m_childImage->GetSprite() && count >= 2) {
            engine::DOFade(*m_childImage, 0.0f, 0.3f);
            co_await engine::WaitForSeconds(0.3f);
        }
        if (auto* texture = engine::Resources::Load<engine::Texture2D>(icon)) {
            engine::Sprite* sprite = WholeSprite(texture, {1, 1});
            co_await engine::WaitForSeconds(0.1f);
            engine::Log::Info(">>>>>>UpdateAppLocalIcons----2");
            ShowIcon(sprite, count > 1);
        }
        // The index moves on even when the texture was not found, so a missing icon costs one
        // round and does not stop the cycle.
        ++m_iconIndex;
        engine::Log::Info(">>>>>>UpdateAppLocalIcons----3");
        co_await engine::WaitForSeconds(5.0f);
        if (count < 2)
            co_return;
    }
}

} // namespace shell

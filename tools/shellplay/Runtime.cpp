// The player's engine assembly.
#include "tools/shellplay/Runtime.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioSink.h"
#include "engine/bundle/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchScriptPlayer.h"
#include "engine/io/Folders.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/render/RenderSystem.h"
#include "tools/shellplay/Window.h"

#include <filesystem>

namespace shellplay {

Runtime::Runtime(const PlayerOptions& options)
    : m_options(options), m_world(std::make_unique<engine::World>()),
      m_web(std::make_unique<engine::WebRequestSystem>()) {
    m_world->AddPhaseHandler(engine::FramePhase::NativeMessages, [this] { m_web->Poll(); });
    // Preferences reach the disk when the app goes to the background and when it ends, as on a phone.
    m_world->PauseChanged().Add([](bool paused) {
        if (paused)
            engine::PlayerPrefs::SaveIfDirty();
    });
    engine::PlayerPrefs::Load();
}

Runtime::~Runtime() {
    m_touches.reset();
    m_window.reset();
    m_world.reset(); // scene objects may still dispose requests
    m_web.reset();
    engine::PlayerPrefs::SaveIfDirty();
}

bool Runtime::Start() {
    m_world->Service<engine::RenderSystem>();
    engine::InputSystem& input = m_world->Service<engine::InputSystem>();
    if (m_options.window) {
        m_window = Window::Open(*m_world, m_options.screenWidth, m_options.screenHeight);
        if (!m_window)
            return false;
        if (auto sink = engine::SdlAudioSink::Open())
            m_world->Service<engine::AudioMixer>().SetOutput(std::move(sink));
    }
    if (!m_options.touches.empty()) {
        std::string error;
        auto script = engine::TouchScript::Load(m_options.touches, error);
        if (!script) {
            engine::Log::Error("shellplay: cannot read the touch script '" + m_options.touches +
                               "': " + error);
            return false;
        }
        m_touches = std::make_unique<engine::TouchScriptPlayer>(input, std::move(*script));
    }
    if (m_options.screenshotEvery > 0) {
        std::error_code ec;
        std::filesystem::create_directories(m_options.screenshotFolder, ec);
        m_world->AddPhaseHandler(engine::FramePhase::EndOfFrame, [this] { TakeScreenshotWhenDue(); });
    }
    return LoadFirstScene();
}

void Runtime::TakeScreenshotWhenDue() {
    double now = m_world->TimeData().unscaledTime;
    if (now + 1e-9 < m_nextScreenshot)
        return;
    m_nextScreenshot = now + m_options.screenshotEvery;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", m_screenshotCount++);
    engine::RenderSystem::Current().QueueScreenshot(
        (std::filesystem::path(m_options.screenshotFolder) / name).string());
}

bool Runtime::LoadFirstScene() {
    auto& scenes = m_world->Scenes();
    // Scene files name their assets by built-in resource path.
    scenes.SetAssetResolver([](const std::string& name, const engine::TypeInfo& type) {
        return engine::Resources::Load(name, type);
    });
    if (!scenes.LoadBuildList(engine::AppFolders::PackagePath() + "/scenes"))
        return false;
    if (scenes.SceneCountInBuildSettings() == 0) {
        engine::Log::Error("shellplay: the build list of '" + m_options.app + "' is empty.");
        return false;
    }
    scenes.LoadScene(0);
    return true;
}

void Runtime::Run() {
    engine::Log::Info("shellplay: running '" + m_options.app + "'");
    m_world->Run(m_options.frames, m_options.seconds);
    engine::Log::Info("shellplay: stopped after " + std::to_string(m_world->TimeData().frameCount) +
                      " frames");
}

} // namespace shellplay

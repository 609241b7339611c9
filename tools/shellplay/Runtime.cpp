// The player's engine assembly and the course of a run.
#include "tools/shellplay/Runtime.h"

#include "engine/bundle/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchScriptPlayer.h"
#include "engine/io/Folders.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "tools/shellplay/RunReport.h"
#include "tools/shellplay/SceneTouchScripts.h"
#include "tools/shellplay/SoundOutput.h"
#include "tools/shellplay/StopSignals.h"
#include "tools/shellplay/Window.h"

#include <filesystem>
#include <optional>

namespace shellplay {

// Options and report are held by reference, so both must outlive this object. The handlers below
// belong to m_world, which Shutdown destroys before m_web, so a poll still has a request system to
// call.
Runtime::Runtime(const PlayerOptions& options, const RunReport& report)
    : m_options(options), m_report(report), m_world(std::make_unique<engine::World>()),
      m_web(std::make_unique<engine::WebRequestSystem>()) {
    m_world->AddPhaseHandler(engine::FramePhase::NativeMessages, engine::PhaseOrder::PlayerControl,
                             [this] { StopWhenAsked(); });
    m_world->AddPhaseHandler(engine::FramePhase::NativeMessages, engine::PhaseOrder::WebRequests,
                             [this] { m_web->Poll(); });
    // Preferences reach the disk when the app goes to the background and when it ends, as on a phone.
    m_world->PauseChanged().Add([](bool paused) {
        if (paused)
            engine::PlayerPrefs::SaveIfDirty();
    });
    engine::PlayerPrefs::Load();
}

Runtime::~Runtime() {
    Shutdown();
}

// The sum only grows, so a caller can keep it as a mark: an equal value later means the report
// counted nothing in between.
int Runtime::Problems() const {
    return m_report.Errors() + m_report.Exceptions();
}

// Teardown runs even when Start fails. The checks after it go in order of precedence: host
// failure, failed start, strict tally, failed teardown. A stop signal with no other failure
// therefore ends in 0.
int Runtime::Play() {
    const bool started = Start();
    if (started)
        Run();
    // Read before the teardown, so a signal that arrives during it does not change the exit code.
    const int signal = StopSignals::Received();
    const bool tornDown = Shutdown();
    if (const std::string failure = m_report.HostFailure(); !failure.empty()) {
        engine::Log::Error("shellplay: the script host did not start: " + failure);
        return 1;
    }
    if (!started)
        return 1;
    // Counted after Shutdown, so errors logged by the teardown fail a strict run too, with 1 even
    // when a signal came.
    if (m_options.strict && Problems() > 0) {
        engine::Log::Error("shellplay: --strict: " + m_report.Summary());
        return 1;
    }
    // With SIGINT, which is 2 on Linux, a failed teardown gives 130; without a signal it gives 1.
    if (!tornDown)
        return signal ? 128 + signal : 1;
    return 0;
}

bool Runtime::Start() {
    m_world->Service<engine::RenderSystem>();
    engine::InputSystem& input = m_world->Service<engine::InputSystem>();
    if (m_options.window) {
        m_window = Window::Open(*m_world, m_options.screenWidth, m_options.screenHeight);
        if (!m_window)
            return false;
        OpenSoundOutput(*m_world);
    }
    // Scripts are read before any scene loads, so an unreadable one ends the start early, and the
    // scene listeners are in place for the first load.
    if (!LoadTouchScripts(input))
        return false;
    if (m_options.screenshotEvery > 0) {
        std::error_code ec;
        std::filesystem::create_directories(m_options.screenshotFolder, ec);
        if (ec) {
            engine::Log::Error("shellplay: cannot create the screenshot folder '" +
                               m_options.screenshotFolder + "': " + ec.message());
            return false;
        }
        m_world->AddPhaseHandler(engine::FramePhase::EndOfFrame, engine::PhaseOrder::Screenshots,
                                 [this] { TakeScreenshotWhenDue(); });
    }
    return LoadFirstScene();
}

static std::optional<engine::TouchScript> ReadTouchScript(const std::string& file) {
    std::string error;
    auto script = engine::TouchScript::Load(file, error);
    if (!script)
        engine::Log::Error("shellplay: cannot read the touch script '" + file + "': " + error);
    return script;
}

// The run's touch script replays from the first frame; a scene's each time that scene becomes active.
bool Runtime::LoadTouchScripts(engine::InputSystem& input) {
    if (!m_options.touches.empty()) {
        auto script = ReadTouchScript(m_options.touches);
        if (!script)
            return false;
        m_touches = std::make_unique<engine::TouchScriptPlayer>(input, std::move(*script));
    }
    if (m_options.sceneTouches.empty())
        return true;
    std::vector<SceneTouchScript> scripts;
    for (const auto& given : m_options.sceneTouches) {
        auto script = ReadTouchScript(given.file);
        if (!script)
            return false;
        scripts.push_back({given.scene, given.file, std::move(*script)});
    }
    m_sceneTouches = std::make_unique<SceneTouchScripts>(*m_world, std::move(scripts));
    return true;
}

// m_nextScreenshot starts at 0, so the first frame to end is captured. The next due time counts
// from the actual shot, not the planned one: with an interval of 0.5, a shot due at 0.5 but taken
// at 0.52 moves the next to 1.02, so a slow frame delays the series instead of causing a burst.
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

// The first scene loads before the first frame, as on a phone, so that whatever it logs while
// loading (its components' Awake and OnEnable included) decides whether the run starts at all.
bool Runtime::LoadFirstScene() {
    auto& scenes = m_world->Scenes();
    // Scene files name their assets by built-in resource path.
    scenes.SetAssetResolver([](const std::string& name, const engine::TypeInfo& type) {
        return engine::Resources::Load(name, type);
    });
    if (!scenes.LoadBuildList(engine::AppFolders::PackagePath() + "/scenes") ||
        !engine::SortingLayer::LoadLayers(engine::AppFolders::PackagePath() + "/scenes/sorting_layers.json"))
        return false;
    if (scenes.SceneCountInBuildSettings() == 0) {
        engine::Log::Error("shellplay: the build list of '" + m_options.app + "' is empty.");
        return false;
    }
    const int mark = Problems();
    scenes.LoadScene(0);
    scenes.ProcessPendingLoads();
    // Anything counted since the mark rejects the scene, even if it did load. With a mark of 2,
    // FirstSince(2) returns the third problem kept, which is the first one from this load.
    if (Problems() == mark)
        return true;
    if (!m_report.HostFailure().empty())
        return false; // Play names the script host's failure
    engine::Log::Error("shellplay: the first scene of '" + m_options.app +
                       "' did not load: " + m_report.FirstSince(mark));
    return false;
}

// Runs as a phase handler during frames, so a script host whose start callback throws in a later
// scene also ends the run here.
void Runtime::StopWhenAsked() {
    if (StopSignals::Received() || !m_report.HostFailure().empty())
        m_world->Quit();
}

void Runtime::Run() {
    engine::Log::Info("shellplay: running '" + m_options.app + "'");
    m_world->Run(m_options.frames, m_options.seconds);
    std::string line =
        "shellplay: stopped after " + std::to_string(m_world->TimeData().frameCount) + " frames";
    if (int signal = StopSignals::Received())
        line += std::string(" (") + StopSignals::Name(signal) + ")";
    engine::Log::Info(line);
}

// The replays go first because they use the world and its input. Only the first call reports a
// real result; later ones, such as the destructor's after Play, return true. World() must not be
// used afterwards, as m_world is null.
bool Runtime::Shutdown() {
    if (m_shutDown)
        return true;
    m_shutDown = true;
    const int mark = Problems();
    m_touches.reset();
    m_sceneTouches.reset();
    m_window.reset();
    m_world.reset(); // scene objects may still dispose requests
    m_web.reset();
    // Saved after the world is gone, so preferences changed while its objects are destroyed are
    // included.
    const bool saved = engine::PlayerPrefs::SaveIfDirty();
    return saved && Problems() == mark;
}

} // namespace shellplay

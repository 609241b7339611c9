// The launch controller on the manual clock against the dev resource server, one test per path of
// its state table: the budget spent by the extraction, no network, an update that replaced files
// (and its second pass), nothing new, a failed update, the budget timer firing while the file list
// loads and while the bar tweens to 0.6, no network answer at all; and the bar artwork rules for the
// language and the screen shape. Analytics events are read from the Android device double.
#include "assets/AssetBundleManager.h"
#include "assets/AssetsTypes.h"
#include "assets/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/io/Folders.h"
#include "engine/io/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/script/EngineTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Slider.h"
#include "launch/LaunchTypes.h"
#include "launch/MainAppLaunchController.h"
#include "platform/PluginManager.h"
#include "scripting/LuaManager.h"
#include "scripting/ScriptingTypes.h"
#include "storage/SQLite.h"
#include "storage/StorageTypes.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/launch/StoreOnce.h"
#include "tests/update/UpdateFlowTest.h"
#include "tools/shellpack/BundlePacker.h"
#include "update/AppConst.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;
using namespace shell;

namespace shelltest {
namespace {

// The device double, answering the SDK's test-mode question with yes by default (the test channel
// of the server, where the fixture publishes).
class TestModeDevice : public shell::NativeBridge {
public:
    // Wraps the fixture's double instead of replacing it, so calls not answered here still reach
    // it and its event list stays complete.
    explicit TestModeDevice(std::shared_ptr<DeviceDouble> device) : m_device(std::move(device)) {}
    NativeResult Call(const NativeTarget& target, const std::string& method, NativeType result,
                      const std::vector<NativeArg>& args) override {
        // This answer returns at once, so the wrapped double doesn't see the question.
        if (method == "isDebug")
            return testMode;
        // Counted and then forwarded like any other call.
        if (method == "shellIsReady")
            ++readyCalls;
        return m_device->Call(target, method, result, args);
    }
    // Goes above zero when the controller asks for the network check. RunToNetworkCheck waits for
    // that, and a count of zero proves the check was skipped.
    int readyCalls = 0;
    bool testMode = true;

private:
    std::shared_ptr<DeviceDouble> m_device;
};

// Wall-clock time in milliseconds. It stands still unless a test advances it, so the reported
// seconds are exact, while timers and tweens follow the separate frame clock.
constexpr int64_t kNow = 1'800'000'000'000;
const Files kV5 = {{"mainapp/ui.shell3d", "ui v5"}, {"lua/mainapp.shell3d", "lua v5"}};
// Differs from kV5 in the ui file alone, so an update between the two sets has one file to
// replace.
const Files kV5b = {{"mainapp/ui.shell3d", "ui v5 changed"}, {"lua/mainapp.shell3d", "lua v5"}};

// A launch runs in stages: extraction, network check, update, one report to analytics, then
// activation of the script host. Launch builds the screen and starts it, the Run helpers step
// frames until a stage is reached, AnswerNetwork supplies the reply the controller waits for, and
// Finish returns the report. The bridge, the wall clock, the stored values and AppConst are shared
// state, so the constructor sets them before each test.
class LaunchControllerTest : public UpdateFlowTest {
protected:
    LaunchControllerTest() {
        RegisterStorageTypes();
        RegisterLaunchTypes();
        OpenStoreOnce();
        bridge = std::make_shared<TestModeDevice>(device.device);
        // Install returns the bridge it replaces, which the destructor puts back.
        m_previous = NativeBridge::Install(bridge);
        // Starts off because the network check turns it on: tests read it afterwards to tell
        // whether that stage was reached.
        AppConst::UpdateMode = false;
        WallClock::Set(kNow);
        // With the callbacks empty at the start, those found later were set by the launch, and the
        // timer test can check that they were cleared again.
        updater->OnComplete = nullptr;
        updater->OnFail = nullptr;
        updater->OnNoUpdate = nullptr;
        updater->OnProgress = nullptr;
        // The stored mark for the file list. A launch that ends before the network check reports
        // it unchanged as "failed", while later stages report "success" or "timeout".
        SQLite::Instance().SetValue("mainapp", "mainapptxt", "failed");
    }
    // The installed bridge and the fixed clock are global and would otherwise reach the next test.
    ~LaunchControllerTest() override {
        NativeBridge::Install(m_previous);
        WallClock::UseSystemClock();
    }

    // The launch screen with its bar, bar group and inactive script host object; the extraction ends
    // `unzipSeconds` (and a half) after the stored launch start, with a budget of `timeOut` seconds.
    void Launch(int unzipSeconds, int timeOut, const std::string& moreConfig = "") {
        // moreConfig is pasted in before the closing brace, so it must be empty or start with a
        // comma.
        ASSERT_TRUE(AppConst::SetConfig(R"({"wrapVersion":5,"resVersion":3,"timeOut":)" +
                                        std::to_string(timeOut) + moreConfig + "}"));
        // The extra half second shows that elapsed time is cut to whole seconds: for 3 the start
        // lies 3500 ms back and the launch reports "3".
        SQLite::Instance().SetValue("mainapp", "home_loading_start_time",
                                    kNow - unzipSeconds * int64_t{1000} - 500);
        GameObject* root = GameObject::Create("Launch");
        // Kept inactive until the controller has its references, so that it can't start with the
        // slider, group and host unset.
        root->SetActive(false);
        root->AddComponent<Canvas>();
        scaler = root->AddComponent<CanvasScaler>();
        GameObject* bar = Child(root, "bar");
        slider = bar->AddComponent<Slider>();
        loading1 = Child(bar, "loading1");
        loading2 = Child(bar, "loading2");
        loading2->SetActive(false);
        GameObject* group = Child(root, "group");
        // The controller is expected to switch the group on itself, which the artwork test checks.
        group->SetActive(false);
        barGroup = group->AddComponent<CanvasGroup>();
        // A root object of its own, not a child of the launch screen. Its activation is the
        // hand-over that RunToHandOver waits for.
        luaHost = GameObject::Create("LuaHost");
        luaHost->SetActive(false);
        controller = root->AddComponent<MainAppLaunchController>();
        controller->loadingslider = Handle<Slider>(slider);
        controller->loadingBarGroup = Handle<CanvasGroup>(barGroup);
        controller->luaCom = Handle<GameObject>(luaHost);
        root->SetActive(true);
    }
    static GameObject* Child(GameObject* parent, const char* name) {
        GameObject* child = GameObject::Create(name);
        child->transform().SetParent(&parent->transform());
        return child;
    }
    // Posts the reply to the plugin manager's object by name. The controller acts on it only while
    // it waits for the network.
    void AnswerNetwork() { world->PostMessage("[PluginManager]", "OnNetworkIsReady", "wifi"); }
    bool RunToHandOver(double seconds = 30) {
        return RunUntil([this] { return luaHost->ActiveSelf(); }, seconds);
    }
    // Runs until the extraction was reported and the network check asked for.
    void RunToNetworkCheck() {
        ASSERT_TRUE(RunUntil([this] { return bridge->readyCalls > 0; }));
    }
    // Copies the data of the events with this name, in the order the device received them.
    std::vector<StringMap> Events(const std::string& name) const {
        std::vector<StringMap> found;
        for (const DeviceDouble::Event& event : device->events)
            if (event.name == name)
                found.push_back(event.data);
        return found;
    }
    // Returns an empty map if nothing was reported, so the caller's comparison fails without
    // reading from an empty vector. The count is an EXPECT because ASSERT can't be used in a
    // function that returns a value.
    StringMap Finish() const {
        const auto events = Events("resource_loading_finish");
        EXPECT_EQ(events.size(), 1u) << "the launch reports once";
        return events.empty() ? StringMap{} : events.front();
    }

    std::shared_ptr<TestModeDevice> bridge;
    // This and the pointers below are null until Launch has run, and the world owns the objects
    // they point to.
    MainAppLaunchController* controller = nullptr;
    CanvasScaler* scaler = nullptr;
    Slider* slider = nullptr;
    CanvasGroup* barGroup = nullptr;
    GameObject* loading1 = nullptr;
    GameObject* loading2 = nullptr;
    GameObject* luaHost = nullptr;

private:
    std::shared_ptr<NativeBridge> m_previous;
};

// expected is the whole final report, so a key that should be absent is checked as well.
struct BudgetCase {
    const char* name;
    int unzipSeconds;
    bool startStored; // without a stored start the extraction's end counts as the start
    StringMap expected;
};

class SpentBudgetTest : public LaunchControllerTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(SpentBudgetTest, StartsTheScriptHostRightAfterTheExtraction) {
    // With a budget of zero the extraction has always used it up, whatever time it took.
    Launch(GetParam().unzipSeconds, 0);
    // Deleting the start after Launch still works, because the controller reads it only when the
    // extraction has ended.
    if (!GetParam().startStored)
        SQLite::Instance().Delete("mainapp", "home_loading_start_time");
    ASSERT_TRUE(RunUntil([this] { return !Events("resource_loading_finish").empty(); }));
    // Taken in the frame of the report, to measure the pause before the script host starts.
    const double reported = clock->Now();
    EXPECT_FALSE(luaHost->ActiveSelf());
    ASSERT_TRUE(RunToHandOver());
    EXPECT_NEAR(clock->Now() - reported, 1.0, 0.1) << "the script host starts a second after the report";
    const int spent = GetParam().startStored ? GetParam().unzipSeconds : 0;
    const StringMap unzip{{"time_spent", std::to_string(spent)}};
    EXPECT_EQ(Events("unzip_finish"), std::vector<StringMap>{unzip});
    EXPECT_EQ(controller->unzipTime, spent);
    // The controller keeps the wall-clock time of the extraction's end, which equals kNow as the
    // clock hasn't moved.
    EXPECT_EQ(controller->currentTicks, kNow);
    EXPECT_EQ(Finish(), GetParam().expected);
    EXPECT_FALSE(AppConst::UpdateMode) << "no network check or update took place";
    EXPECT_EQ(bridge->readyCalls, 0);
    EXPECT_TRUE(cdn.Log().empty());
    EXPECT_FALSE(log.Contains("^^^Start Timer 30s"));
    EXPECT_EQ(log.Count(LogType::Warning, "Copy Sub Finish"), 1);
    EXPECT_TRUE(log.Contains("^^^Stop Timer"));
    EXPECT_FLOAT_EQ(barGroup->alpha, 1.0f) << "the bar faded in";
}

// Zero seconds against a budget of zero is still a success; 3 against 0 is a timeout, and that
// report leaves out the network status and the list mark. Without a stored start the same 3
// seconds count as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpentBudgetTest,
    ::testing::Values(BudgetCase{"atTheBudget",
                                 0,
                                 true,
                                 {{"unzip", "success"},
                                  {"time_spent", "0"},
                                  {"api_network_status", "available"},
                                  {"mainapptxt", "failed"}}},
                      BudgetCase{"overTheBudget", 3, true, {{"unzip", "timeout"}, {"time_spent", "3"}}},
                      BudgetCase{"noStoredStart",
                                 3,
                                 false,
                                 {{"unzip", "success"},
                                  {"time_spent", "0"},
                                  {"api_network_status", "available"},
                                  {"mainapptxt", "failed"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchControllerTest, NoNetworkSkipsTheUpdateAndStartsAt08) {
    // The reply posted below says "wifi", yet the report says "unavailable": the reply only ends
    // the wait, and the device's reachability decides.
    Device::SetReachability(NetworkReachability::NotReachable);
    bridge->testMode = false; // a production build
    Launch(2, 30);
    RunToNetworkCheck();
    EXPECT_TRUE(AppConst::UpdateMode);
    EXPECT_FALSE(AppConst::DebugMode) << "the SDK's test-mode answer";
    EXPECT_TRUE(log.Contains("^^^Start Timer 30s"));
    // The stored start lies 2.5 s back and this adds 4 s. The 6.5 s are cut to the 6 expected in
    // the report and the log.
    WallClock::Advance(4'000);
    AnswerNetwork();
    ASSERT_TRUE(RunToHandOver());
    EXPECT_TRUE(log.Contains("Network is OK"));
    EXPECT_FLOAT_EQ(slider->Value(), 0.8f);
    EXPECT_EQ(Finish(),
              (StringMap{{"unzip", "success"}, {"time_spent", "6"}, {"api_network_status", "unavailable"}}));
    EXPECT_TRUE(log.Contains("^^^Spend Timer:6"));
    EXPECT_TRUE(Requested("mainapp").empty());
}

// Replacing files makes the controller check once more. The second pass finds nothing new and the
// launch goes on, but the report keeps "yes" and "success" from the first.
TEST_F(LaunchControllerTest, AnUpdateThatReplacedFilesRunsASecondPassAndReportsSuccess) {
    Install("mainapp", kV5);
    Publish("mainapp", 5, kV5b);
    shellcdn::Rule slowList = RuleFor("android/test/5/mainapp.txt");
    slowList.delayMs = 300; // so the bar's progress tween ends before the second pass does
    cdn.AddRule(slowList);
    Launch(1, 30);
    RunToNetworkCheck();
    AnswerNetwork();
    // The condition runs after each frame, so this records the bar's peak and would catch a move
    // beyond 0.6 that was later taken back.
    float highest = 0;
    ASSERT_TRUE(RunUntil([&] {
        highest = std::max(highest, slider->Value());
        return log.Contains("MainAppLauch 更新完成");
    }));
    EXPECT_FLOAT_EQ(highest, 0.6f) << "the update's progress moves the bar up to 0.6";
    ASSERT_TRUE(RunToHandOver());
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui v5 changed");
    EXPECT_EQ(RequestCount("android/test/5/mainapp.txt"), 2u) << "the second pass checked again";
    EXPECT_TRUE(log.Contains("MainAppLauch 更新完成"));
    EXPECT_FLOAT_EQ(slider->Value(), 0.6f);
    EXPECT_EQ(Finish(), (StringMap{{"unzip", "success"},
                                   {"time_spent", "1"},
                                   {"api_network_status", "available"},
                                   {"mainapptxt", "success"},
                                   {"need_update", "yes"},
                                   {"update_status", "success"}}));
    // The stored value is back at "none" although the report says "yes", so the next launch
    // doesn't start with this one's result.
    EXPECT_EQ(SQLite::Instance().GetValue("mainapp", "need_update", "").value_or(""), "none");
}

// The published files equal the installed ones, so one request for the list settles it. The report
// says "no" and has no update_status.
TEST_F(LaunchControllerTest, NothingNewReportsNoUpdateNeeded) {
    Install("mainapp", kV5);
    Publish("mainapp", 5, kV5);
    Launch(1, 30);
    RunToNetworkCheck();
    AnswerNetwork();
    AnswerNetwork(); // a second answer does nothing
    ASSERT_TRUE(RunToHandOver());
    EXPECT_EQ(log.Count(LogType::Log, "Network is OK"), 1);
    EXPECT_EQ(RequestCount("android/test/5/mainapp.txt"), 1u);
    EXPECT_EQ(controller->need_update, "no");
    EXPECT_EQ(Finish(), (StringMap{{"unzip", "success"},
                                   {"time_spent", "1"},
                                   {"api_network_status", "available"},
                                   {"mainapptxt", "success"},
                                   {"need_update", "no"}}));
}

TEST_F(LaunchControllerTest, AFailedUpdateStartsAt06AndReportsTheFailure) {
    Install("mainapp", kV5);
    Publish("mainapp", 5, kV5b);
    // The list itself loads and only the changed file is missing. That is why mainapptxt is
    // "success" while update_status is "failed".
    shellcdn::Rule missing = RuleFor("android/test/5/mainapp/ui.shell3d");
    missing.status = 404;
    cdn.AddRule(missing);
    Launch(1, 30);
    RunToNetworkCheck();
    AnswerNetwork();
    ASSERT_TRUE(RunToHandOver());
    EXPECT_TRUE(log.Contains("MainAppLauch 更新失败"));
    EXPECT_FALSE(log.Contains("MainAppLauch 更新完成"));
    EXPECT_FLOAT_EQ(slider->Value(), 0.6f);
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui v5") << "the installed file stays";
    EXPECT_EQ(Finish(), (StringMap{{"unzip", "success"},
                                   {"time_spent", "1"},
                                   {"api_network_status", "available"},
                                   {"mainapptxt", "success"},
                                   {"need_update", "yes"},
                                   {"update_status", "failed"}}));
}

TEST_F(LaunchControllerTest, TheTimerFiringWhileTheListLoadsReportsTheListAsTimedOut) {
    Install("mainapp", kV5);
    Publish("mainapp", 5, kV5b);
    shellcdn::Rule slow = RuleFor("android/test/5/mainapp.txt");
    slow.delayMs = 5000; // far beyond the 1-second budget, however slowly the frames run
    cdn.AddRule(slow);
    Launch(0, 1);
    RunToNetworkCheck();
    AnswerNetwork();
    // Waits until the list request has reached the server, so the timer is sure to fire during the
    // download and not during the network check.
    ASSERT_TRUE(RunUntil([this] { return !Requested("android/test/5/mainapp.txt").empty(); }));
    ASSERT_TRUE(RunUntil([this] { return log.Contains("^^^timer up"); }));
    EXPECT_FALSE(updater->OnComplete || updater->OnNoUpdate || updater->OnFail || updater->OnProgress)
        << "a report of the update arriving now cannot start the script host another way";
    ASSERT_TRUE(RunToHandOver());
    EXPECT_TRUE(log.Contains("^^^timer up"));
    EXPECT_TRUE(log.Contains("^^^DelayShow1-5:"));
    EXPECT_TRUE(controller->isTimeUp);
    EXPECT_FLOAT_EQ(slider->Value(), 0.8f);
    // No need_update entry: the list never arrived, so it wasn't known whether anything had
    // changed.
    EXPECT_EQ(Finish(), (StringMap{{"unzip", "success"},
                                   {"time_spent", "0"},
                                   {"api_network_status", "available"},
                                   {"mainapptxt", "timeout"}}));
    RunFor(6.0); // past the list's delay: an update still running would now fetch the changed file
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui v5") << "the update was cancelled";
    EXPECT_TRUE(Requested("android/test/5/mainapp/ui.shell3d").empty());
}

TEST_F(LaunchControllerTest, TheTimerFiringDuringTheTweenTo06TakesOverTheLaunch) {
    Install("mainapp", kV5);
    Publish("mainapp", 5, kV5);
    Launch(0, 5);
    RunToNetworkCheck();
    AnswerNetwork();
    // At this point the update is done and the bar has begun its tween to 0.6, the short stage in
    // which the budget has to run out.
    ASSERT_TRUE(RunUntil([this] { return log.Contains("MainAppLauch 更新完成"); }));
    // One 6-second step passes the 5-second budget in a single frame. Smaller frames would let the
    // tween finish first and the launch go on the normal way.
    Frame(6.0); // the budget ends before the 0.1-second tween to 0.6 does
    ASSERT_TRUE(RunToHandOver());
    EXPECT_TRUE(log.Contains("^^^timer up"));
    EXPECT_TRUE(log.Contains("^^^DelayShow1-5:")) << "the timer's path started the script host";
    EXPECT_FLOAT_EQ(slider->Value(), 0.8f);
    // The list had already loaded, so mainapptxt stays "success" and the timeout is reported in
    // update_status.
    EXPECT_EQ(Finish(), (StringMap{{"unzip", "success"},
                                   {"time_spent", "0"},
                                   {"api_network_status", "available"},
                                   {"mainapptxt", "success"},
                                   {"need_update", "yes"},
                                   {"update_status", "timeout"}}));
}

// The controller stops listening once the timer has fired, so a reply neither starts an update nor
// adds a second report.
TEST_F(LaunchControllerTest, WithoutANetworkAnswerTheTimerEndsTheWaitAndALateAnswerDoesNothing) {
    Launch(0, 2);
    RunToNetworkCheck();
    ASSERT_TRUE(RunUntil([this] { return log.Contains("^^^timer up"); }));
    AnswerNetwork(); // during the tween to 0.8, before the script host's start
    ASSERT_TRUE(RunToHandOver());
    // A second reply, now after the hand-over. The ten frames give it time to have an effect if it
    // could.
    AnswerNetwork();
    Frames(10);
    EXPECT_FALSE(log.Contains("Network is OK"));
    EXPECT_TRUE(Requested("mainapp").empty());
    EXPECT_EQ(Finish(), (StringMap{{"unzip", "success"},
                                   {"time_spent", "0"},
                                   {"api_network_status", "available"},
                                   {"mainapptxt", "timeout"}}));
}

TEST_F(LaunchControllerTest, TheBarFadesInAndFollowsTheExtractionUpTo04) {
    // One built-in sub-app: its three package steps report progress.
    WriteFile(std::filesystem::path(AppFolders::StreamingAssetsPath()) / "game1.txt", "list\n");
    const double start = clock->Now();
    // The extra config names the built-in sub-app. The budget of zero hands over right after the
    // extraction, so no later stage moves the bar past 0.4.
    Launch(0, 0, R"(,"androidLocalPro":"game1")");
    Frame();
    EXPECT_FLOAT_EQ(barGroup->alpha, 0.0f);
    // The fade runs from 0.1 s to 0.35 s, so 0.3 falls inside it and the 0.45 below falls after
    // its end.
    ASSERT_TRUE(RunUntil([&] { return clock->Now() - start >= 0.3; }));
    EXPECT_LT(barGroup->alpha, 1.0f) << "the fade takes 0.25 s after the 0.1-second wait";
    ASSERT_TRUE(RunUntil([&] { return clock->Now() - start >= 0.45; }));
    EXPECT_FLOAT_EQ(barGroup->alpha, 1.0f);
    float highest = 0;
    ASSERT_TRUE(RunUntil([&] {
        highest = std::max(highest, slider->Value());
        return luaHost->ActiveSelf();
    }));
    EXPECT_TRUE(log.Contains("Copy Sub Finish"));
    // The peak and the final value are both 0.4: the bar reached the extraction's share and stayed
    // there.
    EXPECT_FLOAT_EQ(highest, 0.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.4f);
}

TEST_F(LaunchControllerTest, TheHandOverClosesAScriptHostLeftRunning) {
    RegisterScriptingTypes();
    GameObject::Create("[LuaManager]")->AddComponent<LuaManager>(); // no scripts: its start fails
    // Lets the script manager start before the launch begins, so that there is an instance to
    // close.
    Frame();
    ASSERT_NE(LuaManager::InstanceOrNull(), nullptr);
    Launch(0, 0);
    ASSERT_TRUE(RunToHandOver());
    EXPECT_EQ(LuaManager::InstanceOrNull(), nullptr);
    // The manager's object must go as well, not just the instance pointer.
    EXPECT_EQ(GameObject::Find("[LuaManager]"), nullptr);
}

TEST_F(LaunchControllerTest, TheTimerRunsForWhatIsLeftOfTheBudget) {
    // The timer works with whole seconds: 2.5 s of extraction count as 2, which leaves 3 - 2 = 1 s
    // and not 0.5.
    Launch(2, 3);
    RunToNetworkCheck();
    // The network check is asked for right after the extraction, so the timer's run is measured
    // from here.
    const double extracted = clock->Now();
    ASSERT_TRUE(RunUntil([this] { return log.Contains("^^^timer up"); }));
    EXPECT_NEAR(clock->Now() - extracted, 1.0, 0.1) << "3 s of budget, 2 s spent on the extraction";
}

TEST_F(LaunchControllerTest, ABudgetSpentExactlyStillReportsTheTimeAndAMissingMarkAsFailed) {
    // With no stored mark the report falls back to "failed", the same word the fixture stores.
    SQLite::Instance().Delete("mainapp", "mainapptxt");
    // Two seconds against a budget of two is not over it, so the report says "success" and keeps
    // all four entries, yet the network check is skipped.
    Launch(2, 2);
    ASSERT_TRUE(RunToHandOver());
    EXPECT_EQ(Finish(), (StringMap{{"unzip", "success"},
                                   {"time_spent", "2"},
                                   {"api_network_status", "available"},
                                   {"mainapptxt", "failed"}}));
    EXPECT_TRUE(log.Contains("^^^Spend Timer:2"));
}

// The launch music comes from "mainapp/mainapp_bgm.shell3d" in the app package; without or with
// its clip already playing as background music (which then goes on rather than restarting).
class LaunchMusicTest : public LaunchControllerTest, public ::testing::WithParamInterface<bool> {
protected:
    LaunchMusicTest() {
        // Loading the bundle and playing its clip needs the engine and asset types, which the
        // launch fixture doesn't register itself.
        RegisterEngineTypes();
        RegisterAssetsTypes();
        const auto src = temp.Path() / "music";
        for (const std::string name : {"bgm", "bgm1", "bgm2"}) {
            // The clip must be long enough to be moved to 3 seconds and still be playing after the
            // hand-over.
            bundletest::Put(src / "mainapp_bgm" / (name + ".wav"), bundletest::WavBytes(40000, 8000));
            // The name in this import file is the one LoadAsset asks for, "bgm1" without the
            // extension.
            bundletest::Put(src / "mainapp_bgm" / (name + ".wav.import.json"),
                            R"({"name": ")" + name + R"("})");
        }
        std::string error;
        // The folder mainapp_bgm, packed into the package's mainapp folder, becomes the bundle
        // mainapp/mainapp_bgm.shell3d.
        EXPECT_TRUE(shellpack::PackBundles(
            {src, std::filesystem::path(AppFolders::StreamingAssetsPath()) / "mainapp", ""},
            [](const std::string&) {}, error))
            << error;
    }
};

// The parameter says whether bgm1 is already playing when the launch starts. Both cases must end
// with it playing.
TEST_P(LaunchMusicTest, PlaysBgm1AsBackgroundMusicAndLetsItGoOn) {
    AudioManager* audio = AudioManager::Instance();
    if (GetParam()) {
        AssetBundle* music = nullptr;
        // Kept apart from music because a failed load also answers, with a null bundle. Waiting
        // for the pointer alone would then run into the time limit.
        bool answered = false;
        AssetBundleManager::Instance()->LoadAsset("mainapp/mainapp_bgm.shell3d", [&](AssetBundle* bundle) {
            music = bundle;
            answered = true;
        });
        ASSERT_TRUE(RunUntil([&] { return answered; }));
        ASSERT_NE(music, nullptr);
        audio->PlayBgMusic(music->LoadAsset<AudioClip>("bgm1"), false);
        // Moves the clip to a position that a restart from zero would lose, which the last check
        // relies on.
        audio->BgmAudioSource()->SetTime(3.0f);
    }
    Launch(0, 0);
    ASSERT_TRUE(RunToHandOver());
    AudioSource* player = audio->BgmAudioSource();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->clip);
    EXPECT_EQ(player->clip->Name(), "bgm1");
    EXPECT_TRUE(player->IsPlaying());
    if (GetParam()) {
        EXPECT_GE(player->GetTime(), 3.0f) << "the same clip goes on instead of starting again";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchMusicTest, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "alreadyPlaying" : "silent");
});

// These values stand until a stage replaces them, and a launch that skips a stage keeps them. The
// object stays inactive, so nothing has run yet.
TEST_F(LaunchControllerTest, ANewControllerHasTheDocumentedDefaults) {
    GameObject* go = GameObject::Create("Launch");
    go->SetActive(false); // not started
    const auto* fresh = go->AddComponent<MainAppLaunchController>();
    EXPECT_EQ(fresh->timer, 0u);
    EXPECT_EQ(fresh->currentTicks, 0);
    EXPECT_FALSE(fresh->isTimeUp);
    EXPECT_TRUE(fresh->isNetAvailable);
    EXPECT_EQ(fresh->unzipTime, 20);
    EXPECT_EQ(fresh->update_status, "success");
    EXPECT_EQ(fresh->need_update, "none");
}

// One language and screen size with the artwork before the launch, and the artwork and reference
// resolution expected after it.
struct ArtworkCase {
    const char* name;
    SystemLanguage language;
    const char* languageName; // as the engine's language enumeration spells it
    int width, height;
    bool startChinese; // the bar's artwork before the launch: loading2 on, loading1 off
    bool chineseBar;
    Vector2 reference;
};

class BarArtworkTest : public LaunchControllerTest, public ::testing::WithParamInterface<ArtworkCase> {};

// Both bar pictures are checked, since the controller has to switch one off as well as the other
// on.
TEST_P(BarArtworkTest, FollowsTheLanguageAndTheScreenShape) {
    const ArtworkCase& c = GetParam();
    // Language and screen size are set before Launch, so the controller finds them when it starts.
    Device::SetLanguage(c.language);
    Device::SetScreenSize(c.width, c.height);
    GameObject* eye = GameObject::Create("Main Camera");
    // The controller finds the camera by this tag, and the last check compares the launch canvas's
    // camera with it.
    eye->SetTag("MainCamera");
    auto* camera = eye->AddComponent<Camera>();
    Launch(0, 0);
    // Launch leaves loading1 on and loading2 off. The case's own starting picture has to be set
    // before the first frame, in which the controller chooses the artwork.
    loading1->SetActive(!c.startChinese);
    loading2->SetActive(c.startChinese);
    Frames(2);
    EXPECT_EQ(loading1->ActiveSelf(), !c.chineseBar);
    EXPECT_EQ(loading2->ActiveSelf(), c.chineseBar);
    EXPECT_EQ(scaler->referenceResolution, c.reference);
    EXPECT_TRUE(log.Contains(std::string("ZRB>>>TestGetLocalization: Language = ") + c.languageName));
    EXPECT_TRUE(barGroup->gameObject().ActiveSelf());
    EXPECT_TRUE(PluginManager::Instance()->supportLocalization);
    EXPECT_EQ(controller->gameObject().GetComponent<Canvas>()->worldCamera.Get(), camera)
        << "the launch canvas draws with the main camera";
}

// The reference changes only above a height-to-width ratio of 1.95: 2160/1080 = 2.0 gives 720 x
// 1280, while 2106/1080 is exactly 1.95 and keeps 800 x 600, as do 1920/1080 = 1.78 and the
// landscape screen. All three Chinese settings switch to loading2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarArtworkTest,
    ::testing::Values(
        ArtworkCase{"traditionalChineseTall",
                    SystemLanguage::ChineseTraditional,
                    "ChineseTraditional",
                    1080,
                    2160,
                    false,
                    true,
                    {720.0f, 1280.0f}},
        ArtworkCase{"simplifiedChinese",
                    SystemLanguage::ChineseSimplified,
                    "ChineseSimplified",
                    1080,
                    1920,
                    false,
                    true,
                    {800.0f, 600.0f}},
        ArtworkCase{"chinese", SystemLanguage::Chinese, "Chinese", 1080, 1920, false, true, {800.0f, 600.0f}},
        // Any other language leaves the artwork as it was, whichever that is.
        ArtworkCase{"japaneseAtExactly195",
                    SystemLanguage::Japanese,
                    "Japanese",
                    1080,
                    2106,
                    true,
                    true,
                    {800.0f, 600.0f}},
        ArtworkCase{"englishLandscape",
                    SystemLanguage::English,
                    "English",
                    1920,
                    1080,
                    false,
                    false,
                    {800.0f, 600.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shelltest

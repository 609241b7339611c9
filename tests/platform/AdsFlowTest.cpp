// The advertising flows of the plugin manager, driven by the ads manager's callback messages on a
// manual clock: the on-screen map, audio pause and resume, the reward request states and their
// one-second gate, the interstitial retry routine, the banner routine and the guarded handlers.
#include "engine/audio/AudioListener.h"
#include "platform/PluginManager.h"
#include "tests/platform/FakeSdk.h"
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using shell::PluginManager;
using Status = PluginManager::RequestRewardAdStatus;

// Feeds the plugin manager the JSON callbacks of the ads manager and observes what it does in
// return. Ad builds a payload, so Ad(2722) has ad_type 2722, ad_id id2722 and an empty error_msg,
// and Send posts it to the manager's object and runs a frame. The outcome is read from the fake
// SDK's call list, the manager's handlers and status, the audio pause flag and the log. The fake's
// booleans decide whether a show request is accepted; without an entry it is refused. A further
// request within a test has to wait until the gate opens.
std::string Ad(int kind, const std::string& error = {}) {
    return "{\"ad_type\":" + std::to_string(kind) + ",\"ad_id\":\"id" + std::to_string(kind) +
           "\",\"error_msg\":\"" + error + "\"}";
}

class AdsFlowTest : public shelltest::EngineTest {
protected:
    // Brings shared state to a known start: audio is running, and granted rewards go into a list
    // that the tests can compare. The members are already constructed when this body runs, so the
    // fake SDK is in place before the manager is fetched.
    AdsFlowTest() {
        engine::AudioListener::SetPaused(false);
        manager = PluginManager::Instance();
        // Writes a reward as text, for example coin:3:skipped or gem:1, so that item, amount and
        // the skipped flag are compared in one go.
        manager->OnAdsRewardAction = [this](const std::string& item, int32_t amount, bool skipped) {
            rewards.push_back(item + ":" + std::to_string(amount) + (skipped ? ":skipped" : ""));
        };
        manager->adsPlugin();
        // Clears after adsPlugin has been called, so any calls made while setting up do not count
        // in the tests' exact call lists.
        sdk->calls.clear();
    }
    // The pause flag is static and would otherwise carry over from a test that ends with an ad on
    // screen.
    ~AdsFlowTest() override { engine::AudioListener::SetPaused(false); }
    // Posting and running a frame belong together: the tests check the effects right after Send,
    // so the message must have been handled by then.
    void Send(const std::string& message, const std::string& payload) {
        world->PostMessage("[PluginManager]", message, payload);
        Frame();
    }
    // Waits out the one-second request gate.
    void OpenGate() { Frame(1.05); }
    // One second of game time in frames of 0.1 s (a frame's delta is capped at 1/3 s).
    void Second() { Frames(10, 0.1); }

    shelltest::ScopedFakeSdk sdk;
    PluginManager* manager;
    // Filled by the reward action set in the constructor. A test that replaces that action no
    // longer sees entries here.
    std::vector<std::string> rewards;
};

TEST_F(AdsFlowTest, BannerIsMarkedOnScreenWithoutPausingAudio) {
    Send("OnAdsExpanded", Ad(2720));
    EXPECT_TRUE(manager->CheckAdIsShowed(2720));
    // The two questions differ: CheckAdIsShowed asks about one kind, while CheckScreenAdIsShowed
    // leaves banners out and is therefore false with a banner up.
    EXPECT_FALSE(manager->CheckScreenAdIsShowed());
    EXPECT_FALSE(engine::AudioListener::Paused());
    Send("OnAdsCollapsed", Ad(2720));
    EXPECT_FALSE(manager->CheckAdIsShowed(2720));
}

// Covers both directions. With nothing else up, kind 2725 does not pause the audio. While the
// full-screen kind 2723 holds the pause, opening and closing 2720 or 2725 must not end it; the
// close of 2723 does.
TEST_F(AdsFlowTest, BannerAndNativeAdsNeitherPauseNorResumeAudio) {
    Send("OnAdsExpanded", Ad(2725));
    EXPECT_FALSE(engine::AudioListener::Paused());
    Send("OnAdsExpanded", Ad(2723)); // a cross-promotion is full-screen
    EXPECT_TRUE(engine::AudioListener::Paused());
    for (int kind : {2720, 2725}) {
        Send("OnAdsExpanded", Ad(kind));
        Send("OnAdsCollapsed", Ad(kind));
        EXPECT_TRUE(engine::AudioListener::Paused()) << kind;
    }
    Send("OnAdsCollapsed", Ad(2723));
    EXPECT_FALSE(engine::AudioListener::Paused());
}

// Sends the expand message twice for one ad, as a duplicate callback would. The show handlers run
// for both, yet a single close is enough to resume the audio, so pauses are not counted.
TEST_F(AdsFlowTest, AFullScreenAdPausesAudioOnceAndItsCloseResumes) {
    std::vector<std::string> events;
    manager->OnAdsShowHandler.Add([&](int32_t k) { events.push_back("show " + std::to_string(k)); });
    // The payload's ad_id is id2722, so with the prefix the entry reads id id2722.
    manager->OnAdsShowWithAdIdHandler.Add([&](int32_t, std::string id) { events.push_back("id " + id); });
    manager->OnAdsWillRemoveHandler.Add([&](int32_t k) { events.push_back("will " + std::to_string(k)); });
    manager->OnAdsRemoveHandler.Add([&](int32_t k) { events.push_back("removed " + std::to_string(k)); });
    Send("OnAdsExpanded", Ad(2722));
    EXPECT_TRUE(engine::AudioListener::Paused());
    EXPECT_TRUE(manager->CheckScreenAdIsShowed());
    Send("OnAdsExpanded", Ad(2722));
    Send("OnAdsWillCollapse", Ad(2722));
    Send("OnAdsCollapsed", Ad(2722));
    EXPECT_FALSE(engine::AudioListener::Paused());
    EXPECT_FALSE(manager->CheckScreenAdIsShowed());
    // For each expand, the plain show handler runs before the one with the ad id. Two will entries
    // come from one OnAdsWillCollapse and one OnAdsCollapsed, and the removed entry comes last.
    EXPECT_EQ(events, (std::vector<std::string>{"show 2722", "id id2722", "show 2722", "id id2722",
                                                "will 2722", "will 2722", "removed 2722"}));
    EXPECT_EQ(sdk->Count("closeLoadingView"), 1);
}

// Shows that the gate is shared by two different request methods and lasts one second from the
// admitted request. At 0.5 s a request is refused, at 1.0 s it passes, so the limit itself counts
// as open. The gate follows the clock and not the capped frame delta: two capped frames would add
// up to about 0.67 s.
TEST_F(AdsFlowTest, RewardRequestsPassOneGatePerSecond) {
    // The fake's keys are the call name with its ad kind. The request without extra info goes
    // through showAd and the one with a map through showAdWithInfo, so each needs its own entry.
    sdk->booleans["showAd(2724)"] = true;
    sdk->booleans["showAdWithInfo(2724)"] = true;
    EXPECT_TRUE(manager->ShowRewardAdOrShowCrossIfRewardNotReady(nullptr));
    EXPECT_EQ(manager->RequestingRewardAdStatus(), Status::RequestRewardAdStatusRewarding);
    EXPECT_TRUE(log.Contains("PluginManager>>RequestRewardAdStatusRewarding:RequestRewardAdStatusRewarding"));
    sdk->calls.clear();
    Frame(0.5);
    EXPECT_FALSE(manager->ShowRewardAd({{"k", "v"}}, nullptr));
    EXPECT_TRUE(sdk->calls.empty()); // refused at once: no alert, no native call
    Frame(0.5);                      // 1.0 s after the admitted request
    EXPECT_TRUE(manager->ShowRewardAd({{"k", "v"}}, nullptr));
    EXPECT_EQ(sdk->calls, std::vector<std::string>{"showAdWithInfo(2724)"});
}

// The network check comes after the gate, so a request that fails for lack of network still uses
// up the second. The native side is not asked to show anything, as the call list with its single
// alert proves.
TEST_F(AdsFlowTest, ARequestWithoutNetworkAlertsAndStillClosesTheGate) {
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(manager->ShowRewardAdOrShowCrossIfRewardNotReady(nullptr));
    EXPECT_EQ(sdk->calls, std::vector<std::string>{"popAlertDialog()"});
    // Starts as true so that an untouched variable can be told from an answer of false.
    bool answer = true;
    manager->ShowInterstitialRewardAd([&](bool rewarded) { answer = rewarded; });
    EXPECT_TRUE(answer); // refused by the gate: the handler is not called
    OpenGate();
    // With the gate open again the request reaches the network check, and this time the handler is
    // told false at once, without any waiting.
    manager->ShowInterstitialRewardAd([&](bool rewarded) { answer = rewarded; });
    EXPECT_FALSE(answer);
}

// The fake has no entry for showAd(2724), so the video is refused. The request was tried first and
// the alert follows it.
TEST_F(AdsFlowTest, AnUnavailableVideoAlertsAndKeepsTheStatus) {
    EXPECT_FALSE(manager->ShowRewardAdOrShowCrossIfRewardNotReady(nullptr));
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"showAd(2724)", "popAlertDialog()"}));
    EXPECT_EQ(manager->RequestingRewardAdStatus(), Status::RequestRewardAdStatusNone);
}

// The other tests have no text file, so their alerts are recorded with empty text; here the file
// supplies it. Lack of network and a refused ad use different keys, and both the video and the
// interstitial request are checked for each.
TEST_F(AdsFlowTest, AlertsCarryTheLocalizedTextOfTheirKey) {
    std::filesystem::create_directories(temp.Path() / "app/Resources");
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the first alert needs it.
    std::ofstream(temp.Path() / "app/Resources/pluginmanager_en.txt", std::ios::binary)
        << "Ad_Unlock_NoNetwork=No network\nAds_loading_problem=Try later";
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(manager->ShowRewardAdOrShowCrossIfRewardNotReady(nullptr));
    OpenGate();
    manager->ShowInterstitialRewardAd(nullptr);
    EXPECT_EQ(sdk->calls,
              (std::vector<std::string>{"popAlertDialog(No network)", "popAlertDialog(No network)"}));
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Earlier alerts are dropped here, so the counts below belong to the part with network.
    sdk->calls.clear();
    OpenGate();
    EXPECT_FALSE(manager->ShowRewardAd({}, nullptr)); // the ads manager refuses the video
    EXPECT_EQ(sdk->Count("popAlertDialog(Try later)"), 1);
    OpenGate();
    manager->ShowInterstitialRewardAd(nullptr); // five refused attempts
    // The interstitial request does not alert on its first refusal. Its retries have to run out,
    // which takes five seconds, and then the second alert appears.
    for (int i = 0; i < 5; ++i)
        Second();
    EXPECT_EQ(sdk->Count("popAlertDialog(Try later)"), 2);
    EXPECT_EQ(sdk->Count("popAlertDialog(No network)"), 0);
}

// Passing a null handler leaves the fixture's reward action in place. The reward reaches both that
// action and the event, and the status returns to None.
TEST_F(AdsFlowTest, AnEmptyHandlerKeepsTheStoredRewardAction) {
    sdk->booleans["showAd(2724)"] = true;
    ASSERT_TRUE(manager->ShowRewardAdOrShowCrossIfRewardNotReady(nullptr));
    std::vector<std::string> events;
    manager->OnAdsRewardHandler.Add([&](std::string item, int32_t amount, bool skipped) {
        events.push_back(item + std::to_string(amount) + (skipped ? "s" : ""));
    });
    Send("OnRewarded", R"({"item_name":"coin","amount":3,"isskipped":1})");
    EXPECT_EQ(rewards, std::vector<std::string>{"coin:3:skipped"});
    EXPECT_EQ(events, std::vector<std::string>{"coin3s"});
    EXPECT_EQ(manager->RequestingRewardAdStatus(), Status::RequestRewardAdStatusNone);
    // There is no request behind this message, yet the stored action runs again. The payload has
    // no isskipped key, which is read as not skipped, hence gem:1 without a suffix.
    Send("OnRewarded", R"({"item_name":"gem","amount":1})"); // the action is not cleared
    EXPECT_EQ(rewards.back(), "gem:1");
}

// When the video breaks after it has opened, the manager asks for an interstitial in its place and
// moves to the Crossing status. Closing that interstitial then pays out RewardCross with amount 1
// through the stored action. The second boolean is what makes the replacement succeed.
TEST_F(AdsFlowTest, AVideoPlaybackErrorGrantsTheRewardThroughTheReplacementInterstitial) {
    sdk->booleans["showAd(2724)"] = true;
    sdk->booleans["showAd(2722)"] = true;
    ASSERT_TRUE(manager->ShowRewardAdOrShowCrossIfRewardNotReady(nullptr));
    Send("OnAdsExpanded", Ad(2724));
    std::vector<int32_t> timeouts;
    manager->OnAdsShowTimeoutHandler.Add([&](int32_t k) { timeouts.push_back(k); });
    Send("OnAdsFailed", Ad(2724, "VIDEO_PLAYBACK_ERROR"));
    EXPECT_EQ(manager->RequestingRewardAdStatus(), Status::RequestRewardAdStatusCrossing);
    // The failed video is taken off the screen map and the audio resumes at once, before the
    // replacement has opened.
    EXPECT_FALSE(manager->CheckAdIsShowed(2724));
    EXPECT_FALSE(engine::AudioListener::Paused());
    EXPECT_EQ(timeouts, std::vector<int32_t>{2724});
    Send("OnAdsExpanded", Ad(2722));
    Send("OnAdsCollapsed", Ad(2722));
    EXPECT_EQ(rewards, std::vector<std::string>{"RewardCross:1"});
    EXPECT_EQ(manager->RequestingRewardAdStatus(), Status::RequestRewardAdStatusNone);
}

// Walks the status changes on OnAdsFailed. The error must fit the ad kind: VIDEO_PLAYBACK_ERROR
// counts for 2724 but is ignored for 2722, and an empty or unknown error changes nothing. An alert
// is shown when a request was pending; a failure from None ends in Failed silently.
TEST_F(AdsFlowTest, FailureStatesFollowTheTable) {
    struct Row {
        Status before;
        int kind;
        const char* error;
        Status after;
        int alerts;
    };
    const Row rows[] = {
        {Status::RequestRewardAdStatusRewarding, 2724, "VIDEO_PLAYBACK_ERROR",
         Status::RequestRewardAdStatusFailed, 1},
        {Status::RequestInterstitialReward, 2722, "INTERSTITIAL_SHOWING_ERROR",
         Status::RequestRewardAdStatusFailed, 1},
        {Status::RequestRewardAdStatusCrossing, 2723, "INTERSTITIAL_SHOWING_ERROR",
         Status::RequestRewardAdStatusFailed, 1},
        {Status::RequestRewardAdStatusNone, 2722, "INTERSTITIAL_SHOWING_ERROR",
         Status::RequestRewardAdStatusFailed, 0},
        {Status::RequestRewardAdStatusRewarding, 2724, "", Status::RequestRewardAdStatusRewarding, 0},
        {Status::RequestRewardAdStatusRewarding, 2724, "OTHER", Status::RequestRewardAdStatusRewarding, 0},
        {Status::RequestRewardAdStatusRewarding, 2722, "VIDEO_PLAYBACK_ERROR",
         Status::RequestRewardAdStatusRewarding, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + row.error);
        // Reach the row's starting state through the flows themselves.
        if (row.before == Status::RequestRewardAdStatusRewarding) {
            sdk->booleans["showAd(2724)"] = true;
            // The rows share one manager, so the request of an earlier row may still hold the
            // gate.
            OpenGate();
            ASSERT_TRUE(manager->ShowRewardAdOrShowCrossIfRewardNotReady(nullptr));
            // Removes the acceptance again. Otherwise the replacement interstitial would be
            // accepted on failure and the status would become Crossing instead of Failed.
            sdk->booleans.clear();
        } else if (row.before == Status::RequestInterstitialReward) {
            sdk->booleans["showAd(2722)"] = true;
            OpenGate();
            manager->ShowInterstitialRewardAd(nullptr);
            sdk->booleans.clear();
        } else if (row.before == Status::RequestRewardAdStatusCrossing) {
            // Crossing needs two accepted requests: the video first, then the interstitial that
            // replaces it when the failure is sent below.
            sdk->booleans = {{"showAd(2724)", true}, {"showAd(2722)", true}};
            OpenGate();
            ASSERT_TRUE(manager->ShowRewardAdOrShowCrossIfRewardNotReady(nullptr));
            Send("OnAdsFailed", Ad(2724, "VIDEO_PLAYBACK_ERROR"));
            sdk->booleans.clear();
        } else {
            // No request leads to None, so a close message is used; the assertion below confirms
            // that the status was reached.
            Send("OnAdsCollapsed", Ad(2724));
        }
        ASSERT_EQ(manager->RequestingRewardAdStatus(), row.before);
        Send("OnAdsExpanded", Ad(row.kind));
        // Drops the calls made while reaching the starting state, so the alert count belongs to
        // the failure alone.
        sdk->calls.clear();
        Send("OnAdsFailed", Ad(row.kind, row.error));
        EXPECT_EQ(manager->RequestingRewardAdStatus(), row.after);
        EXPECT_EQ(sdk->Count("popAlertDialog()"), row.alerts);
        // The ad leaves the screen map in the rows where the failure takes effect. Where the
        // status stays the same, the error was ignored and the ad is still marked as shown.
        EXPECT_EQ(manager->CheckAdIsShowed(row.kind), row.after == row.before);
        // Closes the ad that an ignored failure left on screen, so the next row does not inherit
        // it.
        Send("OnAdsCollapsed", Ad(row.kind));
    }
}

// The first attempt is made at once and a further one after each second, giving six in all after
// five seconds. Then the handler gets a single false, the loading view goes and one alert is
// shown.
TEST_F(AdsFlowTest, InterstitialRewardRetriesFiveTimesThenAnswersFalse) {
    std::vector<bool> answers;
    manager->ShowInterstitialRewardAd([&](bool rewarded) { answers.push_back(rewarded); });
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"showAd(2722)", "showLoadingView"}));
    for (int second = 1; second <= 5; ++second) {
        Second();
        EXPECT_EQ(sdk->Count("showAd(2722)"), 1 + second) << second;
    }
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(sdk->Count("closeLoadingView"), 1);
    EXPECT_EQ(sdk->Count("popAlertDialog()"), 1);
    // Two more seconds without a new attempt show that the routine has finished and is not merely
    // waiting.
    Second();
    Second();
    EXPECT_EQ(sdk->Count("showAd(2722)"), 6); // ended
}

TEST_F(AdsFlowTest, TheRetryStopsWhenTheAdComesOnScreenAndItsCloseRewards) {
    std::vector<bool> answers;
    manager->ShowInterstitialRewardAd([&](bool rewarded) { answers.push_back(rewarded); });
    Second();
    Send("OnAdsExpanded", Ad(2722));
    for (int i = 0; i < 6; ++i)
        Second();
    // One immediate attempt and one retry; the six seconds that passed with the ad on screen added
    // none.
    EXPECT_EQ(sdk->Count("showAd(2722)"), 2); // no attempts after the ad came up
    Send("OnAdsCollapsed", Ad(2722));
    EXPECT_TRUE(answers.empty()); // status None: the ad did not come from an accepted request
    // An attempt that the ads manager accepts makes the close reward.
    OpenGate();
    manager->ShowInterstitialRewardAd([&](bool rewarded) { answers.push_back(rewarded); });
    // Set after the request, so the immediate attempt is refused and it is a retry that gets
    // accepted. This proves that a retry also sets the status on which the close reward depends.
    sdk->booleans["showAd(2722)"] = true;
    Second();
    EXPECT_EQ(manager->RequestingRewardAdStatus(), Status::RequestInterstitialReward);
    Send("OnAdsExpanded", Ad(2722));
    Send("OnAdsCollapsed", Ad(2722));
    // A single true means that the first request's handler was dropped without an answer.
    EXPECT_EQ(answers, std::vector<bool>{true});
}

// Two routines must not run side by side, or attempts and answers would double. The replaced
// request's handler is not called at all, not even with false.
TEST_F(AdsFlowTest, ANewInterstitialRewardRequestReplacesTheRunningRetry) {
    std::vector<std::string> answers;
    manager->ShowInterstitialRewardAd(
        [&](bool rewarded) { answers.push_back("first " + std::to_string(rewarded)); });
    Second(); // the first retry's first attempt; the gate opens too
    // Ten frames of 0.1 s end right at the gate's limit; the extra 0.05 s puts the next request
    // clearly past it.
    Frame(0.05);
    ASSERT_EQ(sdk->Count("showAd(2722)"), 2);
    manager->ShowInterstitialRewardAd(
        [&](bool rewarded) { answers.push_back("second " + std::to_string(rewarded)); });
    // The old routine is stopped and its loading view removed before the new one shows its own.
    EXPECT_EQ(sdk->Count("closeLoadingView"), 1);
    EXPECT_EQ(sdk->Count("showLoadingView"), 2);
    for (int i = 0; i < 7; ++i)
        Second();
    // Two attempts from the first request and one immediate attempt from the second make 3; the
    // new routine's retries bring the total to 8.
    EXPECT_EQ(sdk->Count("showAd(2722)"), 3 + 5); // only the new routine's five attempts
    EXPECT_EQ(answers, std::vector<std::string>{"second 0"});
    // One removal when the old routine was stopped and one when the new one gave up.
    EXPECT_EQ(sdk->Count("closeLoadingView"), 2);
}

TEST_F(AdsFlowTest, TheAdCallbacksWriteTheirLogLines) {
    // Compares whole messages, so extra or missing text in a line is noticed.
    auto hasLine = [this](const std::string& text) {
        for (const auto& line : log.Lines())
            if (line.message == text)
                return true;
        return false;
    };
    const std::string reward = R"({"item_name":"coin","amount":1})";
    struct Row {
        const char* message;
        std::string payload;
        std::vector<std::string> lines;
    };
    // The row order matters because the manager's status carries over. The fourth row fails a
    // video without a pending request and leaves the status Failed, which the fifth row then
    // expects in its line. The status logged is the one before the failure is handled: the fourth
    // row still shows None.
    const Row rows[] = {
        {"OnAdsWillCollapse", Ad(2722), {"PluginManager>>OnAdsWillCollapse: " + Ad(2722)}},
        {"OnAdsCollapsed", Ad(2722), {"PluginManager>>OnAdsCollapsed: " + Ad(2722)}},
        {"OnAdsFailed",
         Ad(2722, "OTHER"),
         {"PluginManager>>OnAdsFailed: " + Ad(2722, "OTHER") + "   curr_status:RequestRewardAdStatusNone"}},
        {"OnAdsFailed",
         Ad(2724, "VIDEO_PLAYBACK_ERROR"),
         {"PluginManager>>OnAdsFailed: " + Ad(2724, "VIDEO_PLAYBACK_ERROR") +
              "   curr_status:RequestRewardAdStatusNone",
          "PluginManager>>Ad Timeout: VIDEO_PLAYBACK_ERROR"}},
        {"OnAdsFailed",
         Ad(2723, "INTERSTITIAL_SHOWING_ERROR"),
         {"PluginManager>>OnAdsFailed: " + Ad(2723, "INTERSTITIAL_SHOWING_ERROR") +
              "   curr_status:RequestRewardAdStatusFailed",
          "PluginManager>>Ad Timeout: INTERSTITIAL_SHOWING_ERROR"}},
        {"OnRewarded", reward, {"PluginManager>>OnRewards:" + reward}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.payload);
        // Several rows write similar lines, so each starts with an empty log.
        log.Clear();
        Send(row.message, row.payload);
        for (const std::string& line : row.lines)
            EXPECT_TRUE(hasLine(line)) << line;
    }
}

TEST_F(AdsFlowTest, ThrowingHandlersAreLoggedWithTheirPrefixAndTheFlowGoesOn) {
    // A generic lambda that takes any arguments, so the same one fits handlers with different
    // signatures.
    auto boom = [](auto&&...) { throw std::runtime_error("boom"); };
    manager->OnAdsShowHandler.Add(boom);
    bool withId = false;
    manager->OnAdsShowWithAdIdHandler.Add([&](int32_t, std::string) { withId = true; });
    manager->OnAdsWillRemoveHandler.Add(boom);
    manager->OnAdsRemoveHandler.Add(boom);
    manager->OnAdsShowTimeoutHandler.Add(boom);
    manager->OnAdsRewardAction = boom;
    bool rewardEvent = false;
    manager->OnAdsRewardHandler.Add([&](std::string, int32_t, bool) { rewardEvent = true; });

    Send("OnAdsExpanded", Ad(2724));
    EXPECT_TRUE(log.Contains("PluginManager>>OnAdsShowHandler 处理有异常:boom"));
    // The id event comes after the plain show event and is not reached once that one throws. The
    // guard covers both together, not each handler separately.
    EXPECT_FALSE(withId);
    Send("OnRewarded", R"({"item_name":"coin","amount":1})");
    EXPECT_TRUE(log.Contains("PluginManager>>OnAdsRewardHandler 处理中有异常:boom"));
    // The same holds for rewards: the stored action runs first, and its exception skips the event.
    EXPECT_FALSE(rewardEvent);
    Send("OnAdsWillCollapse", Ad(2724));
    EXPECT_TRUE(log.Contains("PluginManager>>OnAdsWillRemoveHandler 处理有异常:boom"));
    Send("OnAdsCollapsed", Ad(2724));
    EXPECT_TRUE(log.Contains("PluginManager>>OnAdsRemoveHandler 处理有异常:boom"));
    EXPECT_FALSE(engine::AudioListener::Paused()); // resumed although the handlers threw
    Send("OnAdsFailed", Ad(2722, "INTERSTITIAL_SHOWING_ERROR"));
    EXPECT_TRUE(log.Contains("PluginManager>>OnAdsShowTimeoutHandler 处理有异常:boom"));

    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    // Without network the handler is called straight from the request and logged under the
    // request's name. The retry path below logs under a different name, so both are checked.
    manager->ShowInterstitialRewardAd(boom);
    EXPECT_TRUE(log.Contains("PluginManager>>ShowInterstitialRewardAd 处理有异常:boom"));
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The failed request above has closed the gate; without this wait the next one would be
    // refused before its retries start.
    OpenGate();
    manager->ShowInterstitialRewardAd(boom);
    for (int i = 0; i < 5; ++i)
        Second();
    EXPECT_TRUE(log.Contains("PluginManager>>TestShowInterstitialRewardAd 处理有异常:boom"));
}

// The reward handler runs while the close is being handled. Its exception must not stop the rest:
// the status goes back to None, the audio resumes and the remove event is still raised. A status
// left behind would let a later close be rewarded again.
TEST_F(AdsFlowTest, AThrowingInterstitialRewardOnCloseStillResetsTheStateAndResumesAudio) {
    sdk->booleans["showAd(2722)"] = true;
    manager->ShowInterstitialRewardAd([](bool) { throw std::runtime_error("reward broke"); });
    // The fake accepts the immediate attempt, so no retry time has to pass before the ad can open.
    ASSERT_EQ(manager->RequestingRewardAdStatus(), Status::RequestInterstitialReward);
    std::vector<int32_t> removed;
    manager->OnAdsRemoveHandler.Add([&](int32_t kind) { removed.push_back(kind); });
    Send("OnAdsExpanded", Ad(2722));
    ASSERT_TRUE(engine::AudioListener::Paused());
    Send("OnAdsCollapsed", Ad(2722));
    EXPECT_TRUE(log.Contains("PluginManager>>OnAdsRewardHandler 处理中有异常:reward broke"));
    EXPECT_EQ(manager->RequestingRewardAdStatus(), Status::RequestRewardAdStatusNone);
    EXPECT_FALSE(engine::AudioListener::Paused());
    EXPECT_EQ(removed, std::vector<int32_t>{2722});
}

// The routine runs without being started by this test. It holds back while the scene index is
// below showBannerSceneIdx, and lowering that value to -1 lets it through. The fake refuses the
// banner, yet two further seconds bring one request, so this routine does not retry as the
// interstitial one does.
TEST_F(AdsFlowTest, TheBannerRoutineAsksOnceTheSceneIndexAllows) {
    Second();
    EXPECT_EQ(sdk->Count("showAd(2720)"), 0); // the first scene is below index 1
    manager->showBannerSceneIdx = -1;
    Second();
    Second();
    EXPECT_EQ(sdk->Count("showAd(2720)"), 1);
}

// No ad is on screen here, so the removals do not depend on the screen map: all five kinds are
// sent to the native side regardless. The exact list also fixes the order, with the banner first
// and the reward video last.
TEST_F(AdsFlowTest, RemoveAllAdsRemovesEveryKindInOrder) {
    manager->RemoveAllAds();
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"removeAd(2720)", "removeAd(2723)", "removeAd(2722)",
                                                    "removeAd(2725)", "removeAd(2724)"}));
}

} // namespace

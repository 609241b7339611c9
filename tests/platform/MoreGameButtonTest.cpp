// The more-games button on the simulated device: icons cycle from the simulator's list without
// repeating the previous index, a seen icon comes from the cache without a new fetch, taps are
// ignored until the first icon shows, and the tap and the native messages reach their events.
#include "platform/MoreGameButton.h"

#include "engine/core/GameObject.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/PluginManager.h"
#include "tests/platform/SimulatedDevice.h"

#include <filesystem>
#include <fstream>

namespace {

using shell::MoreGameButton;

// The request system lives in the fixture rather than in the world, so icon fetches make progress
// only when a test runs frames.
class MoreGameButtonTest : public shelltest::SimulatedDeviceTest {
protected:
    // Polling is hooked into the native-message phase at the web-request order, so finished
    // downloads are handed out at a fixed point of each frame. Without this handler no icon
    // request would complete. It captures this, and web is destroyed before the base class, so no
    // frame may run once the fixture is being torn down.
    MoreGameButtonTest() {
        world->AddPhaseHandler(engine::FramePhase::NativeMessages, engine::PhaseOrder::WebRequests,
                               [this] { web.Poll(); });
    }
    // The width serves as the picture's identity: tests give their icons different widths and
    // later read the texture's width to tell which one is on screen. The height stays 2.
    std::string WriteIcon(const std::string& name, int width) {
        std::vector<uint8_t> png = engine::Texture2D(width, 2).EncodeToPNG();
        std::string path = temp / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed to the simulator.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return path;
    }
    // Builds the child hierarchy the component works on; the names matter, since the children are
    // looked up by them. The component goes on last, so it meets a complete hierarchy.
    MoreGameButton* MakeButton() {
        engine::GameObject* root = engine::GameObject::Create("button", engine::RectTransform::StaticType());
        for (const char* name : {"BgImage", "FrontImage", "IconButton"}) {
            engine::GameObject* child = engine::GameObject::Create(name, engine::RectTransform::StaticType());
            child->transform().SetParent(&root->transform(), false);
            child->AddComponent<engine::Image>();
            // Only the icon child can be pressed; the tap test reaches this Button through
            // IconImage().
            if (std::string(name) == "IconButton")
                child->AddComponent<engine::Button>();
        }
        return root->AddComponent<MoreGameButton>();
    }
    // The indices reported with "moreGameIconChanged", in order.
    std::vector<int> ShownIndices() const {
        std::vector<int> indices;
        // The default in value() lets log lines without a method be skipped instead of throwing.
        for (const nlohmann::json& line : LogLines())
            if (line.value("method", "") == "moreGameIconChanged")
                indices.push_back(line["args"][0]);
        return indices;
    }
    // Time advances in steps of 0.1 s, so Seconds(6) is 60 frames and a 0.3 s fade spans about
    // three of them.
    void Seconds(int seconds) { Frames(seconds * 10, 0.1); }

    engine::WebRequestSystem web;
};

TEST_F(MoreGameButtonTest, IconsCycleWithoutRepeatsAndSeenIconsComeFromTheCache) {
    std::vector<std::string> icons{WriteIcon("a.png", 3), WriteIcon("b.png", 4), WriteIcon("c.png", 5)};
    // The device has to run before the button is made; without one the button takes the off-device
    // preview path.
    ASSERT_TRUE(StartDevice({{"more_games", {{"icons", icons}}}}));
    MoreGameButton* button = MakeButton();
    EXPECT_EQ(button->gameObject().Name(), "[MoreGameButton]");
    Frame();
    std::vector<std::string> calls = CallNames();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "MoreGames.setGameObjName"), calls.end());
    // With a cycle of a little over 5.4 s, 60 s gives about eleven icons, so the bound of ten
    // below leaves some slack.
    Seconds(60);
    std::vector<int> shown = ShownIndices();
    ASSERT_GE(shown.size(), 10u);
    // Starts at 1 because each index is compared with the one before it. With three icons a repeat
    // after a gap, such as 0, 2, 0, is allowed.
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]) << i;
    // Each icon file was fetched once at most; the cache holds one entry per path.
    EXPECT_LE(log.Count(engine::LogType::Log, "####LoadIconByWWW:file://"), 3);
    // The success line is written per loaded file, not per shown icon. If a cached icon were
    // loaded again, the line count would exceed the cache size.
    EXPECT_EQ(log.Count(engine::LogType::Log, "成功加载Icon精灵"), int(button->CachedIcons().size()));
    ASSERT_NE(button->IconImage()->GetSprite(), nullptr);
    // Ties the index reported to Java to the picture actually on screen: a last index of 2
    // requires a width of 5.
    EXPECT_EQ(button->IconImage()->GetSprite()->GetTexture()->Width(),
              3 + shown.back()); // a.png 3, b.png 4, c.png 5
    EXPECT_TRUE(button->IconImage()->RaycastTarget());
    std::vector<nlohmann::json> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["event"], "moregame_show");
    EXPECT_EQ(events[0]["data"], nlohmann::json({{"show", "yes"}}));
}

TEST_F(MoreGameButtonTest, OneIconIsShownOnceAndNoCycleFollows) {
    ASSERT_TRUE(StartDevice({{"more_games", {{"icons", {WriteIcon("only.png", 3)}}}}}));
    MakeButton();
    Frame();
    // Long enough for three further cycles, so a single icon that was shown again would add
    // entries to the list.
    Seconds(20);
    EXPECT_EQ(ShownIndices(), std::vector<int>{0});
}

TEST_F(MoreGameButtonTest, TapsAreIgnoredUntilAnIconShowsThenReachTheNativeSide) {
    ASSERT_TRUE(StartDevice({{"more_games", {{"icons", {WriteIcon("x.png", 3), WriteIcon("y.png", 4)}}}}}));
    MoreGameButton* button = MakeButton();
    Frame();
    EXPECT_FALSE(button->IconImage()->RaycastTarget()); // the first icon is still loading
    // Ten frames let the poll handler deliver the file and the cycle put it on screen.
    Seconds(1);
    ASSERT_TRUE(button->IconImage()->RaycastTarget());
    int clicked = 0;
    button->OnMoreGameButtonClicked.Add([&] { ++clicked; });
    button->IconImage()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(clicked, 1);
    // The log is read straight after the press with no frame in between, so the last line can only
    // come from the tap.
    nlohmann::json last = LogLines().back();
    EXPECT_EQ(last["method"], "clickedMoreGameButton");
    EXPECT_EQ(last["args"][0], button->ShowingIconIndex());
    // With the indexed event present it takes the tap over: no native call.
    std::vector<int> indices;
    button->OnMoreGameButtonClickedWithIndex.Add([&](int32_t index) { indices.push_back(index); });
    // Taken after the second handler is added, so only the tap below could lengthen the log.
    size_t calls = LogLines().size();
    button->OnIconTapped();
    EXPECT_EQ(indices, std::vector<int>{button->ShowingIconIndex()});
    EXPECT_EQ(LogLines().size(), calls);
    // The plain event is passed over as well: the count is still the one from the first tap.
    EXPECT_EQ(clicked, 1);
}

TEST_F(MoreGameButtonTest, TheManagersMessagesRaiseTheEventsAndRestartTheCycle) {
    ASSERT_TRUE(StartDevice({{"more_games", {{"icons", {WriteIcon("x.png", 3), WriteIcon("y.png", 4)}}}}}));
    MoreGameButton* button = MakeButton();
    std::vector<std::string> seen;
    button->OnMoreGameAppear.Add([&] { seen.push_back("appear"); });
    button->OnMoreGameDisappear.Add([&] { seen.push_back("disappear"); });
    Frame();
    shell::PluginManager::Instance()->moreGame()->show(1);   // the simulator opens and closes its view
    shell::PluginManager::Instance()->moreGame()->refresh(); // and announces downloaded images
    // The simulator's answers arrive as messages during a frame, so nothing may be expected in the
    // list before this call.
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"appear", "disappear"}));
    EXPECT_TRUE(log.Contains(">>>>>>OnMoreGameDownloadImagesFinished"));
    // The count is exact, so it catches a surplus start of the cycle as well as a missing one.
    EXPECT_EQ(log.Count(engine::LogType::Log, ">>>>>>Show More Games"), 2);
}

TEST_F(MoreGameButtonTest, OffADeviceThePreviewWalksTheConfiguredIconsInOrder) {
    // No device is started in this test, which is what selects the preview. The configuration
    // names pictures relative to the Resources folder and without their extension, so "promo/one"
    // finds promo/one.png.
    std::filesystem::create_directories(temp.Path() / "app/Resources/promo");
    // The button's own picture gets width 6, so it cannot be mistaken for either icon.
    for (auto [name, width] : {std::pair{"one", 3}, {"two", 4}, {"button", 6}}) {
        std::vector<uint8_t> png = engine::Texture2D(width, 2).EncodeToPNG();
        std::ofstream(temp.Path() / "app/Resources/promo" / (std::string(name) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    MoreGameButton* button = MakeButton();
    // The configuration is assigned after the component is added but before the first frame, so it
    // is in place when the preview starts running.
    button->configFile = engine::Handle<engine::TextAsset>(world->Create<engine::TextAsset>(
        R"({"btn_img":"promo/button","apps":[{"icon":"promo/one"},{"icon":"promo/two"}]})"));
    Frame();
    // Puts the checks well inside a showing period. They fall at about 1, 7 and 13 s, while the
    // icons change at roughly 5.4 and 10.8 s, giving widths 3, 4 and 3.
    Seconds(1);
    ASSERT_NE(button->IconImage()->GetSprite(), nullptr);
    EXPECT_EQ(button->IconImage()->GetSprite()->GetTexture()->Width(), 3);
    Seconds(6); // a cycle: fade out 0.3 s, 0.1 s, show, 5 s
    EXPECT_EQ(button->IconImage()->GetSprite()->GetTexture()->Width(), 4);
    Seconds(6);
    EXPECT_EQ(button->IconImage()->GetSprite()->GetTexture()->Width(), 3); // wrapped round
    EXPECT_TRUE(log.Contains(">>>>>>LoadFromLocal----3"));
    button->OnIconTapped();
    EXPECT_TRUE(log.Contains(">>>>>>>>>>>>>>Clicked More Game Button, index:"));
}

TEST_F(MoreGameButtonTest, PicturesTakeThePivotOfTheirSourceAndTheButtonShowsOnlyOnceLoaded) {
    std::string icon = WriteIcon("icon.png", 10);
    // The button picture's path names a file that is never written, while the icon's file exists,
    // so the two loads can be told apart.
    ASSERT_TRUE(StartDevice({{"more_games", {{"icons", {icon}}, {"button_image", temp / "missing.png"}}}}));
    MoreGameButton* button = MakeButton();
    Frame();
    Seconds(1);
    // Searches by name on each call, so the checks after the second Show() read the current state
    // and not an earlier pointer.
    auto child = [&](const char* name) {
        return button->transform().Find(name)->GetComponent<engine::Image>();
    };
    // No button picture: the start state stays (invisible, inactive); the icon cycle runs all the same.
    EXPECT_FALSE(child("FrontImage")->gameObject().ActiveSelf());
    EXPECT_EQ(child("BgImage")->GetColor().a, 0.0f);
    ASSERT_NE(button->IconImage()->GetSprite(), nullptr);
    // The pivot is in pixels: half of the 10 by 2 icon is (5, 1).
    EXPECT_EQ(button->IconImage()->GetSprite()->Pivot(), (engine::Vector2{5.0f, 1.0f})); // (0.5, 0.5)

    std::string picture = WriteIcon("button.png", 20);
    // Starting the device again replaces its settings; the existing button takes notice of the new
    // picture through Show().
    ASSERT_TRUE(StartDevice({{"more_games", {{"icons", {icon}}, {"button_image", picture}}}}));
    button->Show();
    Frame();
    EXPECT_TRUE(log.Contains(">>>>>>File.Exists:" + picture));
    engine::Image* front = child("FrontImage");
    EXPECT_TRUE(front->gameObject().ActiveSelf());
    ASSERT_NE(front->GetSprite(), nullptr);
    // The button picture uses 0.285 of each side instead of the centre: 20 * 0.285 = 5.7 and 2 *
    // 0.285 = 0.57. The tolerance covers float rounding.
    EXPECT_NEAR(front->GetSprite()->Pivot().x, 20 * 0.285f, 1e-4);
    EXPECT_NEAR(front->GetSprite()->Pivot().y, 2 * 0.285f, 1e-4);
    EXPECT_EQ(front->GetColor(), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(child("BgImage")->GetColor(), (engine::Color{1, 1, 1, 1}));
}

TEST_F(MoreGameButtonTest, DisablingAndEnablingRestartsWithAFreshList) {
    ASSERT_TRUE(StartDevice({{"more_games", {{"icons", {WriteIcon("x.png", 3), WriteIcon("y.png", 4)}}}}}));
    MoreGameButton* button = MakeButton();
    Frame();
    Seconds(1);
    button->gameObject().SetActive(false);
    EXPECT_TRUE(log.Contains("===MoreGameButton: OnDisable==="));
    // Disabling resets the index at once, without waiting for a frame; -1 means that no icon is
    // showing.
    EXPECT_EQ(button->ShowingIconIndex(), -1);
    // The list is swapped while the button is disabled, so only a button that asks for it again on
    // enabling can show z.png.
    ASSERT_TRUE(StartDevice({{"more_games", {{"icons", {WriteIcon("z.png", 7)}}}}}));
    button->gameObject().SetActive(true);
    EXPECT_TRUE(log.Contains("===MoreGameButton: OnEnable==="));
    Seconds(1);
    // The first run had already reported an index, so a list of one shows that only the second
    // device's log is read here.
    EXPECT_EQ(ShownIndices(), std::vector<int>{0});
    ASSERT_NE(button->IconImage()->GetSprite(), nullptr);
    // Index 0 belonged to x.png in the first list. Width 7 shows that the new file was loaded and
    // that the old picture did not return under the same index.
    EXPECT_EQ(button->IconImage()->GetSprite()->GetTexture()->Width(), 7);
}

TEST_F(MoreGameButtonTest, AnIconThatCannotBeFetchedLeavesThePreviousOneOnScreen) {
    std::string bad = temp / "bad.png";
    // The file exists but holds text, so opening it succeeds and it is the picture that cannot be
    // used.
    std::ofstream(bad) << "not a picture";
    ASSERT_TRUE(StartDevice({{"more_games", {{"icons", {WriteIcon("good.png", 6), bad}}}}}));
    MoreGameButton* button = MakeButton();
    Frame();
    // Because an index never follows itself, two icons must alternate, so the bad one comes up
    // whichever is chosen first.
    Seconds(12); // two cycles at least: the two icons alternate
    ASSERT_GE(ShownIndices().size(), 2u);
    // A failure is not cached, so the bad file may be fetched again each time its turn comes. The
    // test therefore pairs every fetch with one error and does not expect a fixed number.
    EXPECT_EQ(log.Count(engine::LogType::Error, "####LoadIconByWWW, error:"),
              log.Count(engine::LogType::Log, "####LoadIconByWWW:file://" + bad));
    EXPECT_GE(log.Count(engine::LogType::Error, "####LoadIconByWWW, error:"), 1);
    ASSERT_NE(button->IconImage()->GetSprite(), nullptr);
    EXPECT_EQ(button->IconImage()->GetSprite()->GetTexture()->Width(), 6);
    EXPECT_EQ(button->CachedIcons().size(), 1u); // only the good icon is cached
}

} // namespace

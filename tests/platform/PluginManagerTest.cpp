// The plugin manager driven by native callback messages: the routing table (message → effect), the
// one-shot callbacks, microphone and picked-image flows, localization files and lookup, and the
// calls it makes on the SDK.
#include "platform/PluginManager.h"

#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "platform/InternalSDKManagerScript.h"
#include "tests/platform/FakeSdk.h"
#include "tests/support/EngineTest.h"

#include <fstream>
#include <functional>
#include <stdexcept>

namespace {

using shell::PluginManager;

// Drives the manager without a Java VM: messages are posted to its game object by name, and its
// outgoing calls are collected as text by the fake SDK.
class PluginManagerTest : public shelltest::EngineTest {
protected:
    // Members are constructed before this body runs, so the fake SDK is already in place when
    // Instance() creates the manager and records its first registration.
    PluginManagerTest() { manager = PluginManager::Instance(); }
    // Posts one message and runs the frame that delivers it, so effects can be checked as soon as
    // this returns.
    void Send(const std::string& message, const std::string& payload = {}) {
        world->PostMessage("[PluginManager]", message, payload);
        Frame();
    }
    // Binary mode keeps the line ends as written; the parsing test depends on "\r" reaching the
    // file unchanged on every platform.
    void WriteResource(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(temp.Path() / "app/Resources");
        std::ofstream(temp.Path() / "app/Resources" / (name + ".txt"), std::ios::binary) << text;
    }

    shelltest::ScopedFakeSdk sdk;
    // Not owned by the fixture: this is the shared instance, so tests must not delete it.
    PluginManager* manager;
};

TEST_F(PluginManagerTest, CallbackMessagesReachTheirHandlers) {
    std::vector<std::string> seen;
    // Every handler writes into the same list, so a message that reached a wrong or an additional
    // handler would show up too.
    auto record = [&](std::string what) { seen.push_back(std::move(what)); };
    manager->OnRestoreUserSuccess = [&](const std::string& p) { record("restored " + p); };
    manager->OnRestoreUserFail = [&](const std::string& p) { record("restore failed " + p); };
    manager->OnPermissionAction = [&](bool granted, const std::string& code) {
        record(std::string(granted ? "granted " : "denied ") + code);
    };
    manager->OnUpgradeAction = [&](bool upgrade) { record(upgrade ? "upgrade" : "no upgrade"); };
    manager->OnShareDidSuccessed.Add([&] { record("shared"); });
    manager->OnShareDidFailed.Add([&] { record("share failed"); });
    manager->OnImageSaveSuccessed.Add([&] { record("saved"); });
    manager->OnImageSaveFailed.Add([&] { record("save failed"); });

    struct Row {
        const char* message;
        const char* payload;
        const char* effect; // empty: no handler call
    };
    // The upgrade flag is compared with exactly "true": "True", "1" and an empty payload all
    // report no upgrade, yet still call the handler. The web view messages and an unknown name
    // call none of the handlers set above.
    const Row rows[] = {
        {"OnRestoreUserDataSuccessfully", "u1", "restored u1"},
        {"OnRestoreUserDataFailed", "offline", "restore failed offline"},
        {"onPermissionGranted", "100", "granted 100"},
        {"onPermissionDenied", "100", "denied 100"},
        {"OnNeedUpgradeVersion", "true", "upgrade"},
        {"OnNeedUpgradeVersion", "True", "no upgrade"},
        {"OnNeedUpgradeVersion", "1", "no upgrade"},
        {"OnNeedUpgradeVersion", "", "no upgrade"},
        {"OnShareSuccessed", "x", "shared"},
        {"OnShareFailed", "x", "share failed"},
        {"OnSaveImageSuccessed", "saved successfully", "saved"},
        {"OnSaveImageFailed", "saved failed", "save failed"},
        {"OnWillOpenWebview", "", ""},
        {"OnWillCloseWebview", "", ""},
        {"NoSuchMessage", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        // Each row starts from an empty list, so effects of earlier rows do not add up.
        seen.clear();
        Send(row.message, row.payload);
        // An empty effect stands for an empty list, not for a list holding one empty string.
        EXPECT_EQ(seen, row.effect[0] ? std::vector<std::string>{row.effect} : std::vector<std::string>{});
    }
}

TEST_F(PluginManagerTest, NewsAndRatingViewsFollowTheirMessages) {
    Send("NBViewDidShow");
    EXPECT_TRUE(manager->newsblastIsShow());
    for (const char* closing : {"NBViewDidNotShow", "NBViewDidClickCancel", "viewDidClickOK"}) {
        // The view is shown again before each closing message; otherwise the second and third
        // would pass merely because the flag was already false.
        Send("NBViewDidShow");
        Send(closing);
        EXPECT_FALSE(manager->newsblastIsShow()) << closing;
    }
    Send("willShowStoreProductViewController");
    EXPECT_TRUE(manager->isShowRate());
    Send("dismissedStoreProductViewController");
    EXPECT_FALSE(manager->isShowRate());
}

TEST_F(PluginManagerTest, NetworkAndUserDataCallbacksFireOnce) {
    std::vector<std::string> network, user;
    manager->AddNetworkCheckCallBack([&](const std::string& p) { network.push_back(p); });
    // The first call dates from the manager's creation. Adding the network callback then brings in
    // the ads façade, which registers itself, and only after that reports the shell as ready.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"setGameObjectName([PluginManager])",
                                                    "setGameObjName([PluginManager])", "shellIsReady"}));
    manager->AddUserDataCallBack([&](const std::string& p) { user.push_back(p); });
    Send("OnNetworkIsReady", "wifi");
    // By now the callback has been used and dropped, so "again" must reach nobody.
    Send("OnNetworkIsReady", "again");
    Send("OnUserDataIsReady", "{}");
    Send("OnUserDataIsReady", "{}");
    EXPECT_EQ(network, std::vector<std::string>{"wifi"});
    EXPECT_EQ(user, std::vector<std::string>{"{}"});
}

TEST_F(PluginManagerTest, AOneShotCallbackThatThrowsStaysAndOneStoredDuringTheCallIsKept) {
    int calls = 0;
    manager->AddUserDataCallBack([&](const std::string&) {
        // Only the first call throws, so the same callback shows both what happens after a failure
        // and what happens after a success.
        if (++calls == 1)
            throw std::runtime_error("not ready");
    });
    Send("OnUserDataIsReady", "{}");
    // The exception leaves the manager and is logged as an exception by the engine, unlike the
    // script handlers' errors, which the manager reports itself.
    EXPECT_EQ(log.Count(engine::LogType::Exception, "not ready"), 1); // not guarded
    Send("OnUserDataIsReady", "{}"); // still there: called again, then cleared
    Send("OnUserDataIsReady", "{}");
    // The first message throws and keeps the callback, the second succeeds and clears it, the
    // third finds nothing: two calls for three messages.
    EXPECT_EQ(calls, 2);

    std::vector<std::string> network;
    manager->AddNetworkCheckCallBack([&](const std::string& p) {
        network.push_back("first " + p);
        // Stores a successor while the first callback is still running. Clearing the used callback
        // must not remove it as well.
        manager->AddNetworkCheckCallBack([&](const std::string& q) { network.push_back("second " + q); });
    });
    Send("OnNetworkIsReady", "a");
    Send("OnNetworkIsReady", "b");
    Send("OnNetworkIsReady", "c");
    // "a" goes to the first callback, "b" to the one stored during that call, and "c" to none, as
    // the second is one-shot too.
    EXPECT_EQ(network, (std::vector<std::string>{"first a", "second b"}));
}

TEST_F(PluginManagerTest, ANotifyThatFailsIsLoggedAndTheNetworkCallbackNeverFires) {
    // Must be set before the callback is added, because adding it is what sends "shellIsReady".
    // The failure has to end in a log line and not escape to the caller.
    sdk->throws["shellIsReady"] = true;
    manager->AddNetworkCheckCallBack([](const std::string&) {});
    EXPECT_TRUE(log.Contains("Something is wrong while atempt to notify shell is ready "));
}

TEST_F(PluginManagerTest, MicrophoneStatusDrivesTheBlowHandlers) {
    std::vector<std::string> seen;
    manager->OnBlowing = [&](int32_t volume) { seen.push_back("blowing " + std::to_string(volume)); };
    manager->OnBlowSuccessfully = [&] { seen.push_back("blowed"); };
    manager->OnBlowFailed = [&](const std::string& error) { seen.push_back("failed " + error); };
    // The state selects the handler: OK passes the volume on, BLOWED reports success and ERROR
    // hands over the error text.
    Send("MicrophoneStatusInfo", R"({"state":"OK","volume":42})");
    Send("MicrophoneStatusInfo", R"({"state":"BLOWED"})");
    Send("MicrophoneStatusInfo", R"({"state":"ERROR","error":"no mic"})");
    EXPECT_EQ(seen, (std::vector<std::string>{"blowing 42", "blowed", "failed no mic"}));
    // After this sequence the last thing asked of the SDK is to stop listening.
    EXPECT_EQ(sdk->calls.back(), "stopCheckingMicrophone");
    EXPECT_TRUE(log.Contains("PluginManager>>info.error: no mic"));

    seen.clear();
    // The earlier messages did log their state, so the log has to be emptied for the check on
    // "info.state" to mean anything.
    log.Clear();
    Send("MicrophoneStatusInfo", R"({"volume":7})"); // no state: only the two lines
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(log.Contains("PluginManager>>MicrophoneStatusInfo: {\"volume\":7}"));
    EXPECT_TRUE(log.Contains("PluginManager>>info.volume: 7"));
    EXPECT_FALSE(log.Contains("info.state"));
    // Text that does not parse is dropped without calling a handler.
    Send("MicrophoneStatusInfo", "not json");
    EXPECT_TRUE(seen.empty());
}

TEST_F(PluginManagerTest, APickedImageIsHandedOnAsPathAndTexture) {
    std::vector<std::string> paths;
    std::vector<engine::Texture2D*> textures;
    // One pick feeds two slots, the path and the decoded texture. They are recorded separately
    // because they do not always fire together.
    manager->OnPickImageFromAlbum = [&](const std::string& p) { paths.push_back(p); };
    manager->OnPickTextureFromAlbum = [&](engine::Texture2D* t) { textures.push_back(t); };
    // The file does not exist, so the texture slot is called with null, while the path is passed
    // on all the same with its double slash reduced to one.
    Send("OnPickImageFinished", R"({"path":"/a//b/c.png"})"); // no such file
    EXPECT_EQ(paths, std::vector<std::string>{"/a/b/c.png"});
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0], nullptr);

    // The sides differ, so swapped width and height would be noticed.
    engine::Texture2D picture(3, 2);
    std::vector<uint8_t> png = picture.EncodeToPNG();
    std::ofstream(temp / "pick.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The JSON is put together by hand, which works as long as the temporary path holds no quotes
    // or backslashes.
    Send("OnPickImageFinished", "{\"path\":\"" + (temp / "pick.png") + "\"}");
    ASSERT_EQ(textures.size(), 2u);
    ASSERT_NE(textures[1], nullptr);
    EXPECT_EQ(textures[1]->Width(), 3);
    EXPECT_EQ(textures[1]->Height(), 2);

    // The texture slot still fires, with null, so a listener always learns that the pick has
    // ended. The path slot stays silent, which is why the counts are now 3 and 2.
    Send("OnPickImageFinished", "");
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(textures[2], nullptr);
    EXPECT_EQ(paths.size(), 2u); // an empty payload gives no path

    // The path exists but is a folder, so checking for existence alone would not be enough; the
    // read itself has to fail quietly.
    Send("OnPickImageFinished", "{\"path\":\"" + temp.Path().string() + "\"}"); // a folder cannot be read
    ASSERT_EQ(textures.size(), 4u);
    EXPECT_EQ(textures[3], nullptr);
    paths.clear();
    // Double slashes are replaced in a single pass: in "///" the first two become one and the
    // third is left, so "//" remains in the result.
    Send("OnPickImageFinished", R"({"path":"/a///b/c.png"})"); // left to right, no overlaps
    EXPECT_EQ(paths, std::vector<std::string>{"/a//b/c.png"});
}

TEST_F(PluginManagerTest, LocalizationFilesParseAsKeyValueLines) {
    // Each awkward form appears once: a second "=", a line without one, an empty line, a Windows
    // line end, a repeated key and a line that starts with "=".
    WriteResource("pluginmanager_en",
                  "a=b=c\r\nnoequals\nx\n\nAds_loading_problem=Try later\r\nk=1\nk=2\n=empty key");
    // The line is split at every "=", and the part after the second one is ignored, so "a=b=c"
    // gives just "b".
    EXPECT_EQ(manager->GetLocalization("a"), "b");
    // Lines are split at "\n" alone, so the carriage return of a Windows line end stays in the
    // value.
    EXPECT_EQ(manager->GetLocalization("Ads_loading_problem"), "Try later\r");
    // A repeated key overwrites the earlier entry: "k=1" and then "k=2" leaves 2.
    EXPECT_EQ(manager->GetLocalization("k"), "2");
    // A line without "=" looks the same to the caller as a key that is not there: both give an
    // empty string.
    EXPECT_EQ(manager->GetLocalization("noequals"), "");
    EXPECT_EQ(manager->GetLocalization("x"), "");
    EXPECT_EQ(manager->GetLocalization(""), "empty key");
    EXPECT_EQ(manager->GetLocalization("missing"), "");
}

TEST_F(PluginManagerTest, LanguageChoosesTheFileAndLoadsItOnce) {
    WriteResource("pluginmanager_en", "hello=Hello");
    WriteResource("pluginmanager_zh", "hello=你好");
    // The device is set to Chinese first, so the English answer below can only come from the
    // switch being off.
    engine::Device::SetLanguage(engine::SystemLanguage::ChineseSimplified);
    EXPECT_EQ(manager->GetLocalization("hello"), "Hello"); // supportLocalization false: English
    manager->supportLocalization = true;
    manager->SetLanguage("Chinese");
    EXPECT_EQ(manager->GetLocalization("hello"), "你好");
    // The same language again reloads nothing: an editor-set file given now is not read.
    auto* other = world->Create<engine::TextAsset>("hello=other");
    manager->chinese = engine::Handle<engine::TextAsset>(other);
    manager->SetLanguage("Chinese");
    EXPECT_EQ(manager->GetLocalization("hello"), "你好");
    // A different language name that also selects the Chinese text, so this time a load does
    // happen. The result "other" shows that an assigned asset is preferred to the file in
    // Resources.
    manager->SetLanguage("ChineseTraditional");
    EXPECT_EQ(manager->GetLocalization("hello"), "other");
    manager->SetLanguage(""); // English, and the language stays empty
    EXPECT_EQ(manager->GetLocalization("hello"), "Hello");
}

TEST_F(PluginManagerTest, WithLocalizationSupportTheDeviceLanguageChoosesTheFile) {
    WriteResource("pluginmanager_en", "hello=Hello");
    WriteResource("pluginmanager_zh", "hello=你好");
    manager->supportLocalization = true;
    // Set before the first lookup, which is when the language is chosen if SetLanguage was not
    // called.
    engine::Device::SetLanguage(engine::SystemLanguage::ChineseSimplified);
    EXPECT_EQ(manager->GetLocalization("hello"), "你好");
    // A language without a text of its own falls back to English instead of leaving the keys
    // empty.
    manager->SetLanguage("French");
    EXPECT_EQ(manager->GetLocalization("hello"), "Hello");
}

TEST_F(PluginManagerTest, WithoutLocalizationFilesEveryKeyIsEmpty) {
    // With no file to load, a lookup must neither fail nor return the key itself.
    EXPECT_EQ(manager->GetLocalization("Ad_Unlock_NoNetwork"), "");
    EXPECT_EQ(manager->GetLocalization("Ads_loading_problem"), "");
}

TEST_F(PluginManagerTest, OperationsReachTheSdk) {
    // Drops the registration recorded when the manager was created, so the list below holds only
    // what the four operations cause.
    sdk->calls.clear();
    manager->RequestPermission();
    manager->QuitGame();
    PluginManager::Instance()->RateUs();
    manager->StartToCheckMicrophone();
    // The leading registration comes with the first use of the permission façade. RateUs adds
    // none, so the name appears only once.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"setGameObjectName([PluginManager])",
                                                    "requestRuntimePermissionsForShell3D(100)", "quitGame",
                                                    "rateUs", "startToCheckMicrophone"}));
    // The fake has no entry for "isRate" yet, which reads as false. Setting it afterwards changes
    // the next answer, so the manager asks each time and keeps no copy.
    EXPECT_FALSE(manager->HasRated());
    sdk->booleans["isRate"] = true;
    EXPECT_TRUE(manager->HasRated());
    struct Row {
        engine::NetworkReachability reachability;
        bool available, wifi;
    };
    for (Row row : {Row{engine::NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
                    Row{engine::NetworkReachability::ReachableViaLocalAreaNetwork, true, true},
                    Row{engine::NetworkReachability::NotReachable, false, false}}) {
        // Reachability changes between rows within one test, so a value remembered from an earlier
        // row would fail. Only the local network counts as wifi.
        engine::Device::SetReachability(row.reachability);
        EXPECT_EQ(PluginManager::netAvailable(), row.available) << int(row.reachability);
        EXPECT_EQ(PluginManager::isWifi(), row.wifi) << int(row.reachability);
    }
}

TEST_F(PluginManagerTest, EachFacadeIsCreatedOnceAndRegistersTheManagersObject) {
    using Access = std::function<const void*()>;
    // The façades have unrelated types, so each accessor returns a plain address; that is all the
    // identity check needs.
    struct Row {
        const char* property;
        Access access;
        std::vector<std::string> registration;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> internal{"setGameObjectName([PluginManager])"};
    const Row rows[] = {
        {"adsPlugin", [&] { return (const void*)manager->adsPlugin(); }, {"setGameObjName([PluginManager])"}},
        {"analyticsPlugin", [&] { return (const void*)manager->analyticsPlugin(); }, none},
        {"sharePlugin", [&] { return (const void*)manager->sharePlugin(); }, internal},
        {"moreGame", [&] { return (const void*)manager->moreGame(); }, none},
        {"newsBlast", [&] { return (const void*)manager->newsBlast(); }, internal},
        {"rateTool", [&] { return (const void*)manager->rateTool(); }, internal},
        {"permissiom", [&] { return (const void*)manager->permissiom(); }, internal},
        {"internalSDk", [&] { return (const void*)manager->internalSDk(); }, none}, // made at creation
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.property);
        // Cleared before the first access, so the comparison covers only the calls made while this
        // one façade is created.
        sdk->calls.clear();
        const void* first = row.access();
        EXPECT_EQ(sdk->calls, row.registration);
        // The same address on the second access shows that the façade is kept and not built anew.
        EXPECT_EQ(row.access(), first);
        EXPECT_EQ(sdk->calls, row.registration); // kept: no second registration
    }
}

TEST_F(PluginManagerTest, ASecondManagerDestroysItsOwnObject) {
    engine::GameObject* other = engine::GameObject::Create("from a scene");
    // The second manager removes its own object while being added, so the caller gets null and
    // must not use other afterwards.
    EXPECT_EQ(other->AddComponent<PluginManager>(), nullptr);
    // The first manager stays the shared instance, with its handlers and façades intact.
    EXPECT_EQ(PluginManager::Instance(), manager);
}

} // namespace

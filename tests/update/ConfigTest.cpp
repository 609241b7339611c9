// The app configuration: mapping "config.json" by member name, the pre-launch rule, the print line,
// parse errors that keep the previous record, the constants and flags, and the script exposure.
#include "engine/device/Device.h"
#include "platform/NativeBridge.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LuaTestState.h"
#include "update/AppConst.h"
#include "update/bindings/UpdateBindings.h"

using namespace shell;

namespace {

// Starts each test from a default configuration and puts the old one back afterwards. The record
// and the flags are static and shared by the whole process, so a test that changed them would
// otherwise affect the next.
class ConfigTest : public shelltest::EngineTest {
protected:
    // The initialisers save the old state before the body overwrites it.
    ConfigTest()
        : savedConfig(AppConst::config()), savedUpdate(AppConst::UpdateMode),
          savedDebug(AppConst::DebugMode) {
        EXPECT_TRUE(AppConst::SetConfig("{}"));
    }
    ~ConfigTest() override {
        // The record goes back as JSON text through the same entry point that the tests use.
        AppConst::SetConfig(engine::JsonRecord::ToJson(savedConfig));
        AppConst::UpdateMode = savedUpdate;
        AppConst::DebugMode = savedDebug;
    }

    // A copy, since the static record changes under each SetConfig.
    Config savedConfig;
    bool savedUpdate, savedDebug;
};

// The three numbers differ from each other and from the default 0, so a swapped or unmapped field
// shows. The unknown field, itself an object, must be skipped without an error.
constexpr const char* kFullConfig = R"({
    "wrapVersion": 12, "resVersion": 3, "timeOut": 25, "prelaunch": false, "testLocalUrl": true,
    "iosLocalPro": "subapp1", "androidLocalPro": "subapp1,subapp2", "subappName": ["a", "b"],
    "unknownField": {"ignored": true}
})";

TEST_F(ConfigTest, TheFileMapsOntoTheRecordByMemberName) {
    ASSERT_TRUE(AppConst::SetConfig(kFullConfig));
    EXPECT_EQ(AppConst::wrapVersion(), 12);
    EXPECT_EQ(AppConst::resVersion(), 3);
    EXPECT_EQ(AppConst::timeOut(), 25);
    EXPECT_FALSE(AppConst::isPrelaunch());
    EXPECT_TRUE(AppConst::config().testLocalUrl);
    EXPECT_EQ(AppConst::getIosLocalPro(), "subapp1");
    EXPECT_EQ(AppConst::getAndroidLocalPro(), "subapp1,subapp2");
    // Indexes count from 0, so 1 is the second name.
    EXPECT_EQ(AppConst::getSubAppName(1), "b");
    // With two names, 2 is the first index past the end. A negative index throws as well.
    EXPECT_THROW(AppConst::getSubAppName(2), std::out_of_range);
    EXPECT_THROW(AppConst::getSubAppName(-1), std::out_of_range);
    // SetConfig logs the accepted record. Spacing and the capitalised True and False are part of
    // the expected text.
    EXPECT_TRUE(log.Contains("wrapVersion:12     resVersion:3     timeOut:25   isPrelaunch:False   "
                             "testLocalUrl:True  iosLocalPro:subapp1  androidLocalPro:subapp1,subapp2"));
}

TEST_F(ConfigTest, FieldsMissingFromTheFileTakeTheirDefaultsNotThePreviousValues) {
    ASSERT_TRUE(AppConst::SetConfig(kFullConfig));
    // Names one field only. The record is built anew and not merged, so timeOut falls from 25 to 0
    // and the list of names becomes empty.
    ASSERT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 4})"));
    EXPECT_EQ(AppConst::wrapVersion(), 4);
    EXPECT_EQ(AppConst::timeOut(), 0);
    EXPECT_EQ(AppConst::getAndroidLocalPro(), "");
    EXPECT_TRUE(AppConst::config().subappName.empty());
    // Empty texts still print every label; the line ends with the last one.
    EXPECT_EQ(AppConst::config().PrintLine(),
              "wrapVersion:4     resVersion:0     timeOut:0   isPrelaunch:False   "
              "testLocalUrl:False  iosLocalPro:  androidLocalPro:");
}

TEST_F(ConfigTest, APreLaunchBuildInTestModeGetsVersionZero) {
    // Off a device the internal-services façade reports test mode.
    ASSERT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 9, "prelaunch": true})"));
    // The 9 from the text is replaced by 0, while the pre-launch flag itself stays set.
    EXPECT_EQ(AppConst::wrapVersion(), 0);
    EXPECT_TRUE(AppConst::isPrelaunch());
    // The logged line already holds the 0, so the rule is applied before the record is printed.
    EXPECT_TRUE(log.Contains("wrapVersion:0     resVersion:0     timeOut:0   isPrelaunch:True"));
    // The same version without the flag stays 9, which shows that test mode alone does not reset
    // it.
    ASSERT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 9, "prelaunch": false})"));
    EXPECT_EQ(AppConst::wrapVersion(), 9);
}

// A production device: the native SDK answers every call with its default, so test mode is off.
class ProductionSdk final : public NativeBridge {
public:
    // Looks only at the wanted type, so the answer is the same whatever the target, method or
    // arguments are.
    NativeResult Call(const NativeTarget&, const std::string&, NativeType type,
                      const std::vector<NativeArg>&) override {
        if (type == NativeType::Boolean)
            return false;
        return {};
    }
};

TEST_F(ConfigTest, APreLaunchBuildInProductionKeepsItsVersion) {
    // Off a device test mode would be reported, so the platform has to be set before the
    // configuration is read.
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    auto previous = NativeBridge::Install(std::make_shared<ProductionSdk>());
    engine::JsonResult result = AppConst::SetConfig(R"({"wrapVersion": 9, "prelaunch": true})");
    // The earlier bridge goes back before the first assertion, because a failing ASSERT leaves the
    // test at once and would keep this one installed.
    NativeBridge::Install(previous);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(AppConst::wrapVersion(), 9);
}

TEST_F(ConfigTest, TextThatIsNotTheRecordIsAnErrorAndKeepsThePreviousRecord) {
    ASSERT_TRUE(AppConst::SetConfig(kFullConfig));
    // Drops the line logged for the valid record, so that the last check sees only what the
    // refused texts log.
    log.Clear();
    // Broken JSON, a wrong top level, then single fields of the wrong type. Nothing is converted:
    // "12" is no number, 1.5 no whole number, "a" no list and 1 no boolean.
    for (const char* text : {"", "{", "[1, 2]", R"({"wrapVersion": "12"})", R"({"timeOut": 1.5})",
                             R"({"subappName": "a"})", R"({"prelaunch": 1})"}) {
        SCOPED_TRACE(text);
        engine::JsonResult result = AppConst::SetConfig(text);
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.error.empty());
        // Compared after each text, so one that changed the record before failing is caught under
        // its own trace.
        EXPECT_EQ(AppConst::wrapVersion(), 12);
        EXPECT_EQ(AppConst::getAndroidLocalPro(), "subapp1,subapp2");
    }
    // The print line belongs to accepted records only.
    EXPECT_FALSE(log.Contains("wrapVersion:"));
}

// The flags as the process starts, before any test sets them (both are constant-initialised).
const bool kUpdateModeAtStart = AppConst::UpdateMode;
// Copied during static initialisation, because a read inside a test would give whatever ran
// earlier had left in the flag.
const bool kDebugModeAtStart = AppConst::DebugMode;

TEST_F(ConfigTest, ConstantsAndModeFlags) {
    EXPECT_FALSE(kUpdateModeAtStart) << "update routines skip the server until the launch says otherwise";
    EXPECT_TRUE(kDebugModeAtStart) << "test mode until the native SDK answers";
    EXPECT_STREQ(AppConst::appKey, "com.qmt.mainapp");
    EXPECT_STREQ(AppConst::LuaTempDir, "tempDir");
    EXPECT_STREQ(AppConst::ExtName, ".shell3d");
    EXPECT_STREQ(AppConst::AssetDir, "StreamingAssets");
    EXPECT_TRUE(AppConst::LuaBundleMode());
    EXPECT_FALSE(AppConst::LuaByteMode);
    EXPECT_EQ(AppConst::Is64bit(), sizeof(void*) == 8);
}

TEST_F(ConfigTest, ScriptsSeeTheWholeClass) {
    shelltest::LuaTestState lua(&OpenUpdateBindings);
    lua.Run(
        R"(Shell.AppConst.SetConfig('{"wrapVersion": 7, "subappName": ["x", "y"], "iosLocalPro": "p"}'))");
    EXPECT_EQ(AppConst::wrapVersion(), 7);
    EXPECT_EQ(lua.Eval("Shell.AppConst.config.wrapVersion"), "7");
    // The list is an ordinary Lua sequence counted from 1, so [2] is "y", while getSubAppName
    // below keeps the C++ count from 0 and gives "x" for 0.
    EXPECT_EQ(lua.Eval("Shell.AppConst.config.subappName[2]"), "y");
    // Scripts read these as fields, without a call, although they are functions in C++. The sum is
    // 7 + 0 + 0, as the text sets only the first.
    EXPECT_EQ(lua.Eval("Shell.AppConst.wrapVersion + Shell.AppConst.resVersion + Shell.AppConst.timeOut"),
              "7");
    EXPECT_EQ(lua.Eval("Shell.AppConst.getSubAppName(0)"), "x");
    // The Android text is missing from the JSON and reads as an empty string, not nil, which could
    // not be concatenated.
    EXPECT_EQ(lua.Eval("Shell.AppConst.getIosLocalPro() .. '|' .. Shell.AppConst.getAndroidLocalPro()"),
              "p|");
    EXPECT_EQ(lua.Eval("Shell.AppConst.appKey .. Shell.AppConst.ExtName .. Shell.AppConst.AssetDir .. "
                       "Shell.AppConst.LuaTempDir"),
              "com.qmt.mainapp.shell3dStreamingAssetstempDir");
    // Lua does not concatenate booleans, hence tostring. The last "true" is Is64bit, so this
    // expectation holds for a 64-bit build.
    EXPECT_EQ(lua.Eval("tostring(Shell.AppConst.LuaBundleMode) .. tostring(Shell.AppConst.LuaByteMode) .. "
                       "tostring(Shell.AppConst.isPrelaunch) .. tostring(Shell.AppConst.Is64bit())"),
              "truefalsefalsetrue");
    // Writes from a script reach the C++ flags themselves. The fixture restores them afterwards.
    lua.Run("Shell.AppConst.UpdateMode = true; Shell.AppConst.DebugMode = false");
    EXPECT_TRUE(AppConst::UpdateMode);
    EXPECT_FALSE(AppConst::DebugMode);
    // A refused text becomes a script error that names the function, and the record keeps its 7.
    EXPECT_NE(lua.ErrorOf("Shell.AppConst.SetConfig('{')").find("AppConst.SetConfig:"), std::string::npos);
    EXPECT_EQ(AppConst::wrapVersion(), 7);
    // The C++ range exception also arrives as a Lua error, and its text gives the number of names,
    // here "x" and "y".
    EXPECT_NE(lua.ErrorOf("Shell.AppConst.getSubAppName(5)").find("outside the 2 sub-app names"),
              std::string::npos);
}

} // namespace

// The version check's walk over the bases on the engine clock: three attempts a second apart, the next
// base at once after a base's third failure, entries without a URL skipped, and the native SDK's URL
// sets left unasked with testLocalUrl or in mainland China and kept until another answer parses (a
// failed check keeps its base); the "mainapptxt" mark and the toast of the answering base.
#include "storage/SQLite.h"
#include "tests/update/UpdateFlowTest.h"
#include "update/AppConst.h"
#include "update/ServerLayout.h"

namespace shelltest {
namespace {

// The same content is installed locally and published as version 5, so a check that reaches the
// test server ends in "noupdate". Another outcome therefore comes from what the test itself
// changed.
const Files kV5 = {{"mainapp/ui.shell3d", "ui v5"}};

class ProbeOrderTest : public UpdateFlowTest {
protected:
    ProbeOrderTest() {
        Install("mainapp", kV5);
        Publish("mainapp", 5, kV5);
    }
    // A fresh singleton, so that it takes the built-in bases in force.
    void Renew() {
        // The old object has to go before Instance() is asked again, or the call would hand back
        // the updater that already took its bases. The callbacks went with the old object. Only
        // the two slots below are filled again, so a completion after Renew adds nothing to
        // outcomes.
        engine::World::Current().DestroyImmediate(&updater->gameObject());
        updater = shell::AppUpdateAndDownloader::Instance();
        updater->OnNoUpdate = [this] { outcomes.push_back("noupdate"); };
        updater->OnFail = [this](const std::string& app) { outcomes.push_back("fail:" + app); };
    }
};

TEST_F(ProbeOrderTest, AttemptsAreASecondApartAndTheNextBaseFollowsAtOnce) {
    // The first base is a loopback port where no server is expected to listen, so its attempts
    // fail quickly, and the second is the test server. The override must be set before Renew,
    // because an updater takes the bases in force when it is made.
    shell::ServerLayout::SetBuiltInOverride({"http://127.0.0.1:1/", cdn.Url("")});
    Renew();
    updater->UpdateGame("mainapp");
    std::vector<double> probes; // engine time of each "CheckURL:" line
    // The condition doubles as a sampler: whenever the log holds more "CheckURL:" lines than times
    // recorded so far, it notes the engine time. The sampling comes before the outcome test, so
    // the probe that ends the check is recorded too.
    ASSERT_TRUE(RunUntil([&] {
        if (log.Count(engine::LogType::Log, "CheckURL:") > static_cast<int>(probes.size()))
            probes.push_back(clock->Now());
        return !outcomes.empty();
    }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"noupdate"});
    // Three attempts at the dead base and one at the answering base make four.
    ASSERT_EQ(probes.size(), 4u);
    // Only the gaps inside the first base are measured here, probes 0 to 1 and 1 to 2. The upper
    // bound of 1.2 leaves room for frame steps and for the refused connection itself.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_GE(probes[i] - probes[i - 1], 1.0) << "attempt " << i + 1;
        EXPECT_LT(probes[i] - probes[i - 1], 1.2) << "attempt " << i + 1;
    }
    EXPECT_LT(probes[3] - probes[2], 0.5) << "no wait after a base's last attempt";
}

TEST_F(ProbeOrderTest, AnEntryWithoutAUrlIsSkippedWithoutARequest) {
    // The first entry has an empty URL and the second is the test server. A single "CheckURL:"
    // line then shows that the empty entry used up none of the three attempts a base gets.
    device->remoteUrls = R"({"urls":[],"test_urls":[{"url":"","slash":"/","suffix":""},{"url":")" +
                         cdn.Url("") + R"(","slash":"/","suffix":""}]})";
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"noupdate"});
    EXPECT_EQ(log.Count(engine::LogType::Log, "CheckURL:"), 1);
}

TEST_F(ProbeOrderTest, TheSdksSetsAreNotAskedForWithTestLocalUrlOrInMainlandChina) {
    for (const bool china : {false, true}) {
        SCOPED_TRACE(china ? "mainland China" : "testLocalUrl");
        // Each round switches on one condition alone: the first sets testLocalUrl outside mainland
        // China, the second sets China without testLocalUrl. Either must be enough to leave the
        // SDK unasked.
        ASSERT_TRUE(
            shell::AppConst::SetConfig(china ? R"({"wrapVersion":5,"resVersion":3})"
                                             : R"({"wrapVersion":5,"resVersion":3,"testLocalUrl":true})"));
        device->inMainlandChina = china;
        // The SDK offers only a dead address, so asking for its sets would show up in the log as a
        // probe of that address.
        device->remoteUrls =
            R"({"urls":[],"test_urls":[{"url":"http://127.0.0.1:1/","slash":"/","suffix":""}]})";
        // Renewing after the configuration and the device are set keeps anything the previous
        // round's updater held out of this one.
        Renew();
        outcomes.clear();
        log.Clear();
        updater->UpdateGame("mainapp");
        ASSERT_TRUE(RunToOutcome());
        EXPECT_EQ(outcomes, std::vector<std::string>{"noupdate"});
        EXPECT_FALSE(log.Contains("CheckURL:http://127.0.0.1:1/"));
    }
}

TEST_F(ProbeOrderTest, ParsedSetsStayUntilAnotherParsesAndAFailedCheckKeepsItsBase) {
    const std::string parsed =
        R"({"urls":[],"test_urls":[{"url":")" + cdn.Url("") + R"(","slash":"/","suffix":"s=1"}]})";
    // The suffix s=1 appears only in the parsed sets, so a probe carrying it was made through them
    // and not through a built-in base.
    const std::string probe = "CheckURL:" + cdn.Url("android/test/5/mainapp.zip.txt") + "?s=1";
    // The answer of each check, and whether that check probes the base of the parsed sets.
    const struct {
        std::string answer;
        bool probesParsedBase;
    } checks[] = {{parsed, true}, {"", true}, {"{broken", true}, {R"({"urls":[],"test_urls":[]})", false}};
    for (const auto& check : checks) {
        SCOPED_TRACE("answer '" + check.answer + "'");
        device->remoteUrls = check.answer;
        outcomes.clear();
        log.Clear();
        // The request count is taken before the check, so the last round can show that a check
        // without a usable entry sends nothing at all.
        const size_t requests = cdn.Log().size();
        updater->UpdateGame("mainapp");
        ASSERT_TRUE(RunToOutcome());
        EXPECT_EQ(log.Contains(probe), check.probesParsedBase);
        if (!check.probesParsedBase) {
            EXPECT_EQ(outcomes, std::vector<std::string>{"fail:mainapp"}) << "no usable entry fails at once";
            EXPECT_EQ(log.Count(engine::LogType::Log, "CheckURL:"), 0);
            EXPECT_EQ(cdn.Log().size(), requests);
        }
        EXPECT_EQ(updater->CurrentBase().suffix, "s=1") << "only a check that answers changes the base";
    }
}

TEST_F(ProbeOrderTest, EveryCheckMarksTheListFailedUntilAListIsFetched) {
    // Starting from "success" means that a later "failed" must have been written by the check
    // itself.
    shell::SQLite::Instance().SetValue("mainapp", "mainapptxt", "success");
    shellcdn::Rule missing = RuleFor("android/test/5/mainapp.txt");
    missing.status = 404;
    // The rule answers one request only, so the first check meets the 404 and the second check
    // gets the real list.
    missing.times = 1;
    cdn.AddRule(missing);
    updater->UpdateGame("mainapp");
    // One call brings two outcomes: the missing list is reported as a failure, and the run still
    // goes on to complete. The mark stays "failed" all the same.
    ASSERT_TRUE(RunUntil([this] { return outcomes.size() >= 2; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
    EXPECT_EQ(shell::SQLite::Instance().GetValue("mainapp", "mainapptxt", ""), "failed");
    outcomes.clear();
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(shell::SQLite::Instance().GetValue("mainapp", "mainapptxt", ""), "success");
}

TEST_F(ProbeOrderTest, TheAnsweringBaseIsToastedInTestModeOnly) {
    shell::ResourceServer server("test");
    // No probe runs in this test: ToastServer names the base from the set handed over here.
    server.SetConfigUrl({shell::ConfigUrls{cdn.Url(""), "/", ""}});
    // The quiet mode comes first, while the toast list is still empty. The log line is written in
    // this mode as well, so only the toast depends on DebugMode.
    shell::AppConst::DebugMode = false;
    server.ToastServer();
    EXPECT_TRUE(device->toasts.empty());
    EXPECT_TRUE(log.Contains("Download From:" + cdn.Url("")));
    shell::AppConst::DebugMode = true;
    server.ToastServer();
    EXPECT_EQ(device->toasts, std::vector<std::string>{"Download From:" + cdn.Url("")});
}

} // namespace
} // namespace shelltest

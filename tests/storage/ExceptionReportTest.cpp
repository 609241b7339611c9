// Exception reporting: only exceptions are forwarded, each once (engine log and unhandled
// notification together), to analytics with the cut trace and to the crash reporter with name and
// reason; test mode shows a toast; reports from several threads do not mix.
#include "storage/ExceptionReport.h"

#include "engine/core/GameObject.h"
#include "platform/PluginManager.h"
#include "tests/platform/FakeSdk.h"
#include "tests/support/EngineTest.h"

#include <stdexcept>
#include <thread>

namespace {

using shell::Report;

// A component whose Update throws, as engine code can.
class Exploding final : public engine::Behaviour {
    SHELL_OBJECT(Exploding, engine::Behaviour)
public:
    // The exception leaves through the engine's frame step and not through Log, which is the path
    // the component test needs. It throws again on every frame the object lives.
    void Update() override { throw std::invalid_argument("bad level index"); }
};
SHELL_DEFINE_TYPE(Exploding) {}

class ReportTest : public shelltest::EngineTest {
protected:
    // Returns a Report that has been through one frame. The fake's call list is emptied
    // afterwards, so a test sees only the calls it causes itself.
    Report* StartReport() {
        engine::GameObject* go = engine::GameObject::Create("report");
        Report* report = go->AddComponent<Report>();
        Frame(); // Start
        sdk->calls.clear();
        return report;
    }
    // Keeps only the three kinds of call a report can cause, in the order they were made, so other
    // bridge traffic cannot disturb the comparisons. rfind with position 0 can match at the start
    // only, which makes it a prefix test.
    std::vector<std::string> Records() const {
        std::vector<std::string> out;
        for (const std::string& call : sdk->calls)
            if (call.rfind("recordShellException", 0) == 0 || call.rfind("sendEventByMap", 0) == 0 ||
                call.rfind("makeToast", 0) == 0)
                out.push_back(call);
        return out;
    }

    // As a member of the derived fixture it is created after the engine world and destroyed before
    // it.
    shelltest::ScopedFakeSdk sdk;
};

// A failed assertion is a log type of its own, so it is left out just like warnings and errors.
TEST_F(ReportTest, OnlyExceptionsAreForwarded) {
    StartReport();
    engine::Log::Warning("careful");
    engine::Log::Error("broken");
    engine::Log::Assert(false, "assert");
    engine::Log::Info("info");
    EXPECT_TRUE(Records().empty());
}

TEST_F(ReportTest, AComponentExceptionIsReportedOnceWithItsTypeAsName) {
    shell::PluginManager::Instance(); // created before the report, as in the app
    StartReport();
    engine::GameObject::Create("boom")->AddComponent<Exploding>();
    // One frame gives one throw. The step has to return normally, so the exception must have been
    // caught and logged on the way.
    Frame();
    // The type std::invalid_argument appears with a dot for the "::", and analytics is called
    // before the crash reporter.
    EXPECT_EQ(Records(), (std::vector<std::string>{"sendEventByMap(exception)",
                                                   "recordShellException(std.invalid_argument)"}));
}

// Only the first colon splits, so later ones stay in the reason. Blanks around both parts are
// trimmed, and a message without a colon becomes the reason under the name "Exception".
TEST_F(ReportTest, NameAndReasonComeFromTheFirstColon) {
    EXPECT_EQ(Report::getMessageParts("NullReferenceException: Object reference: not set"),
              (std::pair<std::string, std::string>{"NullReferenceException", "Object reference: not set"}));
    EXPECT_EQ(Report::getMessageParts("  Name :  reason  "),
              (std::pair<std::string, std::string>{"Name", "reason"}));
    EXPECT_EQ(Report::getMessageParts("no colon here"),
              (std::pair<std::string, std::string>{"Exception", "no colon here"}));
}

TEST_F(ReportTest, TheAnalyticsTraceIsCutAt99Characters) {
    Report* report = StartReport();
    std::string trace40(40, 'a'), trace500(500, 'b');
    std::vector<shell::StringMap> sent;
    // The fake records calls by name only; read the map through a bridge of our own for this case.
    struct MapSpy : shelltest::FakeSdk {
        // Points at the test's own vector and does not own it.
        std::vector<shell::StringMap>* maps;
        std::vector<std::string> nativeTraces;
        // Notes the arguments of the two calls of interest, then passes everything on to the fake,
        // so the report gets the same answers as without the spy. std::get throws if an argument
        // has another type than expected, and the size check guards args[2].
        shell::NativeResult Call(const shell::NativeTarget& t, const std::string& m, shell::NativeType r,
                                 const std::vector<shell::NativeArg>& args) override {
            if (m == "sendEventByMap")
                maps->push_back(std::get<shell::StringMap>(args[1]));
            if (m == "recordShellException" && args.size() == 3)
                nativeTraces.push_back(std::get<std::string>(args[2]));
            return FakeSdk::Call(t, m, r, args);
        }
    };
    auto spy = std::make_shared<MapSpy>();
    spy->maps = &sent;
    // Replaces the fixture's fake from here on, which is why the checks below read the spy and not
    // sdk.
    shell::NativeBridge::Install(spy);
    report->HandleLog("E: short", trace40, engine::LogType::Exception);
    report->HandleLog("E: long", trace500, engine::LogType::Exception);
    ASSERT_EQ(sent.size(), 2u);
    // 40 characters are under the limit and pass unchanged, while 500 are cut to the first 99. The
    // crash reporter's copies keep their 40 and 500.
    EXPECT_EQ(sent[0].at("stackTrace"), trace40);
    EXPECT_EQ(sent[1].at("stackTrace"), std::string(99, 'b'));
    EXPECT_EQ(sent[1].size(), 1u);
    EXPECT_EQ(spy->nativeTraces, (std::vector<std::string>{trace40, trace500}))
        << "the crash reporter gets it all";
}

TEST_F(ReportTest, TestModeShowsAToastInstead) {
    // Set before the report starts, so the flag already holds during its first frame.
    sdk->booleans["isDebug"] = true;
    Report* report = StartReport();
    report->HandleException("Oops: bad", "at A.b()");
    // The toast joins message and trace with a line break, and neither of the two records is made.
    EXPECT_EQ(Records(), std::vector<std::string>{"makeToast(Oops: bad\nat A.b())"});
}

TEST_F(ReportTest, ReportsFromOtherThreadsEachArriveWhole) {
    Report* report = StartReport();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, report] {
            for (int i = 0; i < 25; ++i)
                report->HandleLog("E" + std::to_string(t) + ": reason", "trace", engine::LogType::Exception);
        });
    // All threads must have ended before Records walks the call list, which it does without a
    // lock.
    for (std::thread& thread : threads)
        thread.join();
    // 4 threads with 25 reports each make 100 reports, and each gives one analytics and one crash
    // record: 200.
    EXPECT_EQ(int(Records().size()), 4 * 25 * 2);
}

TEST_F(ReportTest, TheSameExceptionReportedAgainIsForwardedAgain) {
    Report* report = StartReport();
    report->HandleException("Overflow: again", "  at Tick");
    report->HandleException("Overflow: again", "  at Tick");
    engine::Log::Exception("Overflow: again", "  at Tick");
    engine::Log::Exception("Overflow: again", "  at Tick");
    // Two direct notifications and two logged exceptions make 4. A logged one reaches the report
    // both as a log line and as a notification but may count only once; otherwise the total would
    // be 6.
    EXPECT_EQ(sdk->Count("recordShellException(Overflow)"), 4);
}

// The logged exception pairs off with exactly one notification. Once that pair is used up, the
// same text must count again, so the total goes 1, 2, 3. Comparing each notification with the last
// logged text alone would stay at 1.
TEST_F(ReportTest, AnExceptionLoggedAndNotifiedCountsOnceAndEveryLaterNotificationAgain) {
    Report* report = StartReport();
    engine::Log::Exception("Overflow: once", "  at Tick"); // logged, then its unhandled notification
    EXPECT_EQ(sdk->Count("recordShellException(Overflow)"), 1);
    report->HandleException("Overflow: once", "  at Tick"); // raised again, not logged
    EXPECT_EQ(sdk->Count("recordShellException(Overflow)"), 2);
    report->HandleException("Overflow: once", "  at Tick");
    EXPECT_EQ(sdk->Count("recordShellException(Overflow)"), 3);
}

} // namespace

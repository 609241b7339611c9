// The "resource_loading_finish" data for every way a launch can end.
#include "launch/LaunchReport.h"

#include <gtest/gtest.h>

using shell::LaunchOutcome;

namespace {

// Checks the report as a table: each row pairs the outcome of a launch with the complete map of
// strings expected from ResourceLoadingFinishData. Outcome builds the input, and the single
// parameterized test compares the maps, so a new ending needs only another row. The rows together
// show a report that grows stage by stage, from extraction through network and file list to the
// update, and breaks off at the stage where the launch ended.
struct ReportCase {
    // Becomes the suffix of the generated test name, so it has to be unique within the table and
    // made of letters, digits or underscores, as GoogleTest requires.
    const char* name;
    LaunchOutcome outcome;
    // The full map and not a subset: a key the report should have left out fails the test just as
    // a missing one does.
    engine::StringMap expected;
};

// Rows give only what varies. The status defaults to "success" even for launches that never
// reached an update, which lets those rows show that the report leaves it out.
LaunchOutcome Outcome(int64_t unzip, int64_t timeOut, bool net, bool timeUp, const char* txt,
                      const char* need, const char* status = "success") {
    LaunchOutcome o;
    o.unzipTime = unzip;
    o.timeOut = timeOut;
    // Fixed at 7, unlike the extraction times 31, 0 and 2 used in the rows, so the expected
    // time_spent reveals which of the two fields was reported.
    o.secondsSpent = 7;
    o.isNetAvailable = net;
    o.isTimeUp = timeUp;
    o.mainapptxt = txt;
    o.need_update = need;
    o.update_status = status;
    return o;
}

class LaunchReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(LaunchReportTest, HoldsWhatTheLaunchEndedWith) {
    // Maps compare by content, so the order in which a row lists its pairs does not matter.
    EXPECT_EQ(shell::ResourceLoadingFinishData(GetParam().outcome), GetParam().expected);
}

// Extraction is over budget only when strictly longer: 31 against 30 is a timeout that reports 31
// and nothing further, while 0 against 0 succeeds and reports the 7 seconds spent. A need of
// "none" drops the need_update key, whereas "no" is reported but without a status. With the time
// up, the unfinished stage reads "timeout": a list marked "failed" becomes mainapptxt "timeout"
// and hides the "yes" after it, while with the list fetched it is update_status that turns from
// "success" to "timeout".
INSTANTIATE_TEST_SUITE_P(Cases, LaunchReportTest,
                         ::testing::Values(ReportCase{"extractionOverBudget",
                                                      Outcome(31, 30, true, false, "success", "no"),
                                                      {{"unzip", "timeout"}, {"time_spent", "31"}}},
                                           ReportCase{"extractionAtBudgetIsSuccess",
                                                      Outcome(0, 0, true, false, "failed", "none"),
                                                      {{"unzip", "success"},
                                                       {"time_spent", "7"},
                                                       {"api_network_status", "available"},
                                                       {"mainapptxt", "failed"}}},
                                           ReportCase{"noNetwork",
                                                      Outcome(2, 30, false, false, "success", "none"),
                                                      {{"unzip", "success"},
                                                       {"time_spent", "7"},
                                                       {"api_network_status", "unavailable"}}},
                                           ReportCase{"nothingNew",
                                                      Outcome(2, 30, true, false, "success", "no"),
                                                      {{"unzip", "success"},
                                                       {"time_spent", "7"},
                                                       {"api_network_status", "available"},
                                                       {"mainapptxt", "success"},
                                                       {"need_update", "no"}}},
                                           ReportCase{"updated",
                                                      Outcome(2, 30, true, false, "success", "yes"),
                                                      {{"unzip", "success"},
                                                       {"time_spent", "7"},
                                                       {"api_network_status", "available"},
                                                       {"mainapptxt", "success"},
                                                       {"need_update", "yes"},
                                                       {"update_status", "success"}}},
                                           ReportCase{"updateFailed",
                                                      Outcome(2, 30, true, false, "success", "yes", "failed"),
                                                      {{"unzip", "success"},
                                                       {"time_spent", "7"},
                                                       {"api_network_status", "available"},
                                                       {"mainapptxt", "success"},
                                                       {"need_update", "yes"},
                                                       {"update_status", "failed"}}},
                                           ReportCase{"budgetSpentDuringTheUpdate",
                                                      Outcome(2, 30, true, true, "success", "yes"),
                                                      {{"unzip", "success"},
                                                       {"time_spent", "7"},
                                                       {"api_network_status", "available"},
                                                       {"mainapptxt", "success"},
                                                       {"need_update", "yes"},
                                                       {"update_status", "timeout"}}},
                                           ReportCase{"budgetSpentWhileTheListLoaded",
                                                      Outcome(2, 30, true, true, "failed", "yes"),
                                                      {{"unzip", "success"},
                                                       {"time_spent", "7"},
                                                       {"api_network_status", "available"},
                                                       {"mainapptxt", "timeout"}}},
                                           ReportCase{"listFetchedNoUpdateAttempted",
                                                      Outcome(2, 30, true, false, "success", "none"),
                                                      {{"unzip", "success"},
                                                       {"time_spent", "7"},
                                                       {"api_network_status", "available"},
                                                       {"mainapptxt", "success"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

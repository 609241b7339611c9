/*
 * Builds the event's fields with early returns, so that later fields appear only when the launch
 * got that far. An extraction over budget reports just its time, and a missing network ends the
 * data before the update fields.
 */
#include "launch/LaunchReport.h"

namespace shell {

engine::StringMap ResourceLoadingFinishData(const LaunchOutcome& o) {
    engine::StringMap data;
    if (o.unzipTime > o.timeOut) {
        data["unzip"] = "timeout";
        data["time_spent"] = std::to_string(o.unzipTime);
        return data;
    }
    data["unzip"] = "success";
    data["time_spent"] = std::to_string(o.secondsSpent);
    if (!o.isNetAvailable) {
        data["api_network_status"] = "unavailable";
        return data;
    }
    data["api_network_status"] = "available";
    data["mainapptxt"] = o.mainapptxt;
    // With the list stored, a spent budget shows in update_status; without it, in mainapptxt.
    if (o.mainapptxt == "success") {
        if (o.need_update == "no") {
            data["need_update"] = "no";
        } else if (o.need_update == "yes") {
            data["need_update"] = "yes";
            data["update_status"] = o.isTimeUp ? "timeout" : o.update_status;
        }
    } else if (o.isTimeUp) {
        data["mainapptxt"] = "timeout";
    }
    return data;
}

} // namespace shell

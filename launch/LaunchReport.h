// The data of the analytics event "resource_loading_finish": how the launch ended (extraction time
// against the budget, network, the main app's file list and update outcome), as text to text.
// Pure; any thread.
#pragma once

#include "engine/io/StringMap.h"

#include <cstdint>
#include <string>

namespace shell {

struct LaunchOutcome {
    int64_t unzipTime = 0;    // whole seconds from the launch start to the end of the extraction
    int64_t timeOut = 0;      // the budget in seconds
    int64_t secondsSpent = 0; // whole seconds from the launch start to now
    bool isNetAvailable = true;
    bool isTimeUp = false;
    std::string mainapptxt = "failed"; // stored by the version check: "success" once the list came
    std::string need_update = "none";
    std::string update_status = "success";
};

engine::StringMap ResourceLoadingFinishData(const LaunchOutcome& outcome);

} // namespace shell

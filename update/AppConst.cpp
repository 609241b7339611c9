// SetConfig and the sub-app list.
#include "update/AppConst.h"

#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"

#include <stdexcept>

namespace shell {

// Parses into a local record and replaces the shared s_config only on success, so rejected text
// leaves no half-filled configuration for getSubAppName and the other accessors to read.
engine::JsonResult AppConst::SetConfig(std::string_view text) {
    Config parsed;
    engine::JsonResult result = engine::JsonRecord::FromJson(text, parsed);
    if (!result)
        return result;
    if (parsed.prelaunch && PluginManager::Instance()->internalSDk()->isTestMode())
        parsed.wrapVersion = 0;
    s_config = std::move(parsed);
    s_config.Print();
    return result;
}

const std::string& AppConst::getSubAppName(int idx) {
    // The negative test comes first because the cast would turn -1 into a huge index. With three
    // names, 0 to 2 pass and 3 throws.
    if (idx < 0 || static_cast<size_t>(idx) >= s_config.subappName.size())
        throw std::out_of_range("AppConst.getSubAppName: index " + std::to_string(idx) + " is outside the " +
                                std::to_string(s_config.subappName.size()) + " sub-app names");
    return s_config.subappName[idx];
}

} // namespace shell

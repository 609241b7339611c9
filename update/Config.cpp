// The configuration's log line.
#include "update/Config.h"

#include "engine/log/Log.h"

namespace shell {
namespace {

// std::to_string on a bool would print 1 or 0, so both flags come through here; a prelaunch of
// true prints as "isPrelaunch:True".
const char* BoolText(bool value) {
    return value ? "True" : "False";
}

} // namespace

// Empty lists keep their labels, so the fields stay in fixed order.
std::string Config::PrintLine() const {
    return "wrapVersion:" + std::to_string(wrapVersion) + "     resVersion:" + std::to_string(resVersion) +
           "     timeOut:" + std::to_string(timeOut) + "   isPrelaunch:" + BoolText(prelaunch) +
           "   testLocalUrl:" + BoolText(testLocalUrl) + "  iosLocalPro:" + iosLocalPro +
           "  androidLocalPro:" + androidLocalPro;
}

void Config::Print() const {
    engine::Log::Info(PrintLine());
}

} // namespace shell

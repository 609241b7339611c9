// AppConst: the static holder of the app's configuration (the current Config, replaced as a whole by
// SetConfig), the app's constants and the two process-wide mode flags UpdateMode and DebugMode.
// Nothing resets the flags or the record; they live for the whole process. Main thread.
// Depends on Config and, for the pre-launch rule, the plugin manager's internal-services façade.
#pragma once

#include "engine/io/JsonRecord.h"
#include "update/Config.h"

#include <string>
#include <string_view>

namespace shell {

class AppConst {
public:
    static constexpr const char* appKey = "com.qmt.mainapp";
    static constexpr const char* LuaTempDir = "tempDir";
    static constexpr const char* ExtName = ".shell3d";
    static constexpr const char* AssetDir = "StreamingAssets";
    static constexpr bool LuaByteMode = false;
    // Scripts are always read out of asset bundles.
    static constexpr bool LuaBundleMode() { return true; }

    // Update mode: while false, update and download routines skip the server. Default false.
    static inline bool UpdateMode = false;
    // Test mode: the server's test tree and URL set. Default true.
    static inline bool DebugMode = true;

    // Parses text into a new record (missing fields at their defaults) and makes it current; in a
    // pre-launch build running in test mode its wrapVersion becomes 0; then prints it. Text that is
    // not a JSON object of the record's fields is the result's error, and the current record stays.
    static engine::JsonResult SetConfig(std::string_view text);
    static const Config& config() { return s_config; }

    static int wrapVersion() { return s_config.wrapVersion; }
    static int resVersion() { return s_config.resVersion; }
    static int timeOut() { return s_config.timeOut; }
    static bool isPrelaunch() { return s_config.prelaunch; }
    static const std::string& getIosLocalPro() { return s_config.iosLocalPro; }
    static const std::string& getAndroidLocalPro() { return s_config.androidLocalPro; }
    // Element idx (from 0) of subappName; an index outside it throws std::out_of_range.
    static const std::string& getSubAppName(int idx);
    static bool Is64bit() { return sizeof(void*) == 8; }

private:
    static inline Config s_config;
};

} // namespace shell

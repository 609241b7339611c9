// Config: the app configuration record, mapped one to one from the JSON object of "config.json" by
// member name (fields the record lacks are ignored; a field missing from the file keeps its default).
// Plain data; any thread. Depends on engine/io (JSON-to-record mapping) and engine/log.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct Config {
    int wrapVersion = 0;         // version folder of the main app's resources on the server
    int resVersion = 0;          // version of the packages built into the app
    int timeOut = 0;             // launch time budget in seconds
    bool prelaunch = false;      // a pre-launch build
    bool testLocalUrl = false;   // use only the built-in server bases
    std::string iosLocalPro;     // comma-separated sub-apps built into the iOS app
    std::string androidLocalPro; // comma-separated sub-apps built into the Android app
    std::vector<std::string> subappName;

    template <class V> static void Describe(V& v, Config& c) {
        v("wrapVersion", c.wrapVersion);
        v("resVersion", c.resVersion);
        v("timeOut", c.timeOut);
        v("prelaunch", c.prelaunch);
        v("testLocalUrl", c.testLocalUrl);
        v("iosLocalPro", c.iosLocalPro);
        v("androidLocalPro", c.androidLocalPro);
        v("subappName", c.subappName);
    }

    // "wrapVersion:N     resVersion:N     timeOut:N   isPrelaunch:B   testLocalUrl:B  iosLocalPro:S
    // androidLocalPro:S" on one line (B is True or False; subappName is left out).
    std::string PrintLine() const;
    // Writes PrintLine to the log as information.
    void Print() const;
};

} // namespace shell

// Turns this process into the simulated Android device: starts the Java VM with the simulator's jar,
// registers the native messenger, has the simulator load the device profile and open its JSON-lines
// call log, installs the JNI bridge and sets the device facts the profile gives (platform Android,
// network reachability). Used by the player's "--device android-sim" and by the platform tests.
// Main thread, once per process (a second start reloads the profile and the log).
#pragma once

#include <string>
#include <vector>

namespace shell::jni {

struct AndroidSimOptions {
    std::string profilePath;            // the device profile (JSON object)
    std::string logPath;                // the call log, appended to
    std::vector<std::string> classPath; // further jars or folders for the VM (tests add their doubles)
};

// The simulator's jar as built.
const char* AndroidSimJar();

// Empty on success; otherwise the reason (a missing or malformed profile, no VM, no simulator), and
// nothing is installed.
std::string StartAndroidSim(const AndroidSimOptions& options);

// The current activity of the simulator, as the JNI bridge reads it.
inline constexpr const char* kSimActivityClass = "com.shell.sim.SimActivity";
inline constexpr const char* kSimActivityField = "currentActivity";

} // namespace shell::jni

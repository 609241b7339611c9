// What a run of the player logged that decides its exit code: errors and exceptions counted with the
// first of each, and whether the script host failed to start (an exception escaping the Awake of the
// host's component). Owns one log listener for its lifetime; the log may call it from any thread.
#pragma once

#include "engine/log/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace shellplay {

class RunReport {
public:
    // hostStart: the callback whose escaping exception means the script host did not start, as the
    // engine names it in traces ("LuaManager.Awake"); empty watches nothing.
    explicit RunReport(std::string hostStart);
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // Errors and asserts, and exceptions, logged so far.
    int Errors() const;
    int Exceptions() const;
    // The first error or exception logged after `mark` problems (a count of Errors() + Exceptions()).
    std::string FirstSince(int mark) const;
    // The exception text with which the script host failed to start, or empty.
    std::string HostFailure() const;
    // One line for --strict: "2 errors and 1 exception logged; the first: [Error] ...".
    std::string Summary() const;

private:
    void Heard(const std::string& message, const std::string& stackTrace, engine::LogType type);

    std::string m_hostStart;
    int m_listener = 0;
    mutable std::mutex m_mutex;
    int m_errors = 0, m_exceptions = 0;
    std::vector<std::string> m_firsts; // the first few problems, "[Error] text"
    std::string m_hostFailure;
};

} // namespace shellplay

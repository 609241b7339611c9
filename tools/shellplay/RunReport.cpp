// The player's tally of logged problems.
#include "tools/shellplay/RunReport.h"

namespace shellplay {
namespace {

// Problems kept in full: enough to name the first one after any mark the player takes.
constexpr size_t kKeptProblems = 64;

// Whether the trace names the callback exactly ("A.Awake", not "A.AwakeLater").
bool TraceNames(const std::string& trace, const std::string& callback) {
    const std::string needle = "at " + callback;
    for (size_t at = trace.find(needle); at != std::string::npos; at = trace.find(needle, at + 1)) {
        const size_t end = at + needle.size();
        if (end == trace.size() || trace[end] == ' ' || trace[end] == '\n')
            return true;
    }
    return false;
}

// Error-level lines an app writes by design, which report no problem: the native message receiver
// announces its creation at error level so that it stands out in a device log.
bool Announcement(const std::string& message) {
    return message == "GlobalMessageManager-Awake";
}

std::string Plural(int count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

} // namespace

RunReport::RunReport(std::string hostStart) : m_hostStart(std::move(hostStart)) {
    m_listener = engine::Log::AddListener([this](const std::string& message, const std::string& stackTrace,
                                                 engine::LogType type) { Heard(message, stackTrace, type); });
}

RunReport::~RunReport() {
    engine::Log::RemoveListener(m_listener);
}

void RunReport::Heard(const std::string& message, const std::string& stackTrace, engine::LogType type) {
    const bool exception = type == engine::LogType::Exception;
    if (!exception && type != engine::LogType::Error && type != engine::LogType::Assert)
        return;
    if (type == engine::LogType::Error && Announcement(message))
        return;
    std::lock_guard lock(m_mutex);
    (exception ? m_exceptions : m_errors)++;
    if (m_firsts.size() < kKeptProblems)
        m_firsts.push_back(std::string("[") + engine::LogTypeName(type) + "] " +
                           message.substr(0, message.find('\n')));
    // The engine's trace of an escaping exception reads "  at Type.Callback (object '...')".
    if (exception && !m_hostStart.empty() && m_hostFailure.empty() && TraceNames(stackTrace, m_hostStart))
        m_hostFailure = message;
}

int RunReport::Errors() const {
    std::lock_guard lock(m_mutex);
    return m_errors;
}

int RunReport::Exceptions() const {
    std::lock_guard lock(m_mutex);
    return m_exceptions;
}

std::string RunReport::FirstSince(int mark) const {
    std::lock_guard lock(m_mutex);
    return mark >= 0 && static_cast<size_t>(mark) < m_firsts.size() ? m_firsts[static_cast<size_t>(mark)]
                                                                    : "";
}

std::string RunReport::HostFailure() const {
    std::lock_guard lock(m_mutex);
    return m_hostFailure;
}

std::string RunReport::Summary() const {
    std::lock_guard lock(m_mutex);
    std::string line = Plural(m_errors, "error") + " and " + Plural(m_exceptions, "exception") + " logged";
    if (!m_firsts.empty())
        line += "; the first: " + m_firsts.front();
    return line;
}

} // namespace shellplay

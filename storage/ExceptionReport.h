// `Report`: a component that watches the engine's log and the unhandled-exception notification and
// forwards every exception once: to analytics ("exception" with the first 99 characters of the
// stack trace) and to the native crash reporter (name, reason, full trace); in the native SDK's
// test mode it shows a toast instead. Reports may come from any thread: each builds its analytics
// data under the report's lock and calls the façades from the reporting thread. Depends on the
// plugin manager's internal and analytics façades (taken at start, on the main thread).
#pragma once

#include "engine/core/Component.h"
#include "engine/io/StringMap.h"
#include "engine/log/Log.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace shell {

class AnalyticsSDKScript;
class InternalSDKManagerScript;

class Report final : public engine::Behaviour {
    SHELL_OBJECT(Report, engine::Behaviour)
public:
    Report();
    ~Report() override;

    // Subscribes to the log and the unhandled exceptions; reads the native SDK's test mode once.
    void Start() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return 0; }

    // Forwards an exception log message; other log types are ignored.
    void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
    // An unhandled exception: HandleLog with the exception log type, unless the engine's log has
    // already carried this very exception on this thread (the engine logs, then notifies).
    void HandleException(const std::string& message, const std::string& stackTrace);

    // The exception name and reason: the message split at its first ":", both trimmed; "Exception"
    // and the whole message when there is no ":".
    static std::pair<std::string, std::string> getMessageParts(const std::string& message);

    struct Sink;

private:
    std::shared_ptr<Sink> m_sink; // shared with the listeners, which may outlive a Destroy in flight
    int m_logListener = -1;
    int m_exceptionListener = -1;
};

} // namespace shell

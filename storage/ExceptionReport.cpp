// Exception forwarding to analytics and the native crash reporter.
#include "storage/ExceptionReport.h"

#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"

namespace shell {

// Reports exceptions from two engine notifications through one path. Start fills the sink from the
// plugin manager and then registers both listeners, which end in Sink::Forward; that either shows
// a toast or sends the analytics event and then the crash record. A thread-local copy of the last
// logged exception links the two notifications, so a logged exception is not forwarded again when
// its unhandled notification follows. Until Start has run, Forward drops what it is given.
SHELL_DEFINE_TYPE(Report) {}

// What the listeners need, alive as long as any of them.
struct Report::Sink {
    // Guards _info alone; Start sets the members below before it adds the listeners, and
    // forwarding only reads them, without the lock.
    std::mutex mutex;
    StringMap _info; // reused for each analytics event, filled under the mutex
    bool _isTest = false;
    InternalSDKManagerScript* internal = nullptr;
    AnalyticsSDKScript* analytics = nullptr;

    void Forward(const std::string& logString, const std::string& stackTrace);
};

namespace {

// The exception this thread last logged, so that the notification that follows is not a second report.
thread_local std::pair<std::string, std::string> t_lastLogged;
// Tells "nothing logged yet" apart from a logged exception whose message and trace are both empty.
thread_local bool t_hasLastLogged = false;

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(space);
    // Blank text has no first character to keep, and substr would throw if given npos.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The first count characters (code points) of UTF-8 text; the whole text when shorter.
std::string FirstCharacters(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        // Bytes of the form 10xxxxxx continue a character, so the cut never splits one: for the
        // bytes C3 A9 31 and a count of 1, i ends at 2.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

} // namespace

void Report::Sink::Forward(const std::string& logString, const std::string& stackTrace) {
    if (!internal || !analytics)
        return;
    if (_isTest) {
        internal->makeToast(logString + "\n" + stackTrace);
        return;
    }
    {
        // Held through SendEvent because the event reads the shared map; the block ends before the
        // crash record, which uses only local data.
        std::lock_guard lock(mutex);
        _info.clear();
        _info["stackTrace"] = FirstCharacters(stackTrace, 99);
        analytics->SendEvent("exception", _info);
    }
    auto [name, reason] = getMessageParts(logString);
    internal->RecordCustomException(name, reason, stackTrace);
}

Report::Report() : m_sink(std::make_shared<Sink>()) {}

Report::~Report() {
    OnDestroy();
}

namespace {

void OnLog(Report::Sink& sink, const std::string& message, const std::string& trace, engine::LogType type) {
    if (type != engine::LogType::Exception)
        return;
    t_lastLogged = {message, trace};
    t_hasLastLogged = true;
    sink.Forward(message, trace);
}

void OnUnhandled(Report::Sink& sink, const std::string& message, const std::string& trace) {
    // One logged exception absorbs one matching notification: log E, notify E, notify E makes two
    // reports, the first from the log and the second from the last notification.
    if (t_hasLastLogged && t_lastLogged == std::pair{message, trace}) {
        t_hasLastLogged = false;
        return;
    }
    // Not marked as logged: the same exception raised again must be reported again.
    sink.Forward(message, trace);
}

} // namespace

void Report::Start() {
    PluginManager* manager = PluginManager::Instance();
    m_sink->internal = manager->internalSDk();
    m_sink->analytics = manager->analyticsPlugin();
    m_sink->_isTest = m_sink->internal->isTestMode();
    // The listeners hold the sink weakly, so they do not keep it alive after the component is
    // gone. Locking it gives a strong reference for the length of one call, which protects a
    // report still running on another thread while the component is destroyed.
    std::weak_ptr<Sink> weak = m_sink;
    m_logListener = engine::Log::AddListener(
        [weak](const std::string& message, const std::string& trace, engine::LogType type) {
            if (auto sink = weak.lock())
                OnLog(*sink, message, trace, type);
        });
    m_exceptionListener = engine::Log::AddUnhandledExceptionListener(
        [weak](const std::string& message, const std::string& trace) {
            if (auto sink = weak.lock())
                OnUnhandled(*sink, message, trace);
        });
}

void Report::OnDestroy() {
    if (m_logListener >= 0)
        engine::Log::RemoveListener(m_logListener);
    if (m_exceptionListener >= 0)
        engine::Log::RemoveUnhandledExceptionListener(m_exceptionListener);
    // Resetting both to -1 makes a second call harmless, as happens when the destructor runs after
    // an earlier OnDestroy.
    m_logListener = m_exceptionListener = -1;
}

void Report::HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
    OnLog(*m_sink, logString, stackTrace, type);
}

void Report::HandleException(const std::string& message, const std::string& stackTrace) {
    OnUnhandled(*m_sink, message, stackTrace);
}

std::pair<std::string, std::string> Report::getMessageParts(const std::string& message) {
    // Only the first colon splits: "IOException: disk: full" gives "IOException" and "disk: full".
    size_t colon = message.find(':');
    if (colon == std::string::npos)
        return {"Exception", message};
    return {Trim(message.substr(0, colon)), Trim(message.substr(colon + 1))};
}

} // namespace shell

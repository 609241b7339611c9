// Log dispatch: one mutex guards the listener lists and sinks; listeners are copied before they are
// called so that a listener may add or remove listeners (or log) without deadlocking.
#include "engine/log/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Sends each message first to the sinks, standard error and an optional file, and then to the
// registered listeners. All calls share one LogState, reached through State(), and take its mutex
// before they touch it. The short forms such as Info end in Write, which filters by level for the
// sinks only. Exception goes through Write as well and then calls a second list of listeners, so
// ordinary listeners hear of an exception first.
struct LogState {
    std::recursive_mutex mutex;
    // Shared pointers let a dispatch copy the list cheaply and keep a listener alive while it
    // runs, even if it is removed meanwhile.
    std::vector<std::pair<int, std::shared_ptr<LogListener>>> listeners;
    std::vector<std::pair<int, std::shared_ptr<UnhandledExceptionListener>>> exceptionListeners;
    // Both lists draw from this counter, so an id from one does not match an entry in the other;
    // ids start at 1.
    int nextId = 1;
    bool toStderr = true;
    // Null means there is no file sink.
    FILE* file = nullptr;
    LogType sinkLevel = LogType::Log;
};

LogState& State() {
    static LogState* state = new LogState; // never destroyed: logging stays valid during static teardown
    return *state;
}

// Importance for the sink filter, 0 being the highest. The enum's own values cannot serve:
// Exception is 4, after Log at 3, yet ranks with Error.
int Rank(LogType t) {
    switch (t) {
    case LogType::Exception:
    case LogType::Error:
    case LogType::Assert:
        return 0;
    case LogType::Warning:
        return 1;
    case LogType::Log:
        return 2;
    }
    // A value outside the enum counts as least important.
    return 2;
}

} // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
    case LogType::Error:
        return "Error";
    case LogType::Assert:
        return "Assert";
    case LogType::Warning:
        return "Warning";
    case LogType::Log:
        return "Log";
    case LogType::Exception:
        return "Exception";
    }
    return "Log";
}

// Text to a terminal or log file with control characters other than line breaks and tabs written as
// \xNN: a message quoting outside input (a name from a bundle, a server's text) cannot move the
// cursor, clear the screen or rewrite earlier lines. Listeners get the message as it is.
static void WriteEscaped(FILE* out, std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x20 && c != 0x7f) || c == '\n' || c == '\t')
            continue;
        std::fwrite(text.data() + start, 1, i - start, out);
        std::fprintf(out, "\\x%02x", c);
        start = i + 1;
    }
    std::fwrite(text.data() + start, 1, text.size() - start, out);
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    LogState& s = State();
    std::vector<std::shared_ptr<LogListener>> listeners;
    {
        // The lock is held while the sinks are written, so messages from two threads do not mix,
        // and released before the listeners run.
        std::lock_guard lock(s.mutex);
        // With the sink level at Warning (rank 1), an Error (0) is written and a Log (2) is not.
        if (Rank(type) <= Rank(s.sinkLevel)) {
            const char* tag = type == LogType::Log ? "" : LogTypeName(type);
            auto emit = [&](FILE* out) {
                if (*tag)
                    std::fprintf(out, "[%s] ", tag);
                WriteEscaped(out, message);
                std::fputc('\n', out);
                if (!stackTrace.empty()) {
                    WriteEscaped(out, stackTrace);
                    // A trace that already ends in a line break does not get a second one.
                    if (stackTrace.back() != '\n')
                        std::fputc('\n', out);
                }
                // Flushed after each message, so the lines before a crash are not lost in the
                // stdio buffer.
                std::fflush(out);
            };
            if (s.toStderr)
                emit(stderr);
            if (s.file)
                emit(s.file);
        }
        for (auto& [id, l] : s.listeners)
            listeners.push_back(l);
    }
    // Listeners take std::string references, so the views are copied once for all of them.
    std::string msg(message), trace(stackTrace);
    for (auto& l : listeners) {
        try {
            (*l)(msg, trace, type);
        } catch (...) {
            // A failing listener must not stop the others or the caller.
        }
    }
}

void Log::Info(std::string_view message) {
    Write(LogType::Log, message);
}
void Log::Warning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogType::Error, message);
}

void Log::Assert(bool condition, std::string_view message) {
    if (!condition)
        Write(LogType::Assert, message);
}

// The lock is taken only after Write has returned, and the listeners are again called from a copy
// outside it. What one of them throws is dropped, so the rest still run.
void Log::Exception(std::string_view message, std::string_view stackTrace) {
    Write(LogType::Exception, message, stackTrace);
    LogState& s = State();
    std::vector<std::shared_ptr<UnhandledExceptionListener>> listeners;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [id, l] : s.exceptionListeners)
            listeners.push_back(l);
    }
    std::string msg(message), trace(stackTrace);
    for (auto& l : listeners) {
        try {
            (*l)(msg, trace);
        } catch (...) {
        }
    }
}

void Log::Exception(const std::exception& e, std::string_view context) {
    std::string text = e.what();
    // The context goes in front: "OnClick" and "bad value" give "OnClick: bad value".
    if (!context.empty())
        text = std::string(context) + ": " + text;
    Exception(text);
}

int Log::AddListener(LogListener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::make_shared<LogListener>(std::move(listener)));
    return id;
}

// An unknown id removes nothing. A dispatch that has already copied the list still calls the
// removed listener once more.
void Log::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](auto& p) { return p.first == id; });
}

int Log::AddUnhandledExceptionListener(UnhandledExceptionListener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.exceptionListeners.emplace_back(id, std::make_shared<UnhandledExceptionListener>(std::move(listener)));
    return id;
}

void Log::RemoveUnhandledExceptionListener(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.exceptionListeners, [id](auto& p) { return p.first == id; });
}

void Log::SetStderr(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

// The current file is closed first, so a path that cannot be opened leaves no file sink at all. An
// empty path also returns false, though there it only means closed.
bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::CloseFile() {
    OpenFile({});
}

void Log::SetSinkLevel(LogType least) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinkLevel = least;
}

} // namespace engine

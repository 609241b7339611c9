// The engine log: levels, listeners that receive every message from any thread, sinks to standard
// error and to a file, and the unhandled-exception notification.
// Thread-safe: messages may be logged from any thread; listeners run on the logging thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// (message, stack trace text, level)
using LogListener =
    std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

// (exception text, stack trace text): raised for exceptions that escaped engine callbacks.
using UnhandledExceptionListener =
    std::function<void(const std::string& message, const std::string& stackTrace)>;

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Assert(bool condition, std::string_view message);
    // Logs an exception that escaped a callback: level Exception, then the unhandled-exception notification.
    static void Exception(std::string_view message, std::string_view stackTrace = {});
    static void Exception(const std::exception& e, std::string_view context = {});
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // Listeners are called in the order added; the id removes one.
    static int AddListener(LogListener listener);
    static void RemoveListener(int id);
    static int AddUnhandledExceptionListener(UnhandledExceptionListener listener);
    static void RemoveUnhandledExceptionListener(int id);

    // Sinks: standard error is on by default; the file sink appends to the given path (empty closes it).
    static void SetStderr(bool enabled);
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // The least important level that reaches the sinks (listeners always get everything).
    static void SetSinkLevel(LogType least);
};

} // namespace engine

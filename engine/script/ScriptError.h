// Script errors: the Lua error text and traceback of a failed protected call, as a value (ScriptResult)
// and as the exception the script layer raises to hosts that want one. Plain values; main thread.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine::script {

class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(std::string message, std::string traceback = {});

    // The Lua error text (a safe description when the error object was not a string).
    const std::string& Message() const { return m_message; }
    // "stack traceback:\n..." from the point of the error; empty when there is none.
    const std::string& Traceback() const { return m_traceback; }

    // Logs the error as a script exception (message and traceback) to the engine log.
    void Log() const;

private:
    std::string m_message;
    std::string m_traceback;
};

// The outcome of running Lua code from C++: success, or the error. Callers decide whether to log it,
// raise it (ThrowIfError) or go on.
class [[nodiscard]] ScriptResult {
public:
    ScriptResult() = default;
    ScriptResult(ScriptError error) : m_error(std::move(error)) {}

    bool Ok() const { return !m_error; }
    explicit operator bool() const { return Ok(); }
    const ScriptError* Error() const { return m_error ? &*m_error : nullptr; }
    // The error message, or "" on success.
    std::string Message() const { return m_error ? m_error->Message() : std::string(); }

    void ThrowIfError() const {
        if (m_error)
            throw *m_error;
    }
    // Logs a failure as a script exception; returns Ok().
    bool LogIfError() const {
        if (m_error)
            m_error->Log();
        return Ok();
    }

private:
    std::optional<ScriptError> m_error;
};

// The outcome of running Lua code that gives a value: the value when Ok(), else the error.
template <class T> class [[nodiscard]] ScriptValue : public ScriptResult {
public:
    ScriptValue(T value) : m_value(std::move(value)) {}
    ScriptValue(ScriptError error) : ScriptResult(std::move(error)) {}

    const T& Value() const { return m_value; }
    T& Value() { return m_value; }

private:
    T m_value{};
};

} // namespace engine::script

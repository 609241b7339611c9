// Script errors as values and exceptions, and logging them as script exceptions. Any thread.
#include "engine/script/ScriptError.h"

#include "engine/log/Log.h"

namespace engine::script {

ScriptError::ScriptError(std::string message, std::string traceback)
    : std::runtime_error(traceback.empty() ? message : message + "\n" + traceback),
      m_message(std::move(message)), m_traceback(std::move(traceback)) {}

void ScriptError::Log() const {
    engine::Log::Exception(m_message, m_traceback);
}

} // namespace engine::script

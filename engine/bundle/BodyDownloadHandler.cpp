// Hands the collected body over once it is complete.
#include "engine/bundle/BodyDownloadHandler.h"

namespace engine {

void BodyDownloadHandler::CompleteContent() {
    DownloadHandlerBuffer::CompleteContent();
    UseBody(TakeData());
}

} // namespace engine

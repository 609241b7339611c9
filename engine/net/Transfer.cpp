// Registration of transfers with their system.
#include "engine/net/Transfer.h"

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestSystem.h"

namespace engine {

Transfer::Transfer(WebRequestSystem& system, WebRequest& request) : m_system(&system), m_request(request) {
    system.Attach(this);
}

Transfer::~Transfer() {
    Detach();
}

void Transfer::Shutdown() {
    Detach();
    // Normally a ConnectionError; a request whose handler had already refused the body ends with
    // DataProcessingError instead.
    m_request.FailTransfer("The web request system was shut down.");
}

void Transfer::Detach() {
    // Clearing m_system makes a repeated call do nothing, so a transfer that detached when it
    // ended can still be destroyed later.
    if (m_system) {
        m_system->Detach(this);
        m_system = nullptr;
    }
}

} // namespace engine

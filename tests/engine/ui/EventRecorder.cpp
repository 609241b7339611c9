// Type registration of the UI tests' event recorder.
#include "UiTest.h"

namespace uitest {
SHELL_DEFINE_TYPE(EventRecorder) {}
} // namespace uitest

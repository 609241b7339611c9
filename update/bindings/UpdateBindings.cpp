// The update module's bindings, in one call.
#include "update/bindings/UpdateBindings.h"

namespace shell {

void OpenUpdateBindings(engine::script::Bindings& bindings) {
    OpenAppConstBinding(bindings);
    OpenAppUpdateAndDownloaderBinding(bindings);
    OpenDownloadSingleFilesBinding(bindings);
    OpenUpdateRecordsBinding(bindings);
}

} // namespace shell

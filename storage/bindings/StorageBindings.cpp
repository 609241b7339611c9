// The storage module's bindings, in one call.
#include "storage/bindings/StorageBindings.h"

namespace shell {

void OpenStorageBindings(engine::script::Bindings& bindings) {
    OpenSQLiteBinding(bindings);
}

} // namespace shell

// Every type of this module that can be named in a scene, a prefab or a script.
#include "storage/StorageTypes.h"

#include "storage/ExceptionReport.h"
#include "storage/SQLite.h"

namespace shell {

void RegisterStorageTypes() {
    engine::RegisterType<Report>();
    engine::RegisterType<SQLite>();
}

} // namespace shell

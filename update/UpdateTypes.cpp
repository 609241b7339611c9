// Every type of this module that can be named in a scene, a prefab or a script.
#include "update/UpdateTypes.h"

#include "update/AppBackgroundDownload.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/DownloadSingleFiles.h"

namespace shell {

void RegisterUpdateTypes() {
    engine::RegisterType<AppBackgroundDownload>();
    engine::RegisterType<AppUpdateAndDownloader>();
    engine::RegisterType<DownloadSingleFiles>();
    engine::RegisterType<Item>();
}

} // namespace shell

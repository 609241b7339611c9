// The configuration, update and download classes for Lua. OpenUpdateBindings adds them all; the
// composition root lists it with the other modules' openers. One Open function per binding file of
// this folder. Main thread.
#pragma once

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenUpdateBindings(engine::script::Bindings& bindings);

void OpenAppConstBinding(engine::script::Bindings& bindings); // Shell.AppConst
// AppUpdateAndDownloader and AppBackgroundDownload
void OpenAppUpdateAndDownloaderBinding(engine::script::Bindings& bindings);
// DownloadSingleFiles and DownloadSingleFiles.Asset
void OpenDownloadSingleFilesBinding(engine::script::Bindings& bindings);
// AppUpdateAndDownloader.ConfigUrls, .RemoteConfig and .SubAppConfig
void OpenUpdateRecordsBinding(engine::script::Bindings& bindings);

} // namespace shell

// Native ads manager calls: each operation is one call on the manager's singleton.
#include "platform/OrbAdsShellAdapter.h"

#include "platform/AndroidHelper.h"

namespace shell {

OrbAdsShellAdapter* OrbAdsShellAdapter::getInstance() {
    static OrbAdsShellAdapter* _instance = new OrbAdsShellAdapter; // lives for the process
    return _instance;
}

NativeResult OrbAdsShellAdapter::Call(const char* method, NativeType result,
                                      const std::vector<NativeArg>& args) {
    return AndroidHelper::CallManager(AndroidHelper::_adsManagerPkgName, method, result, args);
}

void OrbAdsShellAdapter::setGameObjName(const std::string& name) {
    Call(_methodSetGameObjName, NativeType::Void, {name});
}

} // namespace shell

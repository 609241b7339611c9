// Native calls of the permission manager: each operation is one call on the manager's singleton.
#include "platform/OrbPermissionAdapter.h"

#include "platform/AndroidHelper.h"

namespace shell {

OrbPermissionAdapter* OrbPermissionAdapter::getInstance() {
    static OrbPermissionAdapter* _instance = new OrbPermissionAdapter; // lives for the process
    return _instance;
}

NativeResult OrbPermissionAdapter::Call(const char* method, NativeType result,
                                        const std::vector<NativeArg>& args) {
    return AndroidHelper::CallManager(AndroidHelper::_permissionMangerPkgName, method, result, args);
}

void OrbPermissionAdapter::setGameObjectName(const std::string& name) {
    Call(_methodSetGameObjectName, NativeType::Void, {name});
}
void OrbPermissionAdapter::requestRuntimePermissions(int32_t requestCode, int64_t permission) {
    Call(_methodRequestRuntimePermissionsForShell3D, NativeType::Void, {requestCode, permission});
}

} // namespace shell

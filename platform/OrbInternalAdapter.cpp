// Native internal services manager calls: each operation is one call on the manager's singleton.
#include "platform/OrbInternalAdapter.h"

#include "platform/AndroidHelper.h"

namespace shell {

OrbInternalAdapter* OrbInternalAdapter::getInstance() {
    static OrbInternalAdapter* _instance = new OrbInternalAdapter; // lives for the process
    return _instance;
}

NativeResult OrbInternalAdapter::Call(const char* method, NativeType result,
                                      const std::vector<NativeArg>& args) {
    return AndroidHelper::CallManager(AndroidHelper::_internalPkgName, method, result, args);
}

void OrbInternalAdapter::setGameObjName(const std::string& name) {
    Call(_methodSetGameObjectName, NativeType::Void, {name});
}

} // namespace shell

// Native more-games manager calls: each operation is one call on the manager's singleton.
#include "platform/OrbMoreGamesAdapter.h"

#include "platform/AndroidHelper.h"

namespace shell {

OrbMoreGamesAdapter* OrbMoreGamesAdapter::getInstance() {
    static OrbMoreGamesAdapter* _instance = new OrbMoreGamesAdapter; // lives for the process
    return _instance;
}

NativeResult OrbMoreGamesAdapter::Call(const char* method, NativeType result,
                                       const std::vector<NativeArg>& args) {
    return AndroidHelper::CallManager(AndroidHelper::_moregameMangerPkgName, method, result, args);
}

void OrbMoreGamesAdapter::setGameObjectName(const std::string& name) {
    Call(_methodSetGameObjName, NativeType::Void, {name});
}

} // namespace shell

// Native calls of the cross-promotion manager: each operation is one call on the manager's singleton.
#include "platform/OrbMoreGamesAdapter.h"

#include "platform/AndroidHelper.h"

namespace shell {

// Turns each C++ operation into one native call and its answer into a C++ value. Every operation
// goes through Call, which adds the manager's class name; text answers pass through NativeString.
// getIconsPath alone does more work, splitting one comma-separated answer into a list.
OrbMoreGamesAdapter* OrbMoreGamesAdapter::getInstance() {
    static OrbMoreGamesAdapter* _instance = new OrbMoreGamesAdapter; // lives for the process
    return _instance;
}

// The one place that names the target class, so the operations supply only method, result type and
// arguments.
NativeResult OrbMoreGamesAdapter::Call(const char* method, NativeType result,
                                       const std::vector<NativeArg>& args) {
    return AndroidHelper::CallManager(AndroidHelper::_moregameMangerPkgName, method, result, args);
}

void OrbMoreGamesAdapter::setGameObjectName(const std::string& name) {
    Call(_methodSetGameObjName, NativeType::Void, {name});
}
std::string OrbMoreGamesAdapter::getButtonImagePath() {
    return NativeString(Call(_methodGetButtonImagePath, NativeType::String));
}
std::string OrbMoreGamesAdapter::getDefaultAppIconPath() {
    return NativeString(Call(_methodGetDefaultAppIconPath, NativeType::String));
}
std::string OrbMoreGamesAdapter::getFirstAppIconPath() {
    return NativeString(Call(_methodGetFirstAppIconPath, NativeType::String));
}
std::string OrbMoreGamesAdapter::getSmallButtonImagePath() {
    return NativeString(Call(_methodGetSmallButtonImagePath, NativeType::String));
}
// Runs the native "init" again; there is no separate native refresh method.
void OrbMoreGamesAdapter::refresh() {
    Call(_methodInit, NativeType::Void);
}
void OrbMoreGamesAdapter::show(int32_t animation) {
    Call(_methodShow, NativeType::Void, {animation});
}
void OrbMoreGamesAdapter::clickedMoreGameButton(int32_t index) {
    Call(_methodClickedMoreGameButton, NativeType::Void, {index});
}
void OrbMoreGamesAdapter::moreGameIconChanged(int32_t index) {
    Call(_methodMoreGameIconChanged, NativeType::Void, {index});
}

} // namespace shell

namespace shell {

// For "a.png,,b.png" the pieces end at 5, 6 and 12, and the empty middle one is dropped, giving
// two paths. An answer of only commas gives an empty list, not nullopt.
std::optional<std::vector<std::string>> OrbMoreGamesAdapter::getIconsPath() {
    std::string answer = NativeString(Call(_methodGetIconsPathForShlel3D, NativeType::String));
    if (answer.empty())
        return std::nullopt;
    std::vector<std::string> paths;
    size_t start = 0;
    while (start <= answer.size()) {
        size_t comma = answer.find(',', start);
        // The last piece has no comma after it, so the end of the text closes it; start then
        // becomes size + 1, which ends the loop.
        if (comma == std::string::npos)
            comma = answer.size();
        if (comma > start)
            paths.push_back(answer.substr(start, comma - start));
        start = comma + 1;
    }
    return paths;
}

} // namespace shell

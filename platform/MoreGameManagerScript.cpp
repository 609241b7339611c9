// More-games façade operations: the device test, then the adapter call.
#include "platform/MoreGameManagerScript.h"

#include "platform/NativeBridge.h"
#include "platform/OrbMoreGamesAdapter.h"

namespace shell {

// Guards each call into the more-games adapter with IsServiceDevice, tested anew every time, so
// installing or removing a native bridge takes effect at the next call. Arguments and results pass
// through unchanged.
SHELL_DEFINE_TYPE(MoreGameManagerScript) {}

namespace {
// Dereferences the singleton without a test, so getInstance must not return null. It is called
// only behind the device test.
OrbMoreGamesAdapter& Adapter() {
    return *OrbMoreGamesAdapter::getInstance();
}
} // namespace

void MoreGameManagerScript::setGameObjectNameForMGM(const std::string& gameObjectName) {
    if (IsServiceDevice())
        Adapter().setGameObjectName(gameObjectName);
}

std::optional<std::vector<std::string>> MoreGameManagerScript::getIconsPath() {
    // DeviceIconCycle counts nullopt and an empty list alike as zero icons.
    return IsServiceDevice() ? Adapter().getIconsPath() : std::nullopt;
}

// An empty string means no path, here and in the other three path getters.
std::string MoreGameManagerScript::getButtonImagePath() {
    return IsServiceDevice() ? Adapter().getButtonImagePath() : std::string();
}
std::string MoreGameManagerScript::getDefaultAppIconPath() {
    return IsServiceDevice() ? Adapter().getDefaultAppIconPath() : std::string();
}
std::string MoreGameManagerScript::getFirstAppIconPath() {
    return IsServiceDevice() ? Adapter().getFirstAppIconPath() : std::string();
}
std::string MoreGameManagerScript::getSmallButtonImagePath() {
    return IsServiceDevice() ? Adapter().getSmallButtonImagePath() : std::string();
}

void MoreGameManagerScript::refresh() {
    if (IsServiceDevice())
        Adapter().refresh();
}
void MoreGameManagerScript::show(int32_t animation) {
    if (IsServiceDevice())
        Adapter().show(animation);
}
void MoreGameManagerScript::clickedMoreGameButton(int32_t index) {
    if (IsServiceDevice())
        Adapter().clickedMoreGameButton(index);
}
// The index is forwarded without a range test; DeviceIconCycle calls this once a round.
void MoreGameManagerScript::moreGameIconChanged(int32_t index) {
    if (IsServiceDevice())
        Adapter().moreGameIconChanged(index);
}

} // namespace shell

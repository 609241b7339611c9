// The adapter of the native cross-promotion manager ("com.common.android.moregame.MoreGames"): one operation
// per native method, with the method names as constants. A process-wide singleton created on first use; it
// performs no platform test (the façades do) and catches nothing. Main thread.
#pragma once

#include "platform/NativeBridge.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class OrbMoreGamesAdapter {
public:
    static OrbMoreGamesAdapter* getInstance();

    void setGameObjectName(const std::string& name);
    std::string getButtonImagePath();
    std::string getDefaultAppIconPath();
    std::string getFirstAppIconPath();
    std::string getSmallButtonImagePath();
    void refresh();
    void show(int32_t animation);
    void clickedMoreGameButton(int32_t index);
    void moreGameIconChanged(int32_t index);
    // The icon file paths: the native comma-separated answer without its empty pieces; nothing when
    // the answer is missing or empty.
    std::optional<std::vector<std::string>> getIconsPath();

    static constexpr const char* _methodSetGameObjName = "setGameObjName";
    static constexpr const char* _methodGetButtonImagePath = "getButtonImagePath";
    static constexpr const char* _methodGetDefaultAppIconPath = "getDefaultAppIconPath";
    static constexpr const char* _methodGetFirstAppIconPath = "getFirstAppIconPath";
    static constexpr const char* _methodGetSmallButtonImagePath = "getSmallButtonImagePath";
    static constexpr const char* _methodInit = "init";
    static constexpr const char* _methodShow = "show";
    static constexpr const char* _methodClickedMoreGameButton = "clickedMoreGameButton";
    static constexpr const char* _methodMoreGameIconChanged = "moreGameIconChanged";
    static constexpr const char* _methodGetIconsPathForShlel3D = "getIconsPathForShlel3D";

private:
    OrbMoreGamesAdapter() = default;
    NativeResult Call(const char* method, NativeType result, const std::vector<NativeArg>& args = {});
};

} // namespace shell

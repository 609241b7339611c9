// The adapter of the native more-games manager ("com.common.android.moregame.MoreGames"): one operation per
// native method, with the method names as constants. A process-wide singleton created on first use; it
// performs no platform test (the façades do). Main thread.
#pragma once

#include "platform/NativeBridge.h"

#include <string>

namespace shell {

class OrbMoreGamesAdapter {
public:
    static OrbMoreGamesAdapter* getInstance();

    // Tells the native manager the scene object that receives its callback messages.
    void setGameObjectName(const std::string& name);

    static constexpr const char* _methodSetGameObjName = "setGameObjName";

private:
    OrbMoreGamesAdapter() = default;
    NativeResult Call(const char* method, NativeType result, const std::vector<NativeArg>& args = {});
};

} // namespace shell

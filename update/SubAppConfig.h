// A sub-app request: its name and the version folder on the server. Plain record; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace shell {

struct SubAppConfig {
    SubAppConfig() = default;
    SubAppConfig(std::string name, int32_t version) : _ProjectName(std::move(name)), _Version(version) {}
    std::string _ProjectName;
    int32_t _Version = 0;
};

} // namespace shell

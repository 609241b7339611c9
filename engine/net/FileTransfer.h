// A web request for a local file (internal to engine/net): opened at the first poll and read in
// bounded slices, one slice per poll, so a large file never stalls a frame. Owns the open file.
// Main thread only.
#pragma once

#include "engine/net/Transfer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class FileTransfer final : public Transfer {
public:
    FileTransfer(WebRequestSystem& system, WebRequest& request, std::filesystem::path path);
    ~FileTransfer() override;

    void Step() override;

private:
    bool Open();
    void Close();
    void Fail(const std::string& reason);

    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    std::vector<uint8_t> m_chunk;
};

} // namespace engine

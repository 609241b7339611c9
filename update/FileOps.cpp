// Non-throwing file operations over std::filesystem and Util.md5file.
#include "update/FileOps.h"

#include "scripting/Util.h"

#include <fstream>
#include <system_error>

namespace shell::fileops {

// Turns file-system failures into false, an empty string or an error text. WriteWhole uses Remove
// to clear its temporary file on both of its failure paths. No state is kept between calls.
bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void Remove(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

std::string Md5(const std::string& path) {
    try {
        return Util::md5file(path);
    } catch (const std::exception&) {
        return {};
    }
}

bool WriteWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    // Placed beside the target, since a rename cannot cross file systems.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check because buffered bytes may reach the file only here, so a full
        // disk can first show up in this call.
        out.close();
        if (out.fail()) {
            Remove(temporary);
            if (error)
                *error = "cannot write " + temporary.string() + " (disk full?)";
            return false;
        }
    }
    // The rename overwrites any folder error still in ec; a missing folder has already failed the
    // open above.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        Remove(temporary);
        if (error)
            *error = ec.message();
        return false;
    }
    return true;
}

} // namespace shell::fileops

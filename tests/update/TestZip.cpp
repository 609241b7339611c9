// The test ZIP writer.
#include "tests/update/TestZip.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <zip.h>

namespace shelltest {

// Adds the entries in the order given and lets zip_close write the file. After a refused entry the
// loop ends, but the archive is still closed, so a shortened file may remain although the result
// is false.
bool WriteZip(const std::string& path, const std::vector<ZipEntrySpec>& entries,
              const std::string& password) {
    std::filesystem::remove(path);
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    bool ok = true;
    for (const ZipEntrySpec& entry : entries) {
        zip_int64_t index;
        if (!entry.name.empty() && entry.name.back() == '/') {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // The last argument 0 leaves the buffer with the caller. libzip reads it only in
            // zip_close, so the entries must stay unchanged until then.
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            // With the overwrite flag a repeated file name replaces the earlier entry instead of
            // failing.
            index = source
                        ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE)
                        : -1;
            // The archive owns the source only once the add has succeeded; after a failure it must
            // be freed here.
            if (index < 0 && source)
                zip_source_free(source);
        }
        if (index < 0) {
            std::fprintf(stderr, "WriteZip %s: %s\n", entry.name.c_str(), zip_strerror(archive));
            ok = false;
            break;
        }
        // The upper 16 bits of the attributes hold the Unix mode: 0120777 is 0xA1FF, stored as
        // 0xA1FF0000.
        if (entry.symlink)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        if (!password.empty())
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                    password.c_str());
    }
    // A failed close leaves the archive open, so its error is read first and zip_discard then
    // frees it.
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "WriteZip close: %s\n", zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return ok;
}

std::vector<ZipEntrySpec> WithFolders(const std::vector<ZipEntrySpec>& files) {
    std::set<std::string> folders;
    // Each slash ends one folder: "a/b/c.txt" gives "a/" and "a/b/". The set drops repeats and
    // sorts a parent before its children, since the parent's name is a prefix of theirs.
    for (const ZipEntrySpec& file : files)
        for (size_t slash = file.name.find('/'); slash != std::string::npos;
             slash = file.name.find('/', slash + 1))
            folders.insert(file.name.substr(0, slash + 1));
    std::vector<ZipEntrySpec> entries;
    for (const std::string& folder : folders)
        entries.push_back({folder, {}, false});
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

} // namespace shelltest

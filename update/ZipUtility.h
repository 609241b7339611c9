// ZIP package extraction (libzip) with an optional password and per-entry callbacks. Entries are
// untrusted: climbing, absolute, backslash or drive names, links and entries inflating past their
// declared size fail it; nothing is written outside the output folder; "__MACOSX/" is skipped.
// Stateless; any thread (the update routines run it on the worker pool), and without callbacks it
// writes an archive's files on up to four threads of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class ZipUtility {
public:
    // One archive entry as the callbacks see it.
    struct Entry {
        std::string name; // as stored, decoded as UTF-8
        bool isDirectory = false;
        uint64_t size = 0;
    };

    class Callback {
    public:
        virtual ~Callback() = default;
        // False skips the entry.
        virtual bool OnPreUnzip(const Entry& /*entry*/) { return true; }
        virtual void OnPostUnzip(const Entry& /*entry*/) {}
        virtual void OnFinished(bool /*result*/) {}
    };

    // Extracts every entry of the archive into outputPath (created when missing). A file entry needs
    // its folder to exist already, as outputPath or through an earlier directory entry. Any error logs
    // "[ZipUtility.UnzipFile]: " + the reason and gives false; files written before it stay.
    static bool UnzipFile(const std::string& filePathName, const std::string& outputPath,
                          const std::string& password = {}, Callback* callback = nullptr);
    // The archives extracted into outputPath as UnzipFile would one after the other (a later entry
    // of the same path wins), their files written in parallel: every entry is checked and every
    // folder made in order first, then the files before each archive's first refused entry are
    // written (an entry that fails while it is written may leave other files of its archive
    // written too). Each failing archive logs its line; true when all succeeded.
    static bool UnzipFiles(const std::vector<std::string>& filePathNames, const std::string& outputPath,
                           const std::string& password = {});

    // The entry name as a relative path inside the output folder, or nothing when the name could land
    // outside it (absolute, drive prefix, backslash, a ".." step, or nothing left after "." steps).
    static std::optional<std::string> SafeRelativePath(std::string_view entryName);
};

} // namespace shell

// App packages, file lists, meta files and the server tree of an app version.
#include "tools/shellpack/AppPacker.h"

#include "engine/io/AtomicFile.h"
#include "scripting/Util.h"
#include "update/ServerLayout.h"
#include "update/ZipUtility.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <zip.h>

namespace shellpack {
namespace {

namespace fs = std::filesystem;

// Builds an app's packages and then spreads them out as a server tree. PackApp lists each source
// folder with FilesUnder, copies every file loose into files/, zips the same list with WriteZip
// and describes the zip with Meta, and writes the file list at the end. LayoutCdn works from that
// output alone: it reads the list back and copies the packages and each listed file to the
// version's folder. Failures travel up as text in error, and what was already written stays on
// disk.
struct SourceFile {
    std::string relative; // "/"-separated path under the data folder
    fs::path path;
};

// The returned list may be partial or empty on failure, so callers must look at error, which has
// to be empty when this is called. A folder without files gives an empty list and no error.
std::vector<SourceFile> FilesUnder(const fs::path& folder, std::string& error) {
    std::vector<SourceFile> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "not a folder: " + folder.string();
        return files;
    }
    // increment(ec) is used because ++ would throw on an unreadable folder. ec is tested before
    // the iterator is compared or used again.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Only files are recorded, so a folder that holds none leaves no trace in the package.
        if (it->is_regular_file())
            files.push_back({fs::relative(it->path(), folder).generic_string(), it->path()});
    }
    if (ec)
        error = "cannot read " + folder.string() + ": " + ec.message();
    // Directory order varies between file systems, and sorting gives the list and the zip entries
    // a stable order.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.relative < b.relative; });
    return files;
}

// Every folder of the files as a directory entry (parents first), then the files.
bool WriteZip(const fs::path& target, const std::vector<SourceFile>& files, std::string& error) {
    const fs::path temporary = target.string() + ".tmp";
    // Clears what an interrupted run may have left under the temporary name.
    fs::remove(temporary);
    int code = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        error = "cannot create " + temporary.string();
        return false;
    }
    // The set removes duplicates and sorts a parent before its children: "a/b/c.lua" adds "a/" and
    // "a/b/", and a prefix sorts first.
    std::set<std::string> folders;
    for (const SourceFile& file : files)
        for (size_t slash = file.relative.find('/'); slash != std::string::npos;
             slash = file.relative.find('/', slash + 1))
            folders.insert(file.relative.substr(0, slash + 1));
    bool ok = true;
    // Once one entry has failed, ok stops further calls, so the archive's error still describes
    // the first failure.
    for (const std::string& folder : folders)
        ok = ok && zip_dir_add(archive, folder.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
    for (const SourceFile& file : files) {
        // Start 0 and length -1 mean the whole file. libzip reads the contents in zip_close, so
        // the source files must stay in place until then.
        zip_source_t* source = ok ? zip_source_file(archive, file.path.c_str(), 0, -1) : nullptr;
        if (!source || zip_file_add(archive, file.relative.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes ownership of the source only when it succeeds, so after a failure
            // it must be freed here.
            if (source)
                zip_source_free(source);
            ok = false;
        }
    }
    // A failed zip_close leaves the archive open, so both kinds of failure need the discard. The
    // error text belongs to the archive and has to be copied before that.
    if (!ok || zip_close(archive) != 0) {
        error = "cannot write " + target.string() + ": " + zip_strerror(archive);
        zip_discard(archive);
        fs::remove(temporary);
        return false;
    }
    std::error_code ec;
    // The target name only ever gets a finished zip, since a failed write has returned above.
    fs::rename(temporary, target, ec);
    if (ec)
        error = "cannot write " + target.string() + ": " + ec.message();
    return !ec;
}

bool CopyInto(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    // This call sets ec anew, so a folder that could not be created shows up as the error of the
    // copy.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        error = "cannot copy " + from.string() + ": " + ec.message();
    return !ec;
}

// Reads the package back from disk, so it may run only after WriteZip has renamed it into place. A
// file of 1024 bytes gives its md5 followed by "|1024".
std::string Meta(const fs::path& package) {
    return shell::Util::md5file(package.string()) + "|" + std::to_string(fs::file_size(package));
}

} // namespace

std::optional<AppPackResult> PackApp(const AppPackOptions& options,
                                     const std::function<void(const std::string&)>& progress,
                                     std::string& error) {
    // The name becomes part of file names directly under the output folder, so a slash is refused
    // even where the path as a whole would be acceptable.
    if (options.name.empty() || !shell::ZipUtility::SafeRelativePath(options.name) ||
        options.name.find('/') != std::string::npos) {
        error = "not an app name: \"" + options.name + "\"";
        return std::nullopt;
    }
    // The sources are references into options and are used only during this call. For the name
    // "foo" the packages are foolua.zip, foo.zip and fooraw.zip.
    const struct {
        const fs::path& source;
        std::string package;
    } parts[] = {{options.lua, options.name + "lua.zip"},
                 {options.bundles, options.name + ".zip"},
                 {options.raw, options.name + "raw.zip"}};
    AppPackResult result;
    std::string list;
    // Shared by all the parts, because their trees merge under one data folder: a/x.txt in both
    // lua and raw would be the same file in files/.
    std::set<std::string> listed;
    std::error_code ec;
    fs::create_directories(options.output / "files", ec);
    for (const auto& part : parts) {
        if (part.source.empty())
            continue;
        const std::vector<SourceFile> files = FilesUnder(part.source, error);
        // FilesUnder reports failure only through this string, so the caller must pass error in
        // empty or the first part fails here.
        if (!error.empty())
            return std::nullopt;
        for (const SourceFile& file : files) {
            if (!listed.insert(file.relative).second) {
                error = "two packages hold " + file.relative;
                return std::nullopt;
            }
            list += file.relative + "|" + shell::Util::md5file(file.path.string()) + "\n";
            if (!CopyInto(file.path, options.output / "files" / file.relative, error))
                return std::nullopt;
        }
        const fs::path package = options.output / part.package;
        // The order matters: Meta measures the zip that WriteZip has just put in place, and ||
        // skips it if the zip failed.
        if (!WriteZip(package, files, error) ||
            !engine::AtomicFile::WriteText(package.string() + ".txt", Meta(package), &error))
            return std::nullopt;
        progress(part.package + ": " + std::to_string(files.size()) + " files, " +
                 std::to_string(fs::file_size(package)) + " bytes");
        result.packages.push_back(part.package);
        result.files += files.size();
    }
    if (options.bundles.empty())
        progress("note: no " + options.name + ".zip, so no " + options.name +
                 ".zip.txt: the main app's version check probes that file");
    // The list is written after all packages, so a run that fails earlier does not replace an
    // existing list.
    if (!engine::AtomicFile::WriteText(options.output / (options.name + ".txt"), list, &error))
        return std::nullopt;
    progress(options.name + ".txt: " + std::to_string(result.files) + " files");
    return result;
}

std::optional<fs::path> LayoutCdn(const CdnLayoutOptions& options,
                                  const std::function<void(const std::string&)>& progress,
                                  std::string& error) {
    if ((options.platform != "android" && options.platform != "ios") ||
        (options.channel != "test" && options.channel != "production")) {
        error = "platform must be android or ios, channel test or production";
        return std::nullopt;
    }
    // An empty store is passed as "gp", the name that stands for no prefix.
    const std::string root = shell::ServerLayout::ResRootPath(
        options.platform == "android", options.channel == "test",
        options.store.empty() ? "gp" : options.store, options.name, options.version);
    const fs::path target = options.cdnRoot / root;
    // Read before anything is copied, so a missing list ends the command with the target
    // untouched.
    const auto list = engine::AtomicFile::ReadText(options.app / (options.name + ".txt"), &error);
    if (!list)
        return std::nullopt;
    std::vector<std::string> names = {options.name + ".txt"};
    // Packages are optional, as PackApp may have left some out, but one that exists must have its
    // meta file or the copy below fails.
    for (const char* package : {"lua.zip", ".zip", "raw.zip"})
        if (fs::exists(options.app / (options.name + package))) {
            names.push_back(options.name + package);
            names.push_back(options.name + package + ".txt");
        }
    for (const std::string& name : names)
        if (!CopyInto(options.app / name, target / name, error))
            return std::nullopt;
    size_t copied = 0;
    for (size_t start = 0; start < list->size();) {
        // The last line may lack its newline; end is then the size of the text, and start moves
        // past it and ends the loop.
        const size_t end = std::min(list->find('\n', start), list->size());
        const std::string line = list->substr(start, end - start);
        start = end + 1;
        const size_t bar = line.find('|');
        // Lines without a bar, such as an empty one, name no file.
        if (bar == std::string::npos)
            continue;
        if (!CopyInto(options.app / "files" / line.substr(0, bar), target / line.substr(0, bar), error))
            return std::nullopt;
        if (++copied % 500 == 0)
            progress(std::to_string(copied) + " files copied");
    }
    progress(root + ": " + std::to_string(names.size()) + " package files, " + std::to_string(copied) +
             " files");
    return target;
}

} // namespace shellpack

// What `shellpack bundle` refuses before writing anything (assets that would not import, links
// leaving the tree, names the file system cannot hold) and what it lists as skipped.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/TextAsset.h"
#include "engine/io/AtomicFile.h"
#include "tests/support/EngineTest.h"
#include "tools/shellpack/BundlePacker.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class PackChecksTest : public shelltest::EngineTest {
protected:
    fs::path src = temp.Path() / "src";
    fs::path out = temp.Path() / "out" / "lua";

    // As a void helper it may use ASSERT, but a failure ends just this call and not the test that
    // made it.
    void Put(const std::string& relative, const std::string& content) {
        ASSERT_TRUE(engine::AtomicFile::WriteText(src / relative, content));
    }
    std::optional<shellpack::BundlePackResult> Pack(std::string& error, std::string manifest = "") {
        // The progress callback is null here, which the packer accepts; what these tests look at
        // is the error, the result and the files.
        return shellpack::PackBundles({src, out, std::move(manifest)}, nullptr, error);
    }
    // The output folder may have been created before the refusal, so an empty folder counts as
    // nothing written too.
    bool NothingWritten() const { return !fs::exists(out) || fs::is_empty(out); }
};

TEST_F(PackChecksTest, RefusesAssetsThatWouldNotImportBeforeWritingAnything) {
    struct Case {
        const char* what;
        // An empty sidecar means that none is written. In the pic.png cases with a sidecar the
        // content "x" is no image either, yet the settings error is expected, so settings have to
        // be checked before the image is decoded.
        std::string file, content, sidecar;
        std::string reason;
    } cases[] = {
        {"image that does not decode", "pic.png", "not a png", "", "pic.png' is not an image that decodes"},
        {"model without faces", "plane.obj", "v 0 0 0\n", "", "plane.obj' is not a model that imports: "},
        {"truncated JSON text", "conf.json", R"({"a": [1, 2)", "", "conf.json' is not valid JSON: "},
        {"prefab that is not JSON", "p.prefab", "name: x", "", "p.prefab' is not valid JSON: "},
        {"texture setting of the wrong kind", "pic.png", "x", R"({"filterMode": "Blurry"})",
         "pic.png': its import settings do not apply: "},
        {"setting of another type", "notes.txt", "x", R"({"mipmaps": true})",
         "the import setting \"mipmaps\" does not apply to a TextAsset (it reads none)"},
        {"misspelt texture setting", "pic.png", "x", R"({"filtermode": "Point"})",
         "\"filtermode\" does not apply to a Texture2D (it reads filterMode, wrapMode, readable, format, "
         "mipmaps)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh tree, a bad file or sidecar from an earlier case would still be there
        // and could be reported instead.
        fs::remove_all(src);
        fs::remove_all(out);
        Put("a_good/Main.lua", "return 1"); // packed first, yet must not be written either
        Put("z_bad/" + c.file, c.content);
        if (!c.sidecar.empty())
            Put("z_bad/" + c.file + ".import.json", c.sidecar);
        std::string error;
        EXPECT_FALSE(Pack(error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // With several files in a tree the reason alone would not help, so the message must hold
        // the full path of the offending source file.
        EXPECT_NE(error.find((src / "z_bad" / c.file).string()), std::string::npos)
            << "names the file: " << error;
        EXPECT_TRUE(NothingWritten());
    }
}

TEST_F(PackChecksTest, RefusesLinksLeavingTheTreeAndNamesTooLong) {
    Put("a/Main.lua", "return 1");
    const fs::path outside = temp.Path() / "secret.txt";
    ASSERT_TRUE(engine::AtomicFile::WriteText(outside, "secret"));
    // The link itself lies inside the bundle folder; just its target is outside, so the packer has
    // to resolve links to notice.
    fs::create_symlink(outside, src / "a" / "leak.txt");
    std::string error;
    EXPECT_FALSE(Pack(error));
    EXPECT_NE(
        error.find("leak.txt' is a symbolic link leaving the source tree (to '" + outside.string() + "')"),
        std::string::npos)
        << error;
    // Removed so that the next pack meets the looping link and not this one again.
    fs::remove(src / "a" / "leak.txt");

    // A link to itself can never be resolved: the file system gives up with an error, which must
    // become a refusal and not an uncaught exception.
    fs::create_symlink(src / "a" / "loop", src / "a" / "loop");
    EXPECT_FALSE(Pack(error));
    EXPECT_NE(error.find("loop' is a symbolic link that does not resolve: "), std::string::npos) << error;
    fs::remove(src / "a" / "loop");

    // 5000 characters exceed what common file systems allow for one name (255 bytes on Linux), so
    // the system call fails even in a writable folder.
    const std::string longName(5000, 'n');
    EXPECT_FALSE(shellpack::PackBundles({src / longName, out, ""}, nullptr, error));
    EXPECT_NE(error.find("is not a folder: File name too long"), std::string::npos) << error;
    // As a manifest name it gets through the checks of the source tree and fails when the file is
    // written. By then a.shell3d is on disk, so this late failure leaves bundles without a
    // manifest.
    EXPECT_FALSE(Pack(error, longName));
    EXPECT_NE(error.find("cannot write the manifest"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(out / "a.shell3d")) << "bundles are written before the manifest";
}

TEST_F(PackChecksTest, PacksLinksInsideTheTreeAndListsWhatItSkips) {
    Put("a/Main.lua", "return 1");
    // The hidden folder is reported once as a/.git, and the file inside it gets no entry of its
    // own.
    Put("a/.git/config", "x");
    Put("shared/Util.lua", "return 2");
    Put("README.txt", "not packed");
    fs::create_symlink(src / "shared" / "Util.lua", src / "a" / "Util.lua");
    fs::create_directory_symlink(src / "shared", src / "a" / "linked");
    // Opening a pipe for reading blocks until a writer appears, so a packer that tried to read it
    // would hang the test.
    ASSERT_EQ(mkfifo((src / "a" / "pipe").c_str(), 0600), 0);

    std::string error;
    auto result = Pack(error);
    ASSERT_TRUE(result) << error;
    EXPECT_EQ(result->skipped,
              (Names{"README.txt: files directly in the source folder are not packed", "a/.git: hidden",
                     "a/linked: a linked folder is not followed", "a/pipe: not a regular file"}));
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(out / "a.shell3d");
    ASSERT_NE(bundle, nullptr);
    // The linked file is packed under the link's name with the target's content. Nothing from
    // a/linked appears, although it leads to the same script.
    EXPECT_EQ(bundle->GetAllAssetNames(), (Names{"Main.lua.bytes", "Util.lua.bytes"}));
    EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("Util.lua.bytes")->Text(), "return 2");
}

} // namespace

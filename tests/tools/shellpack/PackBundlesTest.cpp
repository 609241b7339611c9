// `shellpack bundle`: a source tree with scripts, text, sidecars and deps.json packed into bundles
// and a manifest, loaded back through the engine; source trees it must refuse; the command line.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetImporter.h"
#include "engine/bundle/TextAsset.h"
#include "engine/io/AtomicFile.h"
#include "engine/render/Mesh.h"
#include "tests/support/EngineTest.h"
#include "tools/shellpack/BundlePacker.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

using namespace engine;
using Names = std::vector<std::string>;

namespace {

// Records the import settings it is given as the asset's text, so tests can see what reached it.
class SettingsProbeImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return TextAsset::StaticType(); }
    // The context's settings come back as JSON text in the asset, and the unused string is the
    // error output, since this importer cannot fail. A test can therefore parse the loaded text
    // and compare it with the sidecar.
    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string&) override {
        return std::make_unique<TextAsset>(context.settings.dump());
    }
};
// Registered during static initialisation, before a test can run, so that a sidecar in the sample
// tree can name "SettingsProbe" as its type.
const AssetImporterRegistration s_probe("SettingsProbe", std::make_unique<SettingsProbeImporter>());

// The length is passed explicitly because the fifth byte is a NUL: built from the bare literal,
// the string would stop after 4 of its 8 bytes. The NUL and the non-text bytes show whether
// packing keeps binary content intact.
const std::string kBinary("\x89PNG\x00\x01\x02\xff", 8);

class PackBundlesTest : public shelltest::EngineTest {
protected:
    std::filesystem::path src = temp.Path() / "src";
    std::filesystem::path out = temp.Path() / "out" / "mainapp";

    // No folder is created first, so the tests rely on WriteText making the missing parents. A
    // failed ASSERT returns from this helper alone; the calling test carries on.
    void Put(const std::string& relative, const std::string& content) {
        ASSERT_TRUE(AtomicFile::WriteText(src / relative, content));
    }
    std::optional<shellpack::BundlePackResult> Pack(std::string& error,
                                                    std::vector<std::string>* lines = nullptr) {
        return shellpack::PackBundles(
            {src, out, ""},
            [&](const std::string& line) {
                // Tests that do not look at the progress pass no vector, and the packer's lines
                // are then dropped.
                if (lines)
                    lines->push_back(line);
            },
            error);
    }
    // Three bundle folders whose dependencies form a small diamond: game needs UI and lua_comm,
    // and UI needs lua_comm as well. The counts and name lists in the tests below depend on
    // exactly these files.
    void MakeSampleTree() {
        Put("lua_comm/Main.lua", "require 'Comm/Util'\n");
        Put("lua_comm/Sub/Util.lua", "return {}\n");
        // Hidden files are left out, which is why lua_comm reports 2 assets although it has three
        // files.
        Put("lua_comm/.hidden.lua", "ignored");
        Put("UI/下载.txt", "下载完成\n");
        // The dependency list is read by the packer and does not become an asset of the bundle.
        Put("UI/deps.json", R"(["lua_comm"])");
        Put("UI/icon.bin", kBinary);
        // The extension .bin says nothing about the asset type, so the sidecar must supply it; its
        // "name" also replaces the file name inside the bundle.
        Put("UI/icon.bin.import.json", R"({"type": "TextAsset", "name": "Icon.bytes"})");
        Put("UI/level.dat", "level");
        Put("UI/level.dat.import.json", R"({"type": "SettingsProbe", "mipmaps": false, "size": 64})");
        // The two entries are written differently on purpose: a folder name in its own case and a
        // full bundle name both have to resolve. UI comes first so that the test can tell listed
        // order from alphabetical order.
        Put("game/deps.json", R"(["UI", "lua_comm.shell3d"])");
        Put("game/config.json", R"({"speed": 2})");
        Put("stray.txt", "files directly in the source folder are ignored");
    }
};

TEST_F(PackBundlesTest, PackedTreeLoadsBackWithItsManifest) {
    MakeSampleTree();
    std::string error;
    std::vector<std::string> lines;
    auto result = Pack(error, &lines);
    ASSERT_TRUE(result) << error;
    // A bundle is named after its folder, in lower case and with .shell3d added, so UI becomes
    // ui.shell3d. The list is sorted by that final name.
    EXPECT_EQ(result->bundles, (Names{"game.shell3d", "lua_comm.shell3d", "ui.shell3d"}));
    EXPECT_EQ(result->manifest, out / "mainapp");
    // The counts leave out deps.json, sidecars and hidden files. For ui that leaves 下载.txt,
    // icon.bin and level.dat, hence 3; for game just config.json, hence 1.
    EXPECT_EQ(lines, (Names{"[1/3] game.shell3d: 1 assets", "[2/3] lua_comm.shell3d: 2 assets",
                            "[3/3] ui.shell3d: 3 assets", "manifest mainapp: 3 bundles"}));

    AssetBundle* scripts = AssetBundle::LoadFromFile(out / "lua_comm.shell3d");
    ASSERT_NE(scripts, nullptr);
    // The bundle's own name carries the last component of the output folder, "mainapp", as a
    // prefix; the file name on disk does not.
    EXPECT_EQ(scripts->Name(), "mainapp/lua_comm.shell3d");
    // Scripts gain .bytes after their .lua ending, and the path below the bundle folder stays part
    // of the asset name.
    EXPECT_EQ(scripts->GetAllAssetNames(), (Names{"Main.lua.bytes", "Sub/Util.lua.bytes"}));
    EXPECT_EQ(scripts->LoadAsset<TextAsset>("Main.lua.bytes")->Text(), "require 'Comm/Util'\n");
    // Loading by the bare file name also works for an asset in a subfolder: this finds
    // Sub/Util.lua.bytes.
    EXPECT_EQ(scripts->LoadAsset<TextAsset>("Util.lua.bytes")->Text(), "return {}\n");

    AssetBundle* ui = AssetBundle::LoadFromFile(out / "ui.shell3d");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetAllAssetNames(), (Names{"Icon.bytes", "level.dat", "下载.txt"}));
    EXPECT_EQ(ui->LoadAsset<TextAsset>("下载.txt")->Text(), "下载完成\n");
    auto icon = ui->LoadAsset<TextAsset>("Icon.bytes")->Bytes();
    EXPECT_EQ(std::string(icon.begin(), icon.end()), kBinary);
    // The sidecar's other members are the import settings.
    EXPECT_EQ(nlohmann::json::parse(ui->LoadAsset<TextAsset>("level.dat")->Text()),
              nlohmann::json::parse(R"({"mipmaps": false, "size": 64})"));

    AssetBundle* manifestBundle = AssetBundle::LoadFromFile(result->manifest);
    ASSERT_NE(manifestBundle, nullptr);
    EXPECT_EQ(manifestBundle->Name(), "mainapp/mainapp");
    auto* manifest = manifestBundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kAssetName);
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->GetAllAssetBundles(), (Names{"game.shell3d", "lua_comm.shell3d", "ui.shell3d"}));
    // Direct dependencies keep the order of deps.json, so ui stands before lua_comm here although
    // it sorts after it.
    EXPECT_EQ(manifest->GetDirectDependencies("game.shell3d"), (Names{"ui.shell3d", "lua_comm.shell3d"}));
    // lua_comm is reached twice, directly and through ui, but must be listed once.
    EXPECT_EQ(manifest->GetAllDependencies("game.shell3d"), (Names{"ui.shell3d", "lua_comm.shell3d"}));
    EXPECT_EQ(manifest->GetAllDependencies("ui.shell3d"), (Names{"lua_comm.shell3d"}));
    EXPECT_TRUE(manifest->GetAllDependencies("lua_comm.shell3d").empty());
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(PackBundlesTest, RepackingUnchangedSourcesGivesTheSameFiles) {
    MakeSampleTree();
    std::string error;
    ASSERT_TRUE(Pack(error)) << error;
    // The bytes have to be read before the second pack, which writes to the same path.
    auto first = AtomicFile::ReadBytes(out / "ui.shell3d");
    ASSERT_TRUE(Pack(error)) << error;
    EXPECT_EQ(AtomicFile::ReadBytes(out / "ui.shell3d"), first);
}

TEST_F(PackBundlesTest, ModelsPackAsMeshes) {
    // One triangle whose corners pair three positions with three texture coordinates. The pairs
    // 1/1, 2/2 and 3/3 are all different, so the mesh gets 3 vertices with one UV each.
    Put("models/plane.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
    std::string error;
    ASSERT_TRUE(Pack(error)) << error;
    AssetBundle* models = AssetBundle::LoadFromFile(out / "models.shell3d");
    ASSERT_NE(models, nullptr);
    auto* mesh = models->LoadAsset<Mesh>("plane.obj");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 3);
    EXPECT_EQ(mesh->Uv().size(), 3u);
}

TEST_F(PackBundlesTest, RefusesBadSourceTrees) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        // A part of the expected message. Several start in the middle of a quoted path, because
        // the part before it is the temporary folder and changes from run to run.
        std::string reason;
    };
    // Names are compared after lower-casing: in "self dependency" the entry "A" becomes a.shell3d,
    // the bundle that lists it. The case with ui and UI needs a file system that tells the two
    // folders apart.
    std::vector<Case> cases = {
        {"unknown dependency",
         {{"a/x.txt", "x"}, {"a/deps.json", R"(["b"])"}},
         "the bundle 'a.shell3d' depends on 'b.shell3d', which is not in the source tree"},
        {"cycle",
         {{"a/deps.json", R"(["b"])"}, {"b/deps.json", R"(["c"])"}, {"c/deps.json", R"(["a"])"}},
         "the bundle dependencies form a cycle: a.shell3d -> b.shell3d -> c.shell3d -> a.shell3d"},
        {"self dependency",
         {{"a/deps.json", R"(["A"])"}},
         "the bundle dependencies form a cycle: a.shell3d -> a.shell3d"},
        {"deps not a list",
         {{"a/deps.json", R"({"b": 1})"}},
         "deps.json' is not a JSON array of bundle names"},
        {"unknown extension",
         {{"a/model.fbx", "x"}},
         "model.fbx' has no asset type: add {\"type\": \"...\"} in its .import.json sidecar"},
        {"orphan sidecar",
         {{"a/x.txt", "x"}, {"a/gone.png.import.json", "{}"}},
         "gone.png.import.json' is the sidecar of a file that does not exist"},
        {"sidecar not an object",
         {{"a/x.txt", "x"}, {"a/x.txt.import.json", "[]"}},
         "x.txt.import.json' is not a JSON object"},
        {"sidecar type not a string",
         {{"a/x.txt", "x"}, {"a/x.txt.import.json", R"({"type": 3})"}},
         "\"type\" in '"},
        {"unsafe sidecar name",
         {{"a/x.txt", "x"}, {"a/x.txt.import.json", R"({"name": "../x"})"}},
         "the asset name '../x' is not a safe relative path"},
        {"same name twice",
         {{"a/x.txt", "x"}, {"a/y.txt", "y"}, {"a/y.txt.import.json", R"({"name": "x.txt"})"}},
         "the asset 'x.txt' is added twice"},
        {"folders differing in case",
         {{"ui/x.txt", "x"}, {"UI/y.txt", "y"}},
         "both make the bundle 'ui.shell3d'"},
        {"no bundles", {{"loose.txt", "x"}}, "holds no bundle folders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are cleared so that files of the previous case cannot cause this one's
        // error, and a manifest found below can only come from this pack.
        std::filesystem::remove_all(src);
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(src);
        for (auto& [path, content] : c.files)
            Put(path, content);
        std::string error;
        EXPECT_FALSE(Pack(error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(out / "mainapp")) << "no manifest for a refused tree";
    }
}

// Runs the shellpack program; returns its exit code and fills stderr.
int RunShellpack(const std::string& args, const std::filesystem::path& errFile, std::string& err) {
    // The line goes through sh without quoting, so the paths in args must not contain spaces or
    // shell characters. Standard error goes to errFile because std::system gives back nothing but
    // a status.
    int status =
        std::system((std::string(SHELLPACK_PROGRAM) + " " + args + " 2>" + errFile.string()).c_str());
    err = AtomicFile::ReadText(errFile).value_or("");
    // std::system returns a wait status, not the exit code itself; -1 stands for a program that
    // did not exit normally, such as one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PackBundlesTest, CommandLine) {
    MakeSampleTree();
    std::filesystem::path errFile = temp.Path() / "stderr.txt";
    std::string err;
    // Exit code 2 means a wrong command line, here a missing OUT_DIR; 1, checked further down,
    // means the pack itself was refused.
    EXPECT_EQ(RunShellpack("bundle " + src.string(), errFile, err), 2);
    EXPECT_NE(err.find("usage: shellpack bundle SRC_DIR OUT_DIR [--manifest NAME]"), std::string::npos)
        << err;
    EXPECT_EQ(RunShellpack("frobnicate", errFile, err), 2);

    // With --manifest the file keeps the case it was given, while the name inside the bundle is
    // lower-cased and has no folder prefix.
    EXPECT_EQ(RunShellpack("bundle " + src.string() + " " + out.string() + " --manifest StreamingAssets",
                           errFile, err),
              0)
        << err;
    EXPECT_NE(err.find("shellpack: [3/3] ui.shell3d: 3 assets\n"), std::string::npos) << err;
    AssetBundle* manifest = AssetBundle::LoadFromFile(out / "StreamingAssets");
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->Name(), "streamingassets");

    // One bad folder added to the tree that has just packed is enough to make the whole run fail.
    Put("bad/deps.json", R"(["nowhere"])");
    EXPECT_EQ(RunShellpack("bundle " + src.string() + " " + out.string(), errFile, err), 1);
    EXPECT_NE(err.find("shellpack: error: the bundle 'bad.shell3d' depends on 'nowhere.shell3d'"),
              std::string::npos)
        << err;
}

} // namespace

// The dev resource server never serves anything outside its folder: parent segments (plain or
// percent-encoded), absolute paths and symbolic links that lead out are refused, over the wire too.
#include "tools/shellcdn/ServedPath.h"

#include "RawHttp.h"
#include "tests/support/DevCdn.h"

#include <gtest/gtest.h>

namespace cdntest {
namespace {

using shellcdn::PathVerdict;

// A served folder "root" with a sibling "outside" holding a secret, and links of both kinds.
class ServedPathTest : public ::testing::Test {
protected:
    ServedPathTest() {
        std::filesystem::create_directories(m_base.Root() / "root/sub");
        std::filesystem::create_directories(m_base.Root() / "outside");
        m_base.WriteFile("root/sub/file.txt", "inside");
        m_base.WriteFile("outside/secret.txt", "secret");
        std::filesystem::create_directory_symlink(m_base.Root() / "outside", m_base.Root() / "root/escape");
        std::filesystem::create_symlink(m_base.Root() / "outside/secret.txt",
                                        m_base.Root() / "root/secret-link");
        std::filesystem::create_directory_symlink("sub", m_base.Root() / "root/alias");
        m_root = std::filesystem::canonical(m_base.Root() / "root");
    }

    shelltest::DevCdn m_base; // only for its temporary folder
    std::filesystem::path m_root;
};

TEST_F(ServedPathTest, ResolvesOnlyFilesInsideTheFolder) {
    const struct {
        const char* path;
        PathVerdict verdict;
    } cases[] = {
        {"/sub/file.txt", PathVerdict::File},
        {"/alias/file.txt", PathVerdict::File}, // a link that stays inside is fine
        {"/sub/./file.txt", PathVerdict::File},
        {"/sub/missing.txt", PathVerdict::NotFound},
        {"/sub", PathVerdict::NotFound},
        {"/", PathVerdict::NotFound},
        {"/../outside/secret.txt", PathVerdict::Forbidden},
        {"/sub/../../outside/secret.txt", PathVerdict::Forbidden},
        {"/sub/..", PathVerdict::Forbidden},
        {"//etc/passwd", PathVerdict::Forbidden},
        {"/escape/secret.txt", PathVerdict::Forbidden},
        {"/secret-link", PathVerdict::Forbidden},
        {"/sub\\..\\..\\outside", PathVerdict::Forbidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto served = shellcdn::ResolveServedPath(m_root, c.path);
        EXPECT_EQ(served.verdict, c.verdict);
        if (c.verdict == PathVerdict::File) {
            EXPECT_EQ(served.file, std::filesystem::canonical(m_root / "sub/file.txt"));
        }
    }
}

TEST_F(ServedPathTest, RefusesEscapesOverTheWire) {
    shelltest::DevCdn cdn(m_root);
    const struct {
        std::string target;
        int status;
    } cases[] = {
        {"/sub/file.txt", 200},
        {"/../outside/secret.txt", 403},
        {"/%2e%2e/outside/secret.txt", 403},
        {"/sub/%2E%2E/%2E%2E/outside/secret.txt", 403},
        {"/escape/secret.txt", 403},
        {"/secret-link", 403},
        {"/" + m_base.Root().string() + "/outside/secret.txt", 403}, // "//tmp/..."
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const RawAnswer answer = RawGet(cdn.Port(), c.target);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body.find("secret"), std::string::npos);
    }
    EXPECT_EQ(RawGet(cdn.Port(), "/sub/file.txt").body, "inside");
}

} // namespace
} // namespace cdntest

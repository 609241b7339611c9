// Web requests for local files: file:// URLs and plain paths, missing files and folders, URLs that
// cannot be fetched, and large files read over several frames.
#include "NetTest.h"
#include "engine/net/Url.h"

namespace nettest {
namespace {

using engine::UrlKind;
using engine::WebRequest;
using engine::WebRequestResult;

// Percent escapes are decoded in file URLs only: "a%20b%2Fc.zip" becomes "a b/c.zip", a lone "%"
// stays as it is, and the plain path "/data/x%20y" is kept letter for letter. A file URL may name
// no host or localhost; other hosts are unsupported.
TEST(Url, ClassifiesAndDecodesLocalUrls) {
    const struct {
        const char* url;
        UrlKind kind;
        const char* path; // nullptr: no local path
    } cases[] = {
        {"http://a/b", UrlKind::Http, nullptr},
        {"HTTPS://a/b", UrlKind::Https, nullptr},
        {"file:///data/a b.zip", UrlKind::File, "/data/a b.zip"},
        {"file:///data/a%20b%2Fc.zip", UrlKind::File, "/data/a b/c.zip"},
        {"file:///data/100%", UrlKind::File, "/data/100%"},
        {"FILE://localhost/data/x", UrlKind::File, "/data/x"},
        {"file:/data/x", UrlKind::File, "/data/x"},
        {"file:////data/x", UrlKind::File, "//data/x"},
        {"file://otherhost/data/x", UrlKind::Unsupported, nullptr},
        {"file://localhost", UrlKind::Unsupported, nullptr},
        {"/data/x%20y", UrlKind::LocalPath, "/data/x%20y"},
        {"relative/dir/x", UrlKind::LocalPath, "relative/dir/x"},
        {"jar:file:///app.apk!/assets/x", UrlKind::Unsupported, nullptr},
        {"ftp://a/b", UrlKind::Unsupported, nullptr},
        {"", UrlKind::Unsupported, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(engine::ClassifyUrl(c.url), c.kind);
        const auto path = engine::LocalPathOfUrl(c.url);
        // A null path in the table means that no local path may come back. The ASSERT guards the
        // dereference after it.
        if (c.path) {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(path->string(), c.path);
        } else {
            EXPECT_FALSE(path.has_value());
        }
    }
}

TEST_F(WebRequestTest, ReadsLocalFilesByUrlAndByPath) {
    const std::string content = RandomBytes(70000, 11);
    const std::string file = cdn.WriteFile("dir with space/pack 1.zip", content).string();
    // Only spaces are escaped, so this spelling differs from the raw one just where the folder and
    // file names contain a space.
    std::string encoded;
    for (char c : file)
        encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    for (const std::string& url : {"file://" + file, "file://" + encoded, "file://localhost" + file, file}) {
        SCOPED_TRACE(url);
        auto request = Fetch(url);
        EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
        // A local read that succeeds reports 200 like an HTTP answer, so callers can check both
        // kinds in the same way; a failed one reports 0, as the next test shows.
        EXPECT_EQ(request->ResponseCode(), 200);
        EXPECT_EQ(BodyOf(*request), content);
        EXPECT_FLOAT_EQ(request->DownloadProgress(), 1.0f);
    }
    EXPECT_TRUE(cdn.Log().empty()); // none of it went over the network
}

TEST_F(WebRequestTest, MissingLocalFilesAndFoldersAreClearErrors) {
    const std::string missing = (cdn.Root() / "nothing.zip").string();
    const std::string folder = cdn.Root().string();
    for (const std::string& url : {"file://" + missing, missing, folder}) {
        SCOPED_TRACE(url);
        auto request = Fetch(url);
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->ResponseCode(), 0);
        // rfind with position 0 matches only at the start, so this is a prefix check.
        EXPECT_EQ(request->Error().rfind("Failed to read file '", 0), 0u) << request->Error();
        EXPECT_NE(request->Error().find(url == folder ? folder : missing), std::string::npos);
    }
}

TEST_F(WebRequestTest, UnfetchableUrlsFailAtOnce) {
    for (const char* url : {"ftp://127.0.0.1/x", "jar:file:///app.apk!/assets/x", "file://elsewhere/x", ""}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        request->SendWebRequest(system);
        // There is no Poll before this check, so the request must already have ended inside
        // SendWebRequest, and it must not be left among the active ones.
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->Error().rfind("Unsupported URL", 0), 0u) << request->Error();
        EXPECT_EQ(system.ActiveCount(), 0u);
    }
}

TEST_F(WebRequestTest, LargeLocalFilesAreReadOverSeveralFrames) {
    // 9437189 bytes are more than one poll reads, and the odd size is no multiple of an even chunk
    // size, so the last piece is a short one.
    const std::string content = RandomBytes(9 * 1024 * 1024 + 5, 12);
    const std::string file = cdn.WriteFile("big.bin", content).string();
    auto request = WebRequest::Get(file);
    request->SendWebRequest(system);
    EXPECT_FALSE(request->IsDone()); // nothing is read inside SendWebRequest
    system.Poll();
    // After exactly one poll the request must be partly through: some bytes read, but not all of
    // them.
    EXPECT_FALSE(request->IsDone());
    EXPECT_GT(request->DownloadedBytes(), 0u);
    EXPECT_LT(request->DownloadedBytes(), content.size());
    ASSERT_TRUE(PollUntilDone(system, *request));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both 9 MB strings.
    EXPECT_TRUE(BodyOf(*request) == content);
}

} // namespace
} // namespace nettest

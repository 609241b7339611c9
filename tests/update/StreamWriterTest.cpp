// The body writer thread: every byte reaches the file once and in order with its MD5, past the
// queue's limit too (Append then waits), and a failed write stops it and is reported.
#include "update/StreamWriter.h"

#include "tests/support/EngineTest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace {

using shell::StreamWriter;

TEST(StreamWriterTest, EveryByteIsWrittenOnceInOrderAndHashed) {
    shelltest::TempDir temp;
    const auto path = temp.Path() / "body.bin";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::mt19937 random(7);
    std::vector<uint8_t> content(3 * StreamWriter::kMaxQueued + 12345);
    for (uint8_t& byte : content)
        byte = static_cast<uint8_t>(random());
    shell::Md5Stream expected;
    expected.Update(content.data(), content.size());
    {
        StreamWriter writer(file);
        for (size_t at = 0; at < content.size(); at += 65536) {
            const size_t length = std::min<size_t>(65536, content.size() - at);
            ASSERT_TRUE(writer.Append(content.data() + at, length));
            if (at == 2 * StreamWriter::kMaxQueued) { // the digest so far waits for the hashing thread
                shell::Md5Stream prefix;
                prefix.Update(content.data(), at + length);
                EXPECT_EQ(writer.Md5(), prefix.HexDigest());
            }
        }
        EXPECT_EQ(writer.Md5(), expected.HexDigest());
        EXPECT_TRUE(writer.Finish());
        EXPECT_EQ(writer.Md5(), expected.HexDigest());
    }
    std::fclose(file);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(written == content);
}

TEST(StreamWriterTest, AFailedWriteIsReportedAndStopsTheWriter) {
    std::FILE* full = std::fopen("/dev/full", "wb"); // every write fails with ENOSPC
    ASSERT_NE(full, nullptr);
    const std::vector<uint8_t> chunk(65536, 1);
    {
        StreamWriter writer(full);
        bool refused = false;
        for (int i = 0; i < 1000 && !refused; ++i)
            refused = !writer.Append(chunk.data(), chunk.size());
        EXPECT_TRUE(refused);
        EXPECT_FALSE(writer.Finish());
    }
    {
        StreamWriter abandoned(full); // destroyed with chunks queued: joins without a report
        abandoned.Append(chunk.data(), chunk.size());
    }
    std::fclose(full);
}

TEST(StreamWriterTest, AFailureOnlyTheLastFlushMeetsIsReportedByFinish) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IOFBF, 1 << 16); // the small body stays in the buffer until the flush
    const std::vector<uint8_t> tail(100, 2);
    {
        StreamWriter writer(full);
        EXPECT_TRUE(writer.Append(tail.data(), tail.size()));
        EXPECT_FALSE(writer.Finish());
    }
    std::fclose(full);
}

} // namespace

// The log: listeners from any thread with level and stack text, the unhandled-exception
// notification, the file sink and the sink level.
#include "engine/log/Log.h"

#include "tests/support/EngineTest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace engine;

namespace {

// Sends messages through the static log and checks what reaches message listeners,
// unhandled-exception listeners and the file sink. Listeners are added under an integer id and
// removed with it. Listeners and sink settings belong to the whole process, so tests remove what
// they add and put the level and stderr output back. Output to the file is filtered by the sink
// level, and the file is closed before it is read.
TEST(LogTest, ListenersReceiveEveryLevelFromAnyThread) {
    shelltest::LogCapture capture;
    std::thread worker([] {
        Log::Info("info");
        Log::Warning("warn");
        Log::Error("err");
        Log::Assert(true, "not logged");
        Log::Assert(false, "assert");
        Log::Exception("boom", "  at Somewhere");
    });
    // Joining first ensures that all the calls have returned before the lines are read.
    worker.join();
    // Six calls give five lines, because an assertion that holds logs nothing.
    ASSERT_EQ(capture.Lines().size(), 5u);
    LogType expected[] = {LogType::Log, LogType::Warning, LogType::Error, LogType::Assert,
                          LogType::Exception};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(capture.Lines()[i].type, expected[i]) << i;
    EXPECT_EQ(capture.Lines()[4].stackTrace, "  at Somewhere");
}

TEST(LogTest, ExceptionsReachTheUnhandledExceptionListenersOnly) {
    std::vector<std::string> seen;
    int id = Log::AddUnhandledExceptionListener(
        [&](const std::string& m, const std::string&) { seen.push_back(m); });
    Log::Error("an error is not an exception");
    // For an exception object the second argument goes in front of its text, giving "Loader: bad".
    Log::Exception(std::runtime_error("bad"), "Loader");
    Log::RemoveUnhandledExceptionListener(id);
    Log::Exception("after removal");
    EXPECT_EQ(seen, std::vector<std::string>{"Loader: bad"});
}

TEST(LogTest, ListenerMayRemoveItselfAndAThrowingListenerDoesNotStopOthers) {
    // The id is declared first and captured by reference, because the listener needs the value
    // that AddListener returns only after the lambda has been made.
    int calls = 0, id = 0;
    id = Log::AddListener([&](const std::string&, const std::string&, LogType) {
        ++calls;
        // Removal happens while the log is calling its listeners, so the walk over them must
        // survive a change to the list.
        Log::RemoveListener(id);
    });
    // Throws an int, so catching only std::exception would not contain it. It is added before the
    // capture, which must still receive both messages.
    int thrower = Log::AddListener([](const std::string&, const std::string&, LogType) { throw 1; });
    shelltest::LogCapture capture;
    Log::Info("one");
    Log::Info("two");
    Log::RemoveListener(thrower);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST(LogTest, FileSinkAppendsLinesAtOrAboveTheSinkLevel) {
    shelltest::TempDir dir;
    std::string path = dir / "shell.log";
    ASSERT_TRUE(Log::OpenFile(path));
    Log::SetStderr(false);
    Log::SetSinkLevel(LogType::Warning);
    Log::Info("quiet");
    Log::Warning("loud");
    Log::Exception("crash", "  at Frame");
    Log::SetSinkLevel(LogType::Log);
    Log::SetStderr(true);
    Log::CloseFile();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The info line is below the sink level and missing; the stack text follows its message on a
    // line of its own.
    EXPECT_EQ(text.str(), "[Warning] loud\n[Exception] crash\n  at Frame\n");
    // OpenFile does not create missing folders; it reports failure.
    EXPECT_FALSE(Log::OpenFile(dir / "missing-folder/x.log"));
}

} // namespace

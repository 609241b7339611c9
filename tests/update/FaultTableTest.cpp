// Every request kind of the update subsystem (probe, file list, meta file, package, single file)
// against every fault of the dev resource server: the outcome the flow reports, and that nothing
// half-fetched is ever counted current (the installed list and files stay as they were, no package or
// side file is left where it would be taken for a whole one).
#include "tests/update/UpdateFlowTest.h"
#include "update/StallGuard.h"

#include <filesystem>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

enum class Fault {
    NotFound,
    ServerError,
    Stall,
    Reset,
    Truncated,
    NoLength,
    LongLength,
    ShortLength,
    Redirect
};

const char* Name(Fault fault) {
    switch (fault) {
    case Fault::NotFound:
        return "404";
    case Fault::ServerError:
        return "500";
    case Fault::Stall:
        return "stall";
    case Fault::Reset:
        return "reset";
    case Fault::Truncated:
        return "truncated";
    case Fault::NoLength:
        return "no length";
    case Fault::LongLength:
        return "length too long";
    case Fault::ShortLength:
        return "length too short";
    case Fault::Redirect:
        return "redirect";
    }
    return "?";
}

constexpr Fault kAll[] = {Fault::NotFound,   Fault::ServerError, Fault::Stall,
                          Fault::Reset,      Fault::Truncated,   Fault::NoLength,
                          Fault::LongLength, Fault::ShortLength, Fault::Redirect};

const Files kOld = {{"game1/a.bin", "old a"}, {"game1/b.bin", std::string(20000, 'b')}};
const Files kNew = {{"game1/a.bin", std::string(30000, 'n')}, {"game1/b.bin", std::string(20000, 'b')}};

class FaultTableTest : public UpdateFlowTest {
protected:
    FaultTableTest() { shell::StallGuard::SetStallSeconds(1.0); }

    // A rule for the path with the fault (after `spared` requests served as they are); a redirect goes
    // to a copy of the file.
    void Inject(const fs::path& folder, const std::string& file, Fault fault, int spared = 0) {
        cdn.ClearRules();
        const std::string path = fs::relative(folder / file, cdn.Root()).generic_string();
        if (spared > 0) {
            shellcdn::Rule serve = RuleFor(path);
            serve.times = spared;
            cdn.AddRule(serve);
        }
        shellcdn::Rule rule = RuleFor(path);
        const auto size = fs::file_size(folder / file);
        switch (fault) {
        case Fault::NotFound:
            rule.status = 404;
            break;
        case Fault::ServerError:
            rule.status = 500;
            break;
        case Fault::Stall:
            rule.stallAfterBytes = size / 2;
            break;
        case Fault::Reset:
            rule.reset = true;
            break;
        case Fault::Truncated:
            rule.truncateAfterBytes = size / 2;
            break;
        case Fault::NoLength:
            rule.noLength = true;
            break;
        case Fault::LongLength:
            rule.contentLength = size + 100;
            break;
        // Cut inside a line: a list cut exactly after a line would read as a shorter list (HTTP
        // cannot tell), which the next update repairs.
        case Fault::ShortLength:
            rule.contentLength = size / 2 - 3;
            break;
        case Fault::Redirect:
            fs::copy_file(folder / file, cdn.Root() / "moved.bin", fs::copy_options::overwrite_existing);
            rule.redirectTo = "moved.bin";
            break;
        }
        cdn.AddRule(rule);
    }

    // An update of the installed app to kNew with the fault on one request; returns whether it
    // completed, and checks that a failure left the installation as it was.
    bool Update(const std::string& file, Fault fault) {
        fs::remove_all(DataFolder());
        Install("game1", kOld);
        const fs::path folder = Publish("game1", 3, kNew);
        Inject(folder, file, fault);
        outcomes.clear();
        updater->UpdateGame("game1", 3);
        EXPECT_TRUE(RunToOutcome(40));
        RunFor(0.1);
        const bool completed = outcomes == std::vector<std::string>{"complete:game1"};
        if (!completed) {
            EXPECT_EQ(ReadFile(DataFolder() / "game1.txt"), ListOf(kOld));
            EXPECT_EQ(ReadFile(DataFolder() / "game1/a.bin"), "old a");
        } else {
            EXPECT_EQ(ReadFile(DataFolder() / "game1.txt"), ListOf(kNew));
            EXPECT_EQ(ReadFile(DataFolder() / "game1/a.bin"), kNew.at("game1/a.bin"));
        }
        EXPECT_FALSE(fs::exists(DataFolder() / "game1/a.bin_") && !completed &&
                     ReadFile(DataFolder() / "game1/a.bin_") != kNew.at("game1/a.bin"))
            << "a side file left behind is whole or absent";
        return completed;
    }

    // An installation of kNew with the fault on one request; returns whether it completed.
    bool Installation(const std::string& file, Fault fault, int spared = 0) {
        fs::remove_all(DataFolder());
        fs::create_directories(DataFolder());
        const fs::path folder = Publish("game1", 3, kNew);
        Inject(folder, file, fault, spared);
        outcomes.clear();
        updater->DownloadSonApp("game1", 3);
        EXPECT_TRUE(RunToOutcome(40));
        RunFor(0.1);
        const bool completed = outcomes == std::vector<std::string>{"complete:game1"};
        EXPECT_EQ(updater->IsAppIsInstalled("game1"), completed);
        if (completed)
            EXPECT_EQ(ReadFile(DataFolder() / "game1/a.bin"), kNew.at("game1/a.bin"));
        else
            EXPECT_FALSE(fs::exists(DataFolder() / "game1.txt"));
        EXPECT_FALSE(fs::exists(DataFolder() / "game1.zip") && !completed) << "no half package stays";
        return completed;
    }
};

TEST_F(FaultTableTest, SingleFiles) {
    for (Fault fault : kAll) {
        SCOPED_TRACE(Name(fault));
        const bool expected = fault == Fault::NoLength || fault == Fault::Redirect;
        EXPECT_EQ(Update("game1/a.bin", fault), expected);
    }
}

TEST_F(FaultTableTest, FileLists) {
    for (Fault fault : kAll) {
        SCOPED_TRACE(Name(fault));
        const bool expected = fault == Fault::NoLength || fault == Fault::Redirect;
        EXPECT_EQ(Update("game1.txt", fault), expected);
    }
}

TEST_F(FaultTableTest, Packages) {
    for (Fault fault : kAll) {
        SCOPED_TRACE(Name(fault));
        const bool expected = fault == Fault::NoLength || fault == Fault::Redirect;
        EXPECT_EQ(Installation("game1.zip", fault), expected);
    }
}

TEST_F(FaultTableTest, MetaFilesOnlyCostTheShortcut) {
    for (Fault fault : kAll) {
        SCOPED_TRACE(Name(fault));
        // The first request of the meta file is the version check's probe; the fault hits the second.
        EXPECT_TRUE(Installation("game1.zip.txt", fault, 1));
    }
}

TEST_F(FaultTableTest, ProbesPassOnlyWithA200) {
    for (Fault fault : kAll) {
        if (fault == Fault::Stall)
            continue; // ProbesStallingPastTheirLimitFailTheCheck
        SCOPED_TRACE(Name(fault));
        const bool passes =
            fault == Fault::NoLength || fault == Fault::Redirect || fault == Fault::ShortLength;
        EXPECT_EQ(Installation("game1.zip.txt", fault), passes);
    }
}

TEST_F(FaultTableTest, ProbesStallingPastTheirLimitFailTheCheck) {
    EXPECT_FALSE(Installation("game1.zip.txt", Fault::Stall));
    EXPECT_EQ(log.Count(engine::LogType::Log, "CheckURL:"), 3);
}

} // namespace
} // namespace shelltest

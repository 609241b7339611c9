// shellcdn DIR [--port P] [--rules FILE]: serves a CDN tree on 127.0.0.1 for tests and rehearsals,
// with the fault rules of FILE, and prints each answered request. Runs until SIGINT or SIGTERM.
#include "tools/shellcdn/CdnServer.h"
#include "tools/shellcdn/RulesFile.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: shellcdn DIR [--port P] [--rules FILE]\n");
    return 2;
}

bool ParsePort(const char* text, uint16_t& port) {
    const char* end = text + std::strlen(text);
    unsigned value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder, rulesFile;
    uint16_t port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--port" && i + 1 < argc) {
            if (!ParsePort(argv[++i], port)) {
                std::fprintf(stderr, "shellcdn: invalid port '%s'\n", argv[i]);
                return 2;
            }
        } else if (argument == "--rules" && i + 1 < argc) {
            rulesFile = argv[++i];
        } else if (folder.empty() && !argument.starts_with("--")) {
            folder = argument;
        } else {
            return Usage();
        }
    }
    if (folder.empty())
        return Usage();

    shellcdn::CdnServer server(folder);
    if (!rulesFile.empty()) {
        std::vector<shellcdn::Rule> rules;
        std::string error;
        if (!shellcdn::LoadRulesFile(rulesFile, rules, error)) {
            std::fprintf(stderr, "shellcdn: %s\n", error.c_str());
            return 1;
        }
        for (shellcdn::Rule& rule : rules)
            server.AddRule(std::move(rule));
    }
    server.SetLogListener([](const shellcdn::LogEntry& entry) {
        std::printf("GET %s%s%s -> %d (%llu bytes)\n", entry.path.c_str(), entry.query.empty() ? "" : "?",
                    entry.query.c_str(), entry.status, static_cast<unsigned long long>(entry.bytesSent));
        std::fflush(stdout);
    });

    // Block the stop signals before the server's threads start, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    if (!server.Start(port, error)) {
        std::fprintf(stderr, "shellcdn: %s\n", error.c_str());
        return 1;
    }
    std::printf("shellcdn: serving %s at %s\n", folder.c_str(), server.BaseUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}

// shellcdn DIR [--port P] [--rules FILE]: serves a CDN tree on 127.0.0.1 for tests and rehearsals,
// with the fault rules of FILE, and prints each answered request. Runs until SIGINT or SIGTERM.
// Exit codes: 0 stopped by a signal, 1 could not start, 2 bad usage.
#include "tools/shellcdn/CdnServer.h"
#include "tools/shellcdn/RulesFile.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs the resource server from the command line. Arguments are parsed into locals, the rules are
// loaded into the server and the log listener is installed, and only then is Start called, so a
// mistake in the arguments or rules ends the process before that. The main thread then sleeps
// until a stop signal arrives, and stops the server itself. The signal mask has to be set before
// Start, because threads inherit the mask of the thread that creates them.
constexpr const char* kUsage =
    "usage: shellcdn DIR [--port P] [--rules FILE]\n"
    "Serves the folder DIR over HTTP on 127.0.0.1 (GET and HEAD, single byte ranges) until SIGINT or\n"
    "SIGTERM, printing one line per answered request.\n"
    "  --port P       listen on port P (default 0: any free port; the first line names it)\n"
    "  --rules FILE   fault rules: a JSON array of rule objects (or {\"rules\": [...]}); the first\n"
    "                 live rule whose pattern matches the request path answers it. Keys:\n"
    "                   pattern             glob over the path without its leading \"/\" (* and ?)\n"
    "                   status              answer this status (200-599) with a short text body\n"
    "                   delayMs             wait this long before answering\n"
    "                   stallAfterBytes     send this many body bytes, then hold the connection silent\n"
    "                   truncateAfterBytes  send this many body bytes, then close\n"
    "                   reset               true: reset the connection instead of answering\n"
    "                   noLength            true: chunked transfer, no Content-Length\n"
    "                   contentLength       announce this Content-Length whatever the body's size\n"
    "                   bytesPerSecond      bandwidth cap\n"
    "                   redirectTo          answer 302 (or status, if 3xx) to this path or URL\n"
    "                   times               apply to the next N matching requests only\n"
    "  -h, --help     print this help and exit\n";

// Returns the exit code for bad usage, so that main can report a problem and leave in one
// statement.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "shellcdn: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// Writes port only on success, so a refused value leaves the caller's default alone.
bool ParsePort(const char* text, uint16_t& port) {
    const char* end = text + std::strlen(text);
    unsigned value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // Each test catches a different input: "" or "-1" gives an error, "80x" stops at the x, and
    // 70000 fits an unsigned but not a port.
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
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Checked for both options at once, before the branches below step to the next argument
        // with ++i and read it.
        if ((argument == "--port" || argument == "--rules") && i + 1 >= argc)
            return Usage(argument + " needs a value");
        if (argument == "--port") {
            if (!ParsePort(argv[++i], port))
                return Usage(std::string("invalid port '") + argv[i] + "' (0 to 65535)");
        } else if (argument == "--rules") {
            // The value is taken as it stands, even if it begins with dashes.
            rulesFile = argv[++i];
        } else if (folder.empty() && !argument.starts_with("--")) {
            folder = argument;
        } else if (argument.starts_with("-")) {
            return Usage("unknown option '" + argument + "'");
        } else {
            return Usage("more than one folder given");
        }
    }
    if (folder.empty())
        return Usage("no folder given");

    shellcdn::CdnServer server(folder);
    if (!rulesFile.empty()) {
        std::vector<shellcdn::Rule> rules;
        std::string error;
        if (!shellcdn::LoadRulesFile(rulesFile, rules, error)) {
            std::fprintf(stderr, "shellcdn: %s\n", error.c_str());
            return 1;
        }
        // Rules are added in file order, which matters because the first live match answers a
        // request.
        for (shellcdn::Rule& rule : rules)
            server.AddRule(std::move(rule));
    }
    // Installed before Start, so that the first request is already logged.
    server.SetLogListener([](const shellcdn::LogEntry& entry) {
        std::printf("%s %s%s%s -> %d (%llu bytes)\n", entry.method.c_str(), entry.path.c_str(),
                    entry.query.empty() ? "" : "?", entry.query.c_str(), entry.status,
                    static_cast<unsigned long long>(entry.bytesSent));
        // Output to a pipe or file is buffered in blocks, so without the flush a test reading it
        // would not see the line until much later.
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
    // Printed after Start because port 0 lets the system choose, and the real port is known only
    // once the server listens.
    std::printf("shellcdn: serving %s at %s\n", folder.c_str(), server.BaseUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    // A stop signal that arrived after the mask was set stays pending, so this returns at once
    // instead of losing it.
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}

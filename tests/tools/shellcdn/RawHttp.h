// A deliberately naive HTTP/1.1 client for the dev resource server tests: sends the request target
// exactly as given (no dot-segment clean-up, no encoding) and reads the answer until the server closes.
#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace cdntest {

struct RawAnswer {
    int status = 0; // 0: no status line arrived
    std::string head;
    std::string body;
};

inline RawAnswer RawGet(uint16_t port, const std::string& target) {
    RawAnswer answer;
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return answer;
    }
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    (void)!send(socket, request.data(), request.size(), 0);
    std::string received;
    char buffer[4096];
    for (ssize_t got; (got = recv(socket, buffer, sizeof buffer, 0)) > 0;)
        received.append(buffer, static_cast<size_t>(got));
    close(socket);
    const size_t headEnd = received.find("\r\n\r\n");
    if (received.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos)
        return answer;
    answer.status = std::stoi(received.substr(9, 3));
    answer.head = received.substr(0, headEnd);
    answer.body = received.substr(headEnd + 4);
    return answer;
}

} // namespace cdntest

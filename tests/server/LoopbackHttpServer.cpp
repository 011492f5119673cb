#include "tests/server/LoopbackHttpServer.h"

#include <ws2tcpip.h>

LoopbackHttpServer::LoopbackHttpServer(std::string body, Behaviour behaviour)
    : body_(std::move(body)), behaviour_(behaviour), connected_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      hungUp_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    InitializeCriticalSection(&lock_);
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    listen(listener_, 8);
    int length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = CreateThread(nullptr, 0, &LoopbackHttpServer::Serve, this, 0, nullptr);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    closesocket(listener_); // ends the accept loop
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    for (const SOCKET client : held_) closesocket(client);
    CloseHandle(connected_);
    CloseHandle(hungUp_);
    DeleteCriticalSection(&lock_);
    WSACleanup();
}

std::wstring LoopbackHttpServer::HostAndPort() const {
    return L"127.0.0.1:" + std::to_wstring(port_);
}

std::vector<std::string> LoopbackHttpServer::RequestedPaths() const {
    EnterCriticalSection(&lock_);
    std::vector<std::string> paths = paths_;
    LeaveCriticalSection(&lock_);
    return paths;
}

bool LoopbackHttpServer::WaitForConnection(DWORD timeoutMs) const {
    return WaitForSingleObject(connected_, timeoutMs) == WAIT_OBJECT_0;
}

bool LoopbackHttpServer::WaitForHangUp(DWORD timeoutMs) const {
    return WaitForSingleObject(hungUp_, timeoutMs) == WAIT_OBJECT_0;
}

DWORD WINAPI LoopbackHttpServer::Serve(void* self) {
    auto* server = static_cast<LoopbackHttpServer*>(self);
    for (;;) {
        const SOCKET client = accept(server->listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) return 0;
        SetEvent(server->connected_);
        if (server->behaviour_ == Behaviour::NeverAnswer) {
            server->held_.push_back(client);
            continue;
        }
        server->Answer(client);
        closesocket(client);
        SetEvent(server->hungUp_);
    }
}

void LoopbackHttpServer::Answer(SOCKET client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int received = recv(client, buffer, sizeof buffer, 0);
        if (received <= 0) return;
        request.append(buffer, static_cast<std::size_t>(received));
    }
    const std::size_t start = request.find(' ') + 1;
    EnterCriticalSection(&lock_);
    paths_.push_back(request.substr(start, request.find(' ', start) - start));
    LeaveCriticalSection(&lock_);
    const std::string response =
        "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
        std::to_string(body_.size()) + "\r\n\r\n" + body_;
    for (std::size_t sent = 0; sent < response.size();) {
        const int chunk = send(client, response.data() + sent, static_cast<int>(response.size() - sent), 0);
        if (chunk <= 0) return;
        sent += static_cast<std::size_t>(chunk);
    }
    shutdown(client, SD_SEND);
    while (recv(client, buffer, sizeof buffer, 0) > 0) {
    }
}

#pragma once
// A tiny HTTP server on 127.0.0.1 for the release check's tests: it answers every request with the
// same response, or holds the connection without a word, and remembers the paths it was asked for.
// It listens on a port that the system chooses and never on another address.
#include <windows.h>
#include <winsock2.h>

#include <string>
#include <vector>

class LoopbackHttpServer {
public:
    enum class Behaviour { Answer, NeverAnswer };

    explicit LoopbackHttpServer(std::string body, Behaviour behaviour = Behaviour::Answer);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    [[nodiscard]] unsigned short Port() const noexcept { return port_; }
    // "127.0.0.1:<port>"
    [[nodiscard]] std::wstring HostAndPort() const;
    // The paths of the requests so far, in order.
    [[nodiscard]] std::vector<std::string> RequestedPaths() const;
    // Waits, at most the given time, until a connection has been accepted.
    bool WaitForConnection(DWORD timeoutMs) const;
    // Waits, at most the given time, until a client that was answered has closed its connection,
    // having read the whole answer or given it up.
    bool WaitForHangUp(DWORD timeoutMs) const;

private:
    static DWORD WINAPI Serve(void* self);
    void Answer(SOCKET client);

    std::string body_;
    Behaviour behaviour_;
    SOCKET listener_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    HANDLE thread_ = nullptr;
    HANDLE connected_ = nullptr;
    HANDLE hungUp_ = nullptr;
    mutable CRITICAL_SECTION lock_{};
    std::vector<std::string> paths_;
    std::vector<SOCKET> held_;
};

#pragma once
// A real HTTP server on a loopback port for the tests that talk HTTP (include
// it only where cpp-httplib is linked). Routes are added before Start(); the
// server answers on its own thread until it is destroyed.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace zintaro::test {

class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        // A proxy from the environment must not stand between the client and loopback.
        setenv("no_proxy", "127.0.0.1", 1);
    }
    virtual ~LoopbackHttpServer() { Stop(); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    httplib::Server& routes() { return server_; }
    // GET `path` answers `status` with `body`.
    void Answer(const std::string& path, int status, std::string body, std::string type = "application/json") {
        server_.Get(path, [status, body = std::move(body), type = std::move(type)](const httplib::Request&,
                                                                                   httplib::Response& res) {
            res.status = status;
            res.set_content(body, type);
        });
    }
    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The socket listens from here on, so requests queue until the loop accepts them.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is ignored until the loop runs, so wait for it.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Ends the loop and waits for it; a route that reads the derived server's
    // members calls this from the derived destructor.
    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(path); }
    int port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback port with nothing listening on it.
inline int ClosedLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

}  // namespace zintaro::test

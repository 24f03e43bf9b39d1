#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct HttpOptions {
    // For the whole request, connecting included. Values below 1 ms count as 1 ms.
    std::chrono::milliseconds timeout{10000};
    // A larger answer fails with an error that says so; its body is dropped.
    size_t maxBodyBytes = 64 * 1024;
    // False: a redirect is the answer (a 3xx status, not ok); no second request is made.
    bool followRedirects = true;
};

struct HttpResponse {
    // True only for a complete answer with a 2xx status.
    bool ok = false;
    // The HTTP status, 0 when no answer arrived.
    long status = 0;
    // The answer's body, also for error statuses; empty when the transfer failed.
    std::string body;
    // Empty when ok; otherwise what went wrong, for the log.
    std::string error;
};

// 0 never names a request.
using RequestId = uint64_t;

// HTTP GET requests that run in the background and complete on the thread that
// calls Poll (the main loop, once a frame). Nothing blocks: Get only queues the
// request, and Poll only moves transfers on and delivers what has finished.
class Http {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    virtual ~Http() = default;

    // Starts a GET of `url`. `done` is called exactly once from a later Poll,
    // unless the request is cancelled first; never from inside Get.
    virtual RequestId Get(std::string url, HttpOptions options, Callback done) = 0;
    RequestId Get(std::string url, Callback done) { return Get(std::move(url), HttpOptions{}, std::move(done)); }

    // Delivers finished requests, in the order they finished. Callbacks may
    // start or cancel requests; ones that finish meanwhile wait for the next
    // Poll. Calling Poll from inside a callback does nothing.
    virtual void Poll() = 0;

    // Drops the request: its callback is not called. Unknown or finished ids are ignored.
    virtual void Cancel(RequestId id) = 0;

    // Requests started and neither delivered nor cancelled.
    virtual size_t PendingCount() const = 0;

    // False for a client without a network: asking it would only fail, so
    // callers that can do without an answer make no request at all.
    virtual bool reachesNetwork() const { return true; }
};

}  // namespace engine

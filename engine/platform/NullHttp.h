#pragma once
#include "engine/platform/Http.h"
#include "engine/platform/HttpCompletionQueue.h"

namespace engine {

// An Http without a network, for headless tests and offline play: every
// request fails with "network disabled" on the next Poll.
class NullHttp : public Http {
public:
    using Http::Get;
    RequestId Get(std::string url, HttpOptions options, Callback done) override;
    void Poll() override;
    void Cancel(RequestId id) override;
    size_t PendingCount() const override { return _queue.Size(); }
    bool reachesNetwork() const override { return false; }

private:
    HttpCompletionQueue _queue;
    RequestId _lastId = 0;
};

}  // namespace engine

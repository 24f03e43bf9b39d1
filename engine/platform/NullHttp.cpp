/*
 * Get queues a ready-made failure instead of calling back itself, so the caller has the id before
 * Poll delivers it.
 */
#include "engine/platform/NullHttp.h"

namespace engine {

RequestId NullHttp::Get(std::string, HttpOptions, Callback done) {
    HttpResponse response;
    response.error = "network disabled";
    _queue.Push(++_lastId, std::move(done), std::move(response));
    return _lastId;
}

void NullHttp::Poll() { _queue.Deliver(); }

void NullHttp::Cancel(RequestId id) { _queue.Cancel(id); }

}  // namespace engine

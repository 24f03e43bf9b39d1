#pragma once
#include <deque>

#include "engine/platform/Http.h"

namespace engine {

// Finished requests waiting for their callbacks, shared by the Http backends.
// A callback may cancel a request that finished in the same batch; that one is
// then not called.
class HttpCompletionQueue {
public:
    void Push(RequestId id, Http::Callback done, HttpResponse response);
    // True when `id` was waiting (and is now dropped).
    bool Cancel(RequestId id);
    // Calls every completion queued before this call, oldest first. Ones
    // queued by the callbacks wait for the next Deliver. Does nothing when
    // called from inside a callback.
    void Deliver();
    size_t Size() const { return _items.size() + (_delivering ? _delivering->size() : 0); }

private:
    struct Item {
        RequestId id = 0;
        Http::Callback done;
        HttpResponse response;
    };
    std::deque<Item> _items;
    std::deque<Item>* _delivering = nullptr;
};

}  // namespace engine

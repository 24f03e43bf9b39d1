/*
 * Holds finished requests in order until Deliver runs their callbacks. Deliver works on a batch
 * swapped out of the queue, so whatever a callback pushes waits for the next call.
 */
#include "engine/platform/HttpCompletionQueue.h"

#include <algorithm>

namespace engine {

void HttpCompletionQueue::Push(RequestId id, Http::Callback done, HttpResponse response) {
    _items.push_back({id, std::move(done), std::move(response)});
}

bool HttpCompletionQueue::Cancel(RequestId id) {
    auto drop = [id](std::deque<Item>& items) {
        auto it = std::find_if(items.begin(), items.end(), [id](const Item& i) { return i.id == id; });
        if (it == items.end()) return false;
        items.erase(it);
        return true;
    };
    // During delivery the rest of the batch can still be cancelled; the item whose callback is
    // running has already left it.
    return drop(_items) || (_delivering && drop(*_delivering));
}

void HttpCompletionQueue::Deliver() {
    if (_delivering) return;
    std::deque<Item> batch;
    batch.swap(_items);
    // Puts back what a throwing callback left undelivered.
    struct Guard {
        HttpCompletionQueue& queue;
        std::deque<Item>& batch;
        ~Guard() {
            queue._delivering = nullptr;
            // Leftovers go in front of newer items, keeping the finishing order.
            queue._items.insert(queue._items.begin(), std::make_move_iterator(batch.begin()),
                                std::make_move_iterator(batch.end()));
        }
    } guard{*this, batch};
    _delivering = &batch;
    while (!batch.empty()) {
        Item item = std::move(batch.front());
        batch.pop_front();
        if (item.done) item.done(item.response);
    }
}

}  // namespace engine

#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>

namespace engine {

// The pictures of one kind made to be painted later, oldest first, so that the
// idle frames of a windowed run can paint them before they are first shown.
// Holds them weakly: a picture dropped before it was painted is never painted.
// T has `bool painted() const`; `paint(T&)` paints one.
template <class T> class DeferredPaints {
public:
    void Add(const std::shared_ptr<T>& picture) {
        // Forgets the dropped and painted ones now and then, so a run that
        // never paints (headless) keeps only the pictures it still holds.
        if (queue_.size() >= pruneAt_) {
            std::erase_if(queue_, [](const std::weak_ptr<T>& w) {
                const auto t = w.lock();
                return !t || t->painted();
            });
            pruneAt_ = std::max<size_t>(kFirstPrune, queue_.size() * 2);
        }
        queue_.push_back(picture);
    }

    // Paints until `budget` is spent (at least one picture); how many are left.
    template <class Paint> size_t PaintFor(std::chrono::microseconds budget, Paint paint) {
        const auto end = std::chrono::steady_clock::now() + budget;
        bool paintedOne = false;
        while (!queue_.empty() && (!paintedOne || std::chrono::steady_clock::now() < end)) {
            const std::shared_ptr<T> t = queue_.front().lock();
            queue_.pop_front();
            if (!t || t->painted()) continue;
            paint(*t);
            paintedOne = true;
        }
        return queue_.size();
    }

private:
    static constexpr size_t kFirstPrune = 64;
    std::deque<std::weak_ptr<T>> queue_;
    size_t pruneAt_ = kFirstPrune;
};

}  // namespace engine

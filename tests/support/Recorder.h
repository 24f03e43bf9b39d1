#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zintaro::test {

// Collects what happened, in order, so a test can compare it with what should have.
class Recorder {
public:
    void Add(std::string what) { events_.push_back(std::move(what)); }
    const std::vector<std::string>& events() const { return events_; }
    void Clear() { events_.clear(); }
    // Index of the first entry equal to `what`, or -1.
    int IndexOf(const std::string& what) const {
        for (size_t i = 0; i < events_.size(); ++i)
            if (events_[i] == what) return static_cast<int>(i);
        return -1;
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : events_) n += e == what;
        return n;
    }

private:
    std::vector<std::string> events_;
};

}  // namespace zintaro::test

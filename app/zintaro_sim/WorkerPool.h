#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zintaro::sim {

// Runs jobs in child processes, at most `workers` at a time. The game plays
// one headless match per process (its clock, generator and managers are the
// process's own), so runs side by side need processes of their own. A job
// runs in a fresh child forked from this process and answers with a text.
class WorkerPool {
public:
    using Job = std::function<std::string()>;
    // Called in the parent after each job ends: jobs done, jobs in all.
    using Progress = std::function<void(size_t done, size_t total)>;

    explicit WorkerPool(int workers) : workers_(workers < 1 ? 1 : workers) {}

    // The answers in the order of the jobs; none for a job whose child failed.
    std::vector<std::optional<std::string>> Run(const std::vector<Job>& jobs, const Progress& progress) const;

private:
    int workers_;
};

}  // namespace zintaro::sim

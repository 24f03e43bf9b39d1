/*
 * Forks a child per job and collects its text through a pipe, with up to workers_ children alive
 * at once. The loop fills free slots, polls the read ends, appends what arrived and, when a pipe
 * ends, reaps the child and files its text under the job's index. A job also counts as done when
 * its pipe or process can't be made, so such a failure doesn't hold up the rest.
 */
#include "app/zintaro_sim/WorkerPool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>

namespace zintaro::sim {

namespace {

struct Child {
    size_t job = 0;
    pid_t pid = -1;
    int fd = -1;
    std::string answer;
};

// A write may take fewer bytes than asked, so the loop resumes at done and retries after a signal.
// Empty text succeeds without a write.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::vector<std::optional<std::string>> WorkerPool::Run(const std::vector<Job>& jobs, const Progress& progress) const {
    std::vector<std::optional<std::string>> answers(jobs.size());
    std::vector<Child> running;
    size_t next = 0, done = 0;
    while (done < jobs.size()) {
        while (next < jobs.size() && running.size() < static_cast<size_t>(workers_)) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::cerr << "zintaro-sim: no pipe for a worker: " << std::strerror(errno) << "\n";
                ++next, ++done;
                continue;
            }
            std::fflush(nullptr);  // a child must not write out the parent's buffers again
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                int status = 1;
                try {
                    status = WriteAll(fds[1], jobs[next]()) ? 0 : 1;
                } catch (const std::exception& e) {
                    std::cerr << "zintaro-sim: a worker failed: " << e.what() << "\n";
                }
                close(fds[1]);
                _exit(status);  // no exit handlers: they belong to the parent
            }
            // The parent drops its write end before the next fork. While a copy stayed open, read
            // would report no end of file.
            close(fds[1]);
            if (pid < 0) {
                std::cerr << "zintaro-sim: no worker process: " << std::strerror(errno) << "\n";
                close(fds[0]);
                ++next, ++done;
                continue;
            }
            running.push_back({next++, pid, fds[0], {}});
        }
        std::vector<pollfd> polls;
        for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), 1000) < 0 && errno != EINTR) break;
        // Runs backwards so that erasing entry i leaves the lower indexes matching polls.
        for (size_t i = running.size(); i-- > 0;) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = read(running[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                running[i].answer.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The pipe is drained before waitpid: a child with more text than the pipe holds would
            // block in write and not exit.
            close(running[i].fd);
            int status = 0;
            waitpid(running[i].pid, &status, 0);
            // Text from a child that was killed or exited non-zero may be cut short, so the answer
            // stays empty.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) answers[running[i].job] = std::move(running[i].answer);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            ++done;
            if (progress) progress(done, jobs.size());
        }
    }
    return answers;
}

}  // namespace zintaro::sim

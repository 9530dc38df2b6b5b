#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <functional>
#include <iostream>
#include <utility>

namespace test {

/// Runs a function in a second process. Fork before opening data files: a child shares the locks of what is open.
class ForkedProcess {
public:
    static constexpr int kThrew = 255;
    static constexpr int kKilled = -1;

    /// The function's result is the exit code.
    explicit ForkedProcess(const std::function<int()>& work) : m_id(::fork()) {
        if (m_id != 0) return;
        try {
            ::_exit(work());
        } catch (const std::exception& error) {
            std::cerr << error.what() << '\n';
            ::_exit(kThrew);
        }
    }
    ForkedProcess(ForkedProcess&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
    ~ForkedProcess() { kill(); }

    int wait() {
        int status = 0;
        ::waitpid(std::exchange(m_id, 0), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : kKilled;
    }

    void kill() {
        if (m_id <= 0) return;
        ::kill(m_id, SIGKILL);
        wait();
    }

private:
    pid_t m_id;
};

}  // namespace test

#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

namespace pardo::widgets {

/// Runs `work` in a child process of its own and gives what it answered; -1 when the child could not answer.
inline int32_t inAnotherProcess(const std::function<int32_t()>& work) {
    int channel[2];
    if (pipe(channel) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(channel[0]);
        const int32_t answer = work();
        const bool sent = write(channel[1], &answer, sizeof answer) == sizeof answer;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    int32_t answer = -1;
    if (read(channel[0], &answer, sizeof answer) != sizeof answer) answer = -1;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return answer;
}

}  // namespace pardo::widgets

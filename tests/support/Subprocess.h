#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Files.h"

namespace test {

/// Long enough for a loaded machine under a sanitizer; it only ends a test that would otherwise hang.
constexpr std::chrono::seconds kPatience{120};

struct Command {
    std::vector<std::string> arguments;              ///< The program, found on PATH, and its arguments.
    std::map<std::string, std::string> environment;  ///< Added to this process's.
    std::filesystem::path folder;                    ///< The working folder; this process's when empty.
};

struct Outcome {
    int exitCode = 0;  ///< 128 plus the signal's number if a signal ended the process.
    std::string output;
    std::string errors;
};

/// A second process whose output is collected. It is killed when this object goes, or when the thread that started it
/// ends.
class Subprocess {
public:
    explicit Subprocess(const Command& command);
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;
    ~Subprocess();

    pid_t id() const { return m_id; }
    bool isRunning();
    void signal(int number);

    /// What it has written so far.
    std::string output() const;
    std::string errors() const;

    /// Waits for its end; throws if that does not come within the limit.
    Outcome wait(std::chrono::milliseconds limit = kPatience);

private:
    TempDir m_streams;
    pid_t m_id;
    std::optional<int> m_exitCode;
};

/// Runs a command to its end; throws if that does not come within the limit.
Outcome run(const Command& command, std::chrono::milliseconds limit = kPatience);

/// Waits until the condition holds; false if it does not in time.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience);

/// A port that is free for TCP and UDP and stays so: no other test gets it while this process lives, and the system
/// does not give it to outgoing connections.
uint16_t freePort();

/// Whether something accepts connections on this loopback port.
bool isListening(uint16_t port);

}  // namespace test

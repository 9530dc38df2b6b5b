#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "externals/taskdeck/Job.h"

namespace taskdeck {

/// A failure to read or write the store; the commands map it to their own codes.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A lock of a file of the store, held while the object lives: shared, or exclusive.
class StoreLock {
public:
    StoreLock(const std::filesystem::path& file, bool exclusive);
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

private:
    int m_descriptor;
};

/// The jobs of this user: a file per job in the folder "jobs" of the settings folder (docs/formats/jobs.md), named by
/// an encoding of the job's name that keeps every name inside the folder. Every change reads, changes and replaces a
/// file whole under the store's lock, so processes that share the store see each other's jobs and never half a file.
/// Failures throw StoreError.
class JobStore {
public:
    /// What a listing finds; `job` is empty for a file that cannot be read.
    struct Entry {
        std::string name;
        std::optional<Job> job;
    };

    explicit JobStore(std::filesystem::path folder = defaultFolder());

    /// The folder "jobs" of the settings folder (QUELVANE_HOME moves it), made when missing.
    static std::filesystem::path defaultFolder();

    /// In the order of the names.
    std::vector<Entry> list() const;
    /// The job of exactly this name.
    std::optional<Job> find(const std::string& name) const;
    /// False when a job of that name exists.
    bool create(const Job& job) const;
    /// Changes the stored job; false when there is none of that name.
    bool update(const std::string& name, const std::function<void(Job&)>& change) const;
    /// False when there is none of that name.
    bool remove(const std::string& name) const;
    /// Removes the first job, in name order, whose name equals `name` ignoring case; false when none does.
    bool removeIgnoringCase(const std::string& name) const;

    /// Waits until no other wake runs; the wake's turn lasts while the lock lives, so that wakes that overlap start
    /// each due job once.
    [[nodiscard]] StoreLock awaitWakeTurn() const;
    /// The minute (since the epoch) of the runner's last wake.
    std::optional<int64_t> lastWake() const;
    void setLastWake(int64_t minute) const;

    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path fileOf(const std::string& name) const;

    std::filesystem::path m_folder;
};

/// The job's file text, and the job read back from it; false for a text that is no job.
std::string jobText(const Job& job);
bool parseJob(const std::string& text, Job& job);

}  // namespace taskdeck

#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesVariant.h"
#include "kesbase/foundation/log/CKesLogMessage.h"
#include "kesbase/foundation/log/LogSite.h"
#include "kesbase/foundation/text/KesString.h"

class CKesLogOutput;

/// A log: a queue of entries, a thread that hands them to the outputs every half second, and those outputs.
/// A log call only formats and queues. The first flush adds the outputs that the section [Logging] of the
/// settings asks for. Code writes entries with the macros of Log.h; every operation may be called from any thread.
class KES_API CKesLog {
public:
    /// Callers write an entry of level TRC n only when this is at least n; the log writes whatever it is given.
    static std::atomic<int16_t> sTraceLevel;
    /// When 1, catch sites of unexpected failures warn the user before they go on (kes::reportUnknownError).
    static std::atomic<int16_t> sAllowFatalDialog;

    /// Sets sTraceLevel for good: the level in the settings no longer replaces it.
    static void fixTraceLevel(int16_t level);

    CKesLog();
    /// Writes what is still queued.
    virtual ~CKesLog();
    CKesLog(const CKesLog&) = delete;
    CKesLog& operator=(const CKesLog&) = delete;

    /// Queues an entry. "%s", "%c", "%d" and "%x" in the text take the first five arguments in order; any other
    /// "%" is plain text. Answers the filled text and a line feed. Never throws.
    /// The text and the arguments are shown with their secrets masked (see kes::maskSecrets).
    KesString message(const kes::LogSite& site, const CKesVariant& text,
                      std::initializer_list<CKesVariant> arguments = {});

    /// message() for a source position that is only known at run time.
    KesString write(const KesString& module, const KesString& file, uint32_t line, const KesString& function,
                    eLogType type, int32_t code, const KesString& text, const CKesVariant& a1 = {},
                    const CKesVariant& a2 = {}, const CKesVariant& a3 = {}, const CKesVariant& a4 = {},
                    const CKesVariant& a5 = {});

    void queue_push(CKesLogMessage entry);
    /// Hands every queued entry to the outputs and flushes them before it returns.
    void queue_flush();
    /// Ends the flusher thread at once and flushes. Entries that come later are written by their callers.
    void stopFlusher();
    /// Empties the target of every output.
    void truncate();

    /// Adds an output of the type "file" or "console"; false for any other type.
    bool addOutput(const std::string& type);
    /// Adds an output of the caller's making, unless it fails to open. Each takes the next slot, from 0.
    bool addOutput(std::unique_ptr<CKesLogOutput> output);
    bool removeOutput(uint32_t slot);
    [[nodiscard]] uint32_t getOuputCount() const;
    /// Outputs do not tell their type: it is "unknown" for every slot.
    static bool getOutputType(uint32_t slot, std::string& type);
    bool addOutputFilterRule(uint32_t slot, const std::string& r1, const std::string& r2, const std::string& r3,
                             const std::string& r4);
    /// Why the last operation on the outputs failed.
    [[nodiscard]] std::string lastError() const;

    /// The options "group" and "application" are copied into every entry.
    void setOption(const std::string& key, const std::string& value);
    [[nodiscard]] std::string getOption(const std::string& key) const;

    bool setParent(CKesLog& parent);
    /// Whether a parent is set.
    [[nodiscard]] bool getParent() const { return m_parent != nullptr; }

private:
    enum class Flusher { NotStarted, Running, Stopped };

    CKesLogMessage makeEntry(const kes::LogSite& site, const CKesVariant& text,
                             std::initializer_list<CKesVariant> arguments) const;
    void startFlusher();
    void runFlusher();
    void configureOnce();
    void configure();
    bool handOutQueue();
    void flushOutputs();
    template <class Action>
    void guarded(const char* unknownFailure, Action action) const noexcept;
    CKesLogOutput* findOutput(uint32_t slot);
    void paniclog(const std::string& text) const noexcept;

    // Lock order: m_outputMutex, then m_queueMutex.
    mutable std::recursive_mutex m_outputMutex;
    std::vector<std::unique_ptr<CKesLogOutput>> m_outputs;
    std::string m_lastError;
    uint32_t m_nextCounter = 0;
    bool m_configured = false;
    bool m_flushing = false;

    mutable std::mutex m_queueMutex;
    std::condition_variable m_wakeFlusher;
    std::deque<CKesLogMessage> m_queue;
    std::map<std::string, std::string> m_options;
    std::filesystem::path m_panicFile;
    Flusher m_flusherState = Flusher::NotStarted;
    std::thread m_flusher;

    std::atomic<CKesLog*> m_parent = nullptr;
};

/// The process log: built on first use, never destroyed, flushed when the process exits.
KES_API CKesLog& globalLog();

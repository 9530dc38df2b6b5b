// An application for the process starter to host. "--do" chooses its work.

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/app/ProcessExit.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/foundation/options/CKesRegistry.h"

namespace {

using namespace std::chrono_literals;

constexpr int kThreads = 8;
constexpr int kRecords = 100'000;

constexpr CmdLineOption kOptions[] = {
    {"do", "The work", "d", true},
    {"result", "The result", nullptr, true},
    {"password", "A secret", nullptr, true},
    {"tracelevel", "The trace level", "tl", true},
    {"console", "Log to console", "con", false},
    {"shutdown", "Stop the running application", nullptr, false},
};

// Flushes because a test waits for the line while this process still runs; in a pipe it would
// otherwise stay in the buffer.
void say(std::string_view text) {
    fmt::print("{}\n", text);
    std::fflush(stdout);
}

std::filesystem::path shutdownMark() {
    return kes::folderPath(kes::Folder::Temp) / "shutdown";
}

// Returns after the last record is logged, since the jthreads join when the vector is destroyed.
void logFromManyThreads() {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([thread] {
            // The threads share the records by remainder: thread 3 logs 3, 11, 19 and so on, so
            // each number is logged once.
            for (int record = thread; record < kRecords; record += kThreads)
                KES_LOG_INFO("record %d %n %s", record, "%n");
        });
    }
}

// Takes the password and the connection string through the settings, the registry and the options,
// so that a trace of any of these could show them.
void readSecrets() {
    CKesRegistry registry(CKesRegistry::Root::CurrentUser);
    const KesString connection = CKesINIFile().readString("Db", "Connection", "");
    registry.setStringValue("Db", "Pwd", CKesINIFile().readString("Db", "Password", "").c_str());
    registry.getStringValue("Db", "Pwd");
    getGlobalOptions().setValue("Source", connection);
}

// init() picks the work and execute() does it. terminate() arrives while one of them is waiting
// and ends that wait through m_terminated.
class HostedApplication : public CKesInstance {
public:
    bool getCmdOpts(CmdLineOptions& table) override {
        table = kOptions;
        return true;
    }

    bool init(int argc, char** argv) override {
        if (!CKesInstance::init(argc, argv)) return false;
        m_work = getOptions().get("do").getLogStr().toUtf8();
        // The four types reach different handlers in the host: the string ends with code 2001, the
        // exception with 2002, the text and the number with 20099.
        if (m_work == "throw-string") throw std::string("a string");
        if (m_work == "throw-exception") throw std::runtime_error("an exception");
        if (m_work == "throw-text") throw "a text";
        if (m_work == "throw-number") throw 1;
        if (m_work == "start-slowly") waitForTermination();
        return m_work != "refuse";
    }

    int terminate(bool /*processEnds*/) override {
        // Said before the sleep, so that a test knows when the first request has arrived and a
        // second one can follow. With "hang" the flag stays unset for an hour and the waiting loop
        // goes on.
        say("asked to terminate");
        if (m_work == "hang") std::this_thread::sleep_for(1h);
        m_terminated = true;
        return 1;
    }

protected:
    int execute() override {
        // Comes before the work is looked at: this is the second process, which just leaves the
        // mark that waitForShutdownProcess() polls for in the first.
        if (getOptions().isTrue("shutdown")) return std::ofstream(shutdownMark()) ? 0 : 1;
        KES_TRACE(1, "executing");
        if (m_work == "describe") say(fmt::format("{}|{}", getApplicationName(), std::getenv("PATH")));
        if (m_work == "crash") std::raise(SIGSEGV);
        if (m_work == "exit") exitThroughTheList();
        if (m_work == "flood") {
            readSecrets();
            logFromManyThreads();
        }
        if (m_work == "flood" || m_work == "wait" || m_work == "hang") waitForTermination();
        if (m_work == "wait-for-shutdown") waitForShutdownProcess();
        return static_cast<int32_t>(getOptions().get("result"));
    }

private:
    // The function registered second runs first. The other one registers a further function while
    // the list is already running, and that one must still get its turn.
    [[noreturn]] static void exitThroughTheList() {
        sysAtExit([] { sysAtExit([] { KES_LOG_INFO("cleaned up last"); }); });
        sysAtExit([] { KES_LOG_INFO("cleaned up first"); });
        sysExit(512);
    }

    void waitForTermination() {
        say("waiting");
        while (!m_terminated) std::this_thread::sleep_for(10ms);
        if (m_work == "wait") std::this_thread::sleep_for(200ms);  // The work takes a while to end.
        say("work ended");
    }

    static void waitForShutdownProcess() {
        say("waiting");
        while (!std::filesystem::exists(shutdownMark())) std::this_thread::sleep_for(10ms);
    }

    std::string m_work;
    std::atomic<bool> m_terminated = false;
};

}  // namespace

// C linkage and default visibility let the host find the function by its plain name. The caller
// receives the new object as a bare pointer.
extern "C" [[gnu::visibility("default")]] CKesInstance* createApplicationInstance() {
    return new HostedApplication;
}

// A program that logs from many threads at once, then waits for a signal to end it. It prints "logged" when every
// record is queued. Before that, the password of --password reaches the log in a connection string, through an
// option, a trace and the settings.

#include <fmt/format.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"

namespace {

constexpr CmdLineOption kOptions[] = {
    {"threads", "How many threads log", "t", true},
    {"records", "How many records each thread logs", "r", true},
    {"password", "The password of the connection", "p", true},
    {"tracelevel", "The trace level", "tl", true},
};

class LogStorm : public CKesInstance {
public:
    bool getCmdOpts(CmdLineOptions& table) override {
        table = kOptions;
        return true;
    }

    int terminate(bool /*processEnds*/) override {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_end.notify_all();
        return 1;
    }

protected:
    int execute() override {
        plantPassword();
        logFromThreads(static_cast<int32_t>(getOptions().get("threads")),
                       static_cast<int32_t>(getOptions().get("records")));
        std::puts("logged");
        std::fflush(stdout);
        std::unique_lock lock(m_mutex);
        m_end.wait(lock, [this] { return m_ended; });
        return 0;
    }

private:
    void plantPassword() {
        const std::string connection = "DSN=orders;UID=loader;PWD=" + getOptions().getText("password").toUtf8();
        getOptions().setValue("connection", KesString::fromUtf8(connection));
        KES_TRACE(5, "Connecting with %s", connection);
        KES_TRACE(5, "Settings give %s", CKesINIFile().readString("Orders", "Connection", ""));
    }

    static void logFromThreads(int32_t threads, int32_t records) {
        std::vector<std::jthread> workers;
        for (int32_t thread = 0; thread < threads; ++thread) {
            workers.emplace_back([thread, records] {
                for (int32_t record = 0; record < records; ++record) {
                    KES_LOG_INFO("thread %d record %d: 100%n of %s", thread, record, "%n%s");
                }
            });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_end;
    bool m_ended = false;
};

}  // namespace

int main(int argc, char** argv) {
    LogStorm storm;
    storm.setApplicationInfo("LogStorm", "Logs from many threads");
    if (!storm.init(argc, argv)) return 2;
    return storm.run();
}

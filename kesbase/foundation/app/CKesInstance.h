#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/foundation/options/CmdLineOption.h"
#include "kesbase/foundation/text/KesString.h"

class CKesTime;

/// The base of an application. Its host calls setApplicationInfo(), init() and run() and then deletes it; the
/// application overrides getCmdOpts(), execute() and terminate(). The static operations (folders, product
/// information, trace level, signals) serve every module, on any thread, with or without an application object.
class KES_API CKesInstance : public CKesObject {
public:
    enum class EEvent { Run, Init, Stop, Interrogate, Pause, Continue, Shutdown, User };

    /// What run() answers when an exception ends execute().
    enum RunFailure {
        kKesException = 1100,
        kSystemException = 1101,
        kStandardException = 1103,
        kUnknownException = 1104,
    };

    /// The exit statuses after SIGINT and SIGTERM.
    static constexpr int kInterruptedStatus = 231;
    static constexpr int kTerminatedStatus = 232;

    using SignalHandler = void (*)(int signal, void* data);

    CKesInstance();
    /// Flushes the log and empties the whole instance list.
    ~CKesInstance() override;
    CKesInstance(const CKesInstance&) = delete;
    CKesInstance& operator=(const CKesInstance&) = delete;

    virtual void setApplicationInfo(const char* name, const char* description);
    /// Registers the default signal handler, reads the command line into getOptions() and applies the options
    /// TRACELEVEL and CONSOLE. False when the application is not to run.
    virtual bool init(int argc, char** argv);
    /// Calls execute(), reports its failure to the logs and answers the exit code (see kes::toExitStatus). A service
    /// that has already been asked to stop does not begin its work.
    virtual int run();
    virtual bool canTerminate();
    /// Asks execute() to return; `processEnds` tells a signal or a service stop from a stop event. Comes from another
    /// thread than the one in execute(). Non-zero for success.
    virtual int terminate(bool processEnds);
    /// Hands out the application's command-line options, which must outlive it; false when it has none.
    virtual bool getCmdOpts(CmdLineOptions& table);

    /// Calls the event's operation; only the user event takes the value. Throws KesException for an unknown event.
    bool onEvent(EEvent event, uint32_t value = 0);

    CKesOptions& getOptions() { return m_options; }
    [[nodiscard]] const KesString& getApplicationName() const { return m_name; }
    [[nodiscard]] const KesString& getApplicationDescription() const { return m_description; }
    /// Whether run() is inside execute().
    [[nodiscard]] bool isRunning() const { return m_running; }

    /// The program's folder, with a final separator.
    static KesString getApplicationPath();
    /// The program's name without folder and extension.
    static KesString getApplicationFileName();
    static KesString getApplicationINIFileName();
    /// The working folders, without a final separator; see kes::folderPath.
    static KesString getLibraryPath();
    static KesString getLogPath();
    static KesString getConfigPath();
    static KesString getScriptPath();
    static KesString getGrammarPath();
    static KesString getLanguagePath();
    static KesString getDatabasePath();
    static KesString getTempPath();

    static std::string getProductName();
    static std::string getProductID();
    static std::string getProductVersionStr();
    static std::string getProductDesc();
    static std::string getModuleDesc();

    static KesString getProcessID();
    static KesString getProcessUserName();
    static CKesTime getStartTime();
    /// Durations, as times that lie that long after the epoch.
    static CKesTime getUpTime();
    static CKesTime getKernelTime();
    static CKesTime getUserTime();

    /// A level set here wins over the one in the settings.
    static void setTraceLevel(int level);
    static int16_t getTraceLevel();

    /// Adds a handler for the rest of the process. Handlers run on a thread of the library, so they may lock and log;
    /// the latest runs first. The one that init() registers ends the process on SIGINT (231) and SIGTERM (232), so
    /// earlier ones do not see those. A second SIGINT ends the process at once; a crash ends it after the handlers.
    static bool registerHandler(SignalHandler handler, void* data, int signal);
    static bool registerHandler(SignalHandler handler, void* data, const std::vector<int>& signals);
    /// Calls the handlers of a signal on the calling thread.
    static void handleSignal(int signal);
    /// Calls terminate(true) of every application object.
    static void terminateAllInstances();

protected:
    /// The application's work; answers the exit code.
    virtual int execute();

    virtual bool onEventRun();
    virtual bool onEventInit();
    virtual bool onEventStop();
    virtual bool onEventInterrogate();
    virtual bool onEventPause();
    virtual bool onEventContinue();
    virtual bool onEventShutdown();
    virtual bool onEventUser(uint32_t value);

private:
    bool readCommandLine(int argc, char** argv);
    int executeGuarded();

    CKesOptions m_options;
    KesString m_name;
    KesString m_description;
    std::atomic<bool> m_running = false;
};

/// What a library exports, under this name and with C linkage, to be hosted by the process starter. The caller
/// owns the result; null when it cannot be made.
using CreateApplicationInstance = CKesInstance* (*)();
inline constexpr const char* kApplicationEntryName = "createApplicationInstance";

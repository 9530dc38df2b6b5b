// The entry of the externals built on the framework: runs the command that the runtime names, keeps the runtime's
// error variables, and traces and profiles commands.
#include <chrono>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "externals/framework/Framework.h"
#include "kesbase/bridge/DesignHelpers.h"
#include "kesbase/bridge/ExternalCall.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"

namespace kes::ext {
namespace {

/// The framework's own entries carry this module name in every external.
constexpr const char* kFrameworkModule = "SharedFn";
// The level of the CALL and END lines and of the profiler's own messages.
constexpr int kTraceLevel = 1;

constexpr const char* kProfileSection = "Debug";
constexpr const char* kProfileKey = "profile";
constexpr const char* kProfileOn = "1";

// Codes for exceptions that bring none: 123 for a std::exception, 125 for anything else that is
// thrown.
constexpr int32_t kStandardExceptionCode = 123;
constexpr int32_t kUnknownExceptionCode = 125;
constexpr const char* kUnknownExceptionText = "Unspecified system exception.";

// Each argument is wrapped in a CKesVariant, which is why the texts here use %s for numbers too.
// The line number logged is that of the call below, not of the caller.
template <class... Arguments>
void logEntry(eLogType type, const char* text, const Arguments&... arguments) {
    CKesObject::write(kFrameworkModule, __FILE__, __LINE__, kUnnamedFunction, type, kLibraryCode, text,
                      CKesVariant(arguments)...);
}

// The variants are built only when tracing is on, but the caller's arguments are evaluated
// regardless. An argument that is costly to get needs its own isTracing test, as in runCommand.
template <class... Arguments>
void trace(const char* text, const Arguments&... arguments) {
    if (isTracing(kTraceLevel)) logEntry(traceType(kTraceLevel), text, arguments...);
}

// Only the exact text "1" switches profiling on; a missing key reads as "0".
bool profileKeyIsOn() {
    return CKesINIFile().readString(kProfileSection, kProfileKey, "0") == kProfileOn;
}

// The count is cut to 32 bits and wraps after about 49.7 days. Unsigned subtraction still gives
// the right difference across one wrap: from 4294967290 to 4 is 10 ms.
uint32_t tickMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

/// The durations of each command, kept from the first profiled call until the process ends, when they are dumped if
/// the settings still ask for profiling.
class Profiler {
public:
    struct Summary {
        size_t count = 0;
        uint64_t total = 0;
        uint64_t average = 0;
        uint32_t minimum = 0;
        uint32_t maximum = 0;
    };

    Profiler() { trace("ProfHelper()"); }
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;
    ~Profiler() { dump(); }

    /// Read once, on the module's first command.
    bool isOn() {
        if (m_switch == Switch::NotRead) m_switch = profileKeyIsOn() ? Switch::On : Switch::Off;
        return m_switch == Switch::On;
    }

    // Creates the command's record if there is none, so a record can exist before it has any
    // duration.
    void name(uint16_t command, const KesString& name) { m_records[command].name = name; }

    /// As before the first command: the switch is read again and no call is counted.
    void forget() {
        m_switch = Switch::NotRead;
        m_records.clear();
    }

    // Returns the figures over all calls of the command so far, this one included. They are
    // computed afresh from the whole list each time.
    Summary add(uint16_t command, uint32_t duration) {
        std::vector<uint32_t>& durations = m_records[command].durations;
        durations.push_back(duration);
        return summarise(durations);
    }

private:
    enum class Switch { NotRead, Off, On };
    struct Record {
        KesString name;
        std::vector<uint32_t> durations;
    };

    static Summary summarise(const std::vector<uint32_t>& durations) {
        Summary summary;
        summary.count = durations.size();
        // Leaves all figures at zero and keeps the division below from dividing by zero.
        if (durations.empty()) return summary;
        // The 64-bit start value makes the whole sum run in 64 bits. Durations 3, 4 and 6 give
        // total 13, minimum 3, maximum 6 and, by whole division, average 4.
        summary.total = std::accumulate(durations.begin(), durations.end(), uint64_t{0});
        summary.average = summary.total / summary.count;
        const auto [minimum, maximum] = std::minmax_element(durations.begin(), durations.end());
        summary.minimum = *minimum;
        summary.maximum = *maximum;
        return summary;
    }

    void dump() const {
        // Asks the settings again instead of m_switch, so calls that were recorded are not dumped
        // if the key has been turned off since.
        if (!profileKeyIsOn()) return;
        trace("Dumping profiling data");
        logEntry(eLogType::Prof, "function name;call count;total time;min;max;avg");
        for (const auto& [command, record] : m_records) {
            const Summary summary = summarise(record.durations);
            const std::string line = record.name.toUtf8() + ";" + std::to_string(summary.count) + ";" +
                                     std::to_string(summary.total) + ";" + std::to_string(summary.minimum) + ";" +
                                     std::to_string(summary.maximum) + ";" + std::to_string(summary.average) + ";";
            logEntry(eLogType::Prof, "PRDUMP: %s", line);
            globalLog().queue_flush();
        }
    }

    Switch m_switch = Switch::NotRead;
    // Ordered by command number, which is also the order of the dump.
    std::map<uint16_t, Record> m_records;
};

Profiler& profiler() {
    static Profiler instance;
    return instance;
}
// Binding this reference builds the profiler while the module's static objects are initialised, so
// its destructor runs at process end even if no command ever came.
[[maybe_unused]] const Profiler& s_profiler = profiler();

/// The full name of the method that called the command.
KesString callingMethod(RuntimeCallback cb) {
    return KesCBNotation(cb).getNotationValue("$cproc()", "$fullname");
}

/// The runtime's error variables and the command's status and result fields.
class ErrorItems {
public:
    explicit ErrorItems(RuntimeCallback cb)
        : m_code("#ERRCODE", cb),
          m_text("#ERRTEXT", cb),
          m_status(external::field::kStatus, cb),
          m_result(external::field::kResult, cb) {}

    // Has to run before the command is dispatched: the handler may write the status and result
    // itself, and a later reset would wipe them.
    void reset() {
        m_code.setValue(0);
        m_text.setValue("");
        m_status.setValue("0");
        m_result.setValue("");
    }

    /// The code goes into "#ERRCODE" in 16 bits and into the status whole.
    void set(int32_t code, const KesString& text) {
        // Code 70000 would arrive here as 4464, while the status below reads "70000".
        m_code.setValue(static_cast<int16_t>(code));
        m_text.setValue(text);
        m_status.setValue(KesString(std::to_string(code)));
    }

private:
    KesCBShort m_code;
    KesCBString m_text;
    KesCBString m_status;
    KesCBString m_result;
};

/// An exception's text without the line feed that the class library ends it with.
KesString exceptionText(const kes::Exception& error) {
    KesString text = error.text();
    text.rtrim('\n');
    return text;
}

// Runs one command and turns whatever it throws into the error variables. Logging of a failure and
// profiling come after the outcome is set, so they see failed calls as well.
void runCommand(RuntimeCallback cb) {
    const int16_t command = GetPackageId(cb);
    ErrorItems errors(cb);
    // Holds the calling method while tracing, then the command's name once profiling or a failure
    // needs it; the END line prints whichever was set last.
    KesString callLabel;
    bool ok = false;
    // Kept in a local so that the start and the end of the measurement agree even if the command
    // calls forgetProfile.
    const bool profiling = profiler().isOn();
    uint32_t start = 0;
    try {
        if (isTracing(kTraceLevel)) {
            callLabel = KesString(" : ") + callingMethod(cb);
            trace("CALL: %s", callLabel);
        }
        if (profiling) {
            callLabel = commandName(command);
            profiler().name(static_cast<uint16_t>(command), callLabel);
            // Taken after the name lookups, so they do not count towards the command's time.
            start = tickMilliseconds();
        }
        errors.reset();
        dispatchCommand(command, cb);
        ok = true;
    } catch (const kes::Exception& error) {
        // Only this type carries its own code, so it is caught ahead of the general handlers.
        errors.set(error.code(), exceptionText(error));
    } catch (const std::exception& error) {
        errors.set(kStandardExceptionCode, KesString::fromUtf8(error.what()));
    } catch (...) {
        errors.set(kUnknownExceptionCode, kUnknownExceptionText);
        reportUnknownError();
    }
    // Logged whatever the trace level. This stands outside the try block above, so an exception
    // from here goes on to extmain.
    if (!ok) {
        callLabel = commandName(command);
        logEntry(eLogType::Error, "Function     : %s", callLabel);
        logEntry(eLogType::Error, "VKT Location : %s", callingMethod(cb));
    }
    // Has its own try block, so that trouble while recording cannot change the outcome already set
    // for the command.
    if (profiling) {
        try {
            const uint32_t elapsed = tickMilliseconds() - start;
            const Profiler::Summary summary = profiler().add(static_cast<uint16_t>(command), elapsed);
            logEntry(eLogType::Prof, "PROFILE: Z7 func: %s  [c: %s | t: %sms | avg: %sms | tot: %sms]", callLabel,
                     summary.count, elapsed, summary.average, summary.total);
        } catch (...) {
            trace("Internal error while collecting profile data.");
        }
    }
    trace("END: %s", callLabel);
}

}  // namespace

// The next command reads the profile setting again, which lets a changed setting take effect
// without a restart.
void forgetProfile() {
    profiler().forget();
}

}  // namespace kes::ext

// Handles the runtime's messages and returns 0 in every case; a command's failure is reported
// through the error variables, not the return value.
extern "C" __attribute__((visibility("default"))) int16_t extmain(int16_t message, void* /*perEntry*/,
                                                                  intptr_t /*mainWindow*/, intptr_t /*frontWindow*/,
                                                                  intptr_t /*instance*/, RuntimeCallback cb) {
    const kes::ExternalCall scope;
    try {
        switch (static_cast<external::Message>(message)) {
            case external::Message::Execute: kes::ext::runCommand(cb); break;
            case external::Message::DesignInfo:
                DesignInfo(kes::ext::moduleInstance(), kes::ext::kCommandTable.baseId, cb);
                break;
            case external::Message::DesignSetup: DesignSetup(1, cb); break;
            default: break;
        }
    } catch (...) {
        // Stops every exception here, since the caller is on the other side of a C interface. This
        // also covers the design messages, which have no handler of their own.
        kes::reportUnknownError();
        kes::ext::logEntry(eLogType::Error, "Unknown Exception in SharedFn");
    }
    return 0;
}

// The execution log of jobs, and the commands that steer the process log.
#include "Corecmd.h"
#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/CKesTime.h"
#include "kesbase/transport/file/CKesFile.h"

namespace corecmd::log {
namespace {

constexpr const char* kExecutionLog = "execution.log";
constexpr unsigned kExecutionFields = 4;
constexpr int kSubsystemTraceLevel = 3;

/// Appends one line: the local time, the level and the four parameters, each quoted as it is, separated by ";".
void writeExecutionLog(RuntimeCallback cb, const char* level) {
    // The four handlers below share this body and its demand for four parameters; they differ only
    // in the level word.
    const CommandParameters parameters{cb};
    parameters.require(kExecutionFields);
    CKesTime now;
    // Has to come before getString, which formats the time for the line.
    now.useLocalTime(true);
    KesString line = KesString("\"") + now.getString(ETimeFormat::DateTime) + "\";\"" + level + "\"";
    for (unsigned k = 1; k <= kExecutionFields; ++k) line << ";\"" << parameters.text(k).getValue() << "\"";
    line << "\n";
    CKesFile file;
    // The file is opened and closed again for each line, and append mode keeps the lines already
    // there.
    file.setFile(CKesInstance::getLogPath() + "/" + kExecutionLog);
    file.setMode(eFileMode::Append);
    file.open();
    file.write(line);
    file.close();
}

}  // namespace

void execError(RuntimeCallback cb) {
    writeExecutionLog(cb, "ERROR");
}

void execWarn(RuntimeCallback cb) {
    writeExecutionLog(cb, "WARNING");
}

void execInfo(RuntimeCallback cb) {
    writeExecutionLog(cb, "INFO");
}

void execSuccess(RuntimeCallback cb) {
    writeExecutionLog(cb, "SUCCESS");
}

// Acts on the process log, as flush does; the execution log written above is a separate file.
void truncate(RuntimeCallback /*cb*/) {
    globalLog().truncate();
}

void flush(RuntimeCallback /*cb*/) {
    globalLog().queue_flush();
}

// Leaves a trace entry at level 3 and sets nothing up.
void initializeSubsystem(RuntimeCallback /*cb*/) {
    KES_TRACE(kSubsystemTraceLevel, "Initializing external subsystem");
}

void setTraceLevel(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    // The level applies to the whole process, not just to the calling job.
    CKesInstance::setTraceLevel(parameters.shortNumber(1).getValue());
}

void allowFatalDialog(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    // Any number above 0 allows the dialog; 0 and negative numbers forbid it. The flag is static,
    // so the last call decides for the process.
    CKesLog::sAllowFatalDialog = parameters.shortNumber(1).getValue() > 0 ? 1 : 0;
}

}  // namespace corecmd::log

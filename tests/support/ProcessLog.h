#pragma once

#include <filesystem>
#include <string>

#include "kesbase/foundation/log/Log.h"
#include "tests/support/Files.h"

namespace test {

/// What the process log receives while this object lives, at the given trace level. For tests that link kesbase.
class ProcessLog {
public:
    explicit ProcessLog(int16_t traceLevel = 0) {
        globalLog().queue_flush();
        globalLog().truncate();
        CKesLog::sTraceLevel = traceLevel;
    }
    ProcessLog(const ProcessLog&) = delete;
    ProcessLog& operator=(const ProcessLog&) = delete;
    ~ProcessLog() { CKesLog::sTraceLevel = 0; }

    std::string text() const {
        globalLog().queue_flush();
        const auto file = home() / "log/system.log";
        return std::filesystem::exists(file) ? readFile(file) : "";
    }
};

}  // namespace test

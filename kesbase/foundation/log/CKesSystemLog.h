#pragma once

#include <string_view>

#include "kesbase/foundation/Export.h"

/// Writes to the system's log (syslog, under the name "Quelvane") the events that must be seen outside the
/// product's own log files: fatal signals, failed runs, service start and stop. ERROR and FATAL entries also go to
/// standard error, as "ERROR: text". Secrets in the texts are masked (see kes::maskSecrets). Any thread may write.
class KES_API CKesSystemLog {
public:
    enum class Kind { Ok, Info, Warn, Error, Fatal, Debug };

    CKesSystemLog() = default;
    /// The entries go under the product's name, whatever this one is.
    explicit CKesSystemLog(std::string_view /*name*/) {}
    /// Writes one entry.
    CKesSystemLog(Kind kind, std::string_view text) { write(kind, text); }

    static void write(Kind kind, std::string_view text);
    static void info(std::string_view text) { write(Kind::Info, text); }
    static void error(std::string_view text) { write(Kind::Error, text); }
    /// For an event whose cause the caller reports itself: whatever its kind, only setEchoAll() shows it.
    static void record(Kind kind, std::string_view text);

    /// For a program that reports its progress on the console: entries of every kind go to standard error.
    static void setEchoAll(bool echoAll);
};

/*
 * Prints entries on standard output by the option "format"; write() goes through the buffer of
 * stdio, and flush() empties that buffer.
 */
#include "kesbase/foundation/log/CKesLogConsole.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kConsoleFormat = "$type$: $message$";

}  // namespace

CKesLogConsole::CKesLogConsole() {
    setOption("format", kConsoleFormat);
}

bool CKesLogConsole::write(const CKesLogMessage& entry) {
    if (!acceptsMessage(entry)) return true;
    std::string line;
    // An emptied option falls back to the short format too.
    format(getOption("format", kConsoleFormat), line, entry);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    return true;
}

void CKesLogConsole::flush() {
    std::fflush(stdout);
}

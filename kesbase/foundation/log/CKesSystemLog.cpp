/*
 * Sends masked, shortened text to the system log of the platform and, on demand, to standard
 * error. write() and record() share writeEntry() and differ in one flag: write() also echoes
 * errors, while record() echoes only after setEchoAll(true).
 */
#include "kesbase/foundation/log/CKesSystemLog.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <string>

#include "kesbase/foundation/text/Masking.h"
#include "kesbase/foundation/text/Quoting.h"
#include "platform/service/SystemLog.h"

namespace {

using platform::Severity;

struct KindTraits {
    const char* name;
    Severity severity;
};

// Indexed by the number of the Kind, so the rows must keep its order.
constexpr std::array<KindTraits, 6> kKinds = {{
    {"OK   ", Severity::Notice},
    {"INFO ", Severity::Info},
    {"WARN ", Severity::Warning},
    {"ERROR", Severity::Error},
    {"FATAL", Severity::Critical},
    {"DEBUG", Severity::Debug},
}};

/// An entry may gather the messages of many components, which have each been cut already.
constexpr size_t kMaxEntry = 64 * kes::kMaxQuoted;

std::atomic<bool> echoesAll = false;

void writeEntry(CKesSystemLog::Kind kind, std::string_view original, bool echoesErrors) {
    const auto index = static_cast<size_t>(kind);
    // A kind outside the table is treated as an error.
    const KindTraits& traits = kKinds[index < kKinds.size() ? index : static_cast<size_t>(CKesSystemLog::Kind::Error)];
    // Masking comes before the cut, which could otherwise split a secret so that it goes
    // unrecognised.
    const std::string masked = kes::cutForMessage(kes::maskSecretsUtf8(original), kMaxEntry);
    std::string_view text = masked;
    while (text.ends_with('\n')) text.remove_suffix(1);
    platform::writeSystemLog(traits.severity, text);
    if (echoesAll || (echoesErrors && traits.severity >= Severity::Error))
        std::fprintf(stderr, "%s: %.*s\n", traits.name, static_cast<int>(text.size()), text.empty() ? "" : text.data());
}

}  // namespace

void CKesSystemLog::write(Kind kind, std::string_view text) {
    writeEntry(kind, text, true);
}

void CKesSystemLog::record(Kind kind, std::string_view text) {
    writeEntry(kind, text, false);
}

void CKesSystemLog::setEchoAll(bool echoAll) {
    echoesAll = echoAll;
}

// The network command runner: each command runs on the runtime's thread against the module's time-out, and its
// failures end in the runtime's error variables.
#include "externals/network/CommandRunner.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "externals/framework/Framework.h"
#include "externals/network/Deadline.h"
#include "kesbase/bridge/DesignHelpers.h"
#include "kesbase/bridge/ExternalCall.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/log/Log.h"

namespace kes::net {
namespace {

constexpr int32_t kUnlimited = -1;
constexpr int32_t kTimedOutCode = 123;
constexpr const char* kTimedOutText = "Command timed out";
constexpr int32_t kTimedOutExceptionCode = 1022;
constexpr const char* kTimedOutExceptionText = "Command timed out.";
constexpr int32_t kUnknownFailureCode = 10099;
constexpr const char* kUnknownFailureText = "Unspecified System Exception.";

// Lasts from command to command. It is either kUnlimited or at least 1, because setCommandTimeout
// maps every smaller value to kUnlimited.
int32_t commandTimeout = kUnlimited;
// Has a limit only while a command runs; runCommand sets it at the start and lifts it at the end.
Deadline s_deadline = Deadline::unlimited();

/// The items that a failed command writes; bound only once the command has failed, so that a success touches none.
class ErrorItems {
public:
    explicit ErrorItems(RuntimeCallback cb) : m_cb(cb) {}

    void setStatus(int32_t code) const { KesCBLong(external::field::kStatus, m_cb).setValue(code); }
    void setCode(int32_t code) const { KesCBLong("#ERRCODE", m_cb).setValue(code); }
    void setText(const KesString& text) const { KesCBString("#ERRTEXT", m_cb).setValue(text); }

    void setAll(int32_t code, const KesString& text) const {
        setStatus(code);
        setCode(code);
        setText(text);
    }

private:
    RuntimeCallback m_cb;
};

KesString messageOf(const kes::Exception& error) {
    KesString text = error.text();
    text.rtrim('\n');
    return text;
}

void runHandler(int16_t command, RuntimeCallback cb) {
    const auto handlers = ext::kCommandTable.handlers;
    // The sign is tested before the cast, which would turn a negative number into a huge index.
    if (command < 0 || static_cast<size_t>(command) >= handlers.size()) return;
    if (const ext::CommandHandler handler = handlers[static_cast<size_t>(command)]) handler(cb);
}

void runCommand(RuntimeCallback cb, const RunnerStyle& style) {
    const ErrorItems errors(cb);
    // Fixed once per command, so all its steps share one span: with 5000 ms, a connect that takes
    // 3000 leaves 2000 for what follows.
    s_deadline = commandTimeout == kUnlimited ? Deadline::unlimited()
                                              : Deadline::after(std::chrono::milliseconds(commandTimeout));
    try {
        runHandler(GetPackageId(cb), cb);
    } catch (const CommandTimedOut&) {
        if (style.timeOutAsException) {
            // fail() throws, and a catch clause does not catch what its sibling throws, so the
            // exception needs a try of its own. This way its code and text are recorded like those
            // of any other failure.
            try {
                ext::fail(kTimedOutExceptionCode, kTimedOutExceptionText);
            } catch (const KesException& error) {
                errors.setAll(error.code(), messageOf(error));
            }
        } else {
            // The status is left alone here; only the two error variables change.
            errors.setCode(kTimedOutCode);
            errors.setText(kTimedOutText);
        }
    } catch (const KesException& error) {
        errors.setAll(error.code(), messageOf(error));
    } catch (const KesSystemException& error) {
        // A system exception sets the status and the text but leaves #ERRCODE as it was, unlike
        // the other exceptions.
        errors.setStatus(error.code());
        errors.setText(messageOf(error));
    } catch (...) {
        if (style.warnsOnUnknownFailure) {
            kes_raise_debug();
            reportUnknownError();
        }
        errors.setAll(kUnknownFailureCode, kUnknownFailureText);
    }
    s_deadline = Deadline::unlimited();
}

}  // namespace

int Deadline::pollMilliseconds() const {
    if (isUnlimited()) return -1;
    // Rounded up so that 0.3 ms left gives 1. Rounding down would give 0, and poll would return at
    // once, again and again, until the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_point - Clock::now()).count();
    // A passed deadline gives 0, not a negative number, which poll would take as no limit. Spans
    // beyond the int range, about 24 days, are cut to its maximum.
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, std::numeric_limits<int>::max()));
}

const Deadline& commandDeadline() {
    return s_deadline;
}

void checkDeadline() {
    if (s_deadline.hasPassed()) throw CommandTimedOut{};
}

// Each round asks for the time left anew, so waits broken by signals do not add up beyond the
// deadline.
short awaitDescriptor(int descriptor, short events) {
    pollfd entry{.fd = descriptor, .events = events, .revents = 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, s_deadline.pollMilliseconds());
        // May hold POLLERR or POLLHUP, which poll reports even when `events` did not ask for them.
        if (ready > 0) return entry.revents;
        // A wait that ran out normally throws here; if it had been cut to the int maximum, the
        // deadline is still ahead and the loop waits again.
        if (ready == 0 || (ready < 0 && errno != EINTR)) checkDeadline();
        if (ready < 0 && errno != EINTR) return POLLERR;
    }
}

void setCommandTimeout(int32_t milliseconds) {
    commandTimeout = milliseconds < 1 ? kUnlimited : milliseconds;
}

int16_t runEntry(int16_t message, RuntimeCallback cb, const RunnerStyle& style) {
    const ExternalCall scope;
    // The result is 0 for every message; a command's failure shows only in the error variables and
    // the status.
    switch (static_cast<external::Message>(message)) {
        case external::Message::Execute: runCommand(cb, style); break;
        case external::Message::DesignInfo: DesignInfo(ext::moduleInstance(), ext::kCommandTable.baseId, cb); break;
        case external::Message::DesignSetup: DesignSetup(1, cb); break;
        default: break;
    }
    return 0;
}

}  // namespace kes::net

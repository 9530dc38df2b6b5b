#pragma once

#include <initializer_list>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesVariant.h"
#include "kesbase/foundation/log/LogSite.h"

namespace kes {

/// Writes the entry trace "Class::operation(arguments)" of a call and, at the end of the scope, its exit trace
/// "Class::operation() - exit". A call that an exception ends has no exit trace. Used through KES_TRACE_CALL.
class KES_API CallTrace {
public:
    CallTrace() = default;
    ~CallTrace() {
        if (m_signature != nullptr) [[unlikely]]
            leave();
    }
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    /// `signature` is the compiler's text for the calling function; `format` is what stands in the brackets.
    template <class... Arguments>
    void enter(const LogSite& site, const char* signature, const char* format = "", const Arguments&... arguments) {
        writeEntry(site, signature, format, {CKesVariant(arguments)...});
    }

private:
    void writeEntry(const LogSite& site, const char* signature, const char* format,
                    std::initializer_list<CKesVariant> arguments);
    void leave() noexcept;

    const char* m_signature = nullptr;
    LogSite m_site{};
    int m_exceptionsAtEntry = 0;
};

}  // namespace kes

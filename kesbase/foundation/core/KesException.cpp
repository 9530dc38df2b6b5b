#include "kesbase/foundation/core/KesException.h"

#include <utility>

#include "kesbase/foundation/core/CKesObject.h"

namespace {

/// What the log entries of the short constructors carry in place of a function name and a code.
constexpr const char* kShortFormFunction = "Exception";
constexpr int32_t kShortFormLogCode = 0;

int32_t codeOrDefault(int32_t code) {
    return code == 0 ? kes::kDefaultCode : code;
}

template <typename... Arguments>
KesString logShortForm(const char* module, const char* file, int32_t line, const KesString& text,
                       const Arguments&... arguments) {
    return CKesObject::write(module, file, static_cast<uint32_t>(line), kShortFormFunction, eLogType::Error,
                             kShortFormLogCode, text, arguments...);
}

}  // namespace

[[gnu::noinline]] void kes_raise_debug() noexcept {
    asm volatile("");  // Keeps the optimiser from dropping the calls.
}

kes::Exception::Exception(int32_t code, const char* file, int32_t line, KesString text) {
    kes_raise_debug();
    std::string utf8 = text.toUtf8();
    std::string message;
    if (!text.encodeTo(message, processEncoding(), OnBadInput::Escape)) message = utf8;
    m_details = std::make_shared<const Details>(
        Details{code, line, file ? file : "", std::move(text), std::move(message), std::move(utf8)});
}

KesException::KesException() : Exception(0, "", 0, {}) {}

KesException::KesException(const char* module, int32_t code, const char* file, int32_t line, const KesString& text,
                           const CKesVariant& a1, const CKesVariant& a2, const CKesVariant& a3, const CKesVariant& a4,
                           const CKesVariant& a5)
    : Exception(codeOrDefault(code), file, line, logShortForm(module, file, line, text, a1, a2, a3, a4, a5)) {}

KesException::KesException(const char* module, const char* file, uint32_t line, const char* function, eLogType type,
                           int32_t code, const KesString& text, const CKesVariant& a1, const CKesVariant& a2,
                           const CKesVariant& a3, const CKesVariant& a4, const CKesVariant& a5)
    : Exception(code, file, static_cast<int32_t>(line),
                CKesObject::write(module, file, line, function, type, code, text, a1, a2, a3, a4, a5)) {}

KesSystemException::KesSystemException(const char* module, int32_t code, const char* file, int32_t line,
                                       const KesString& text, const CKesVariant& a1, const CKesVariant& a2,
                                       const CKesVariant& a3, const CKesVariant& a4, const CKesVariant& a5)
    : Exception(codeOrDefault(code), file, line, logShortForm(module, file, line, text, a1, a2, a3, a4, a5)) {}

KesSystemException::KesSystemException(const char* module, const char* file, int32_t line, const KesString& text,
                                       const CKesVariant& a1, const CKesVariant& a2, const CKesVariant& a3,
                                       const CKesVariant& a4, const CKesVariant& a5)
    : KesSystemException(module, kes::kDefaultCode, file, line, text, a1, a2, a3, a4, a5) {}

#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesVariant.h"
#include "kesbase/foundation/core/LogType.h"
#include "kesbase/foundation/text/KesString.h"

/// Does nothing. Every exception calls it while it is built, so one breakpoint stops at every throw.
KES_API void kes_raise_debug() noexcept;

namespace kes {

/// Exception codes that all modules share, beside kLibraryCode. Catch sites report them to the user.
inline constexpr int32_t kConversionCode = 123;   ///< failed conversions and unusable sources
inline constexpr int32_t kMemoryCode = 1000;      ///< memory and size limits
inline constexpr int32_t kDefaultCode = 5124;     ///< no code was given
inline constexpr int32_t kAssertionCode = 10001;  ///< failed assertions, bad arguments and positions

/// What KesException and KesSystemException have in common; catch this to handle both.
/// Building one writes one log entry, copying it none. The message is the text with "%s", "%c", "%d"
/// and "%x" replaced by the arguments in turn, and it ends with a line feed.
class KES_API Exception : public std::exception {
public:
    int32_t code() const noexcept { return m_details->code; }
    const KesString& text() const noexcept { return m_details->text; }
    /// text() in the process encoding, characters outside it as character references.
    const char* message() const noexcept { return m_details->message.c_str(); }
    /// text() in UTF-8.
    const char* what() const noexcept override { return m_details->utf8.c_str(); }
    const char* file() const noexcept { return m_details->file.c_str(); }
    int32_t line() const noexcept { return m_details->line; }

protected:
    Exception(int32_t code, const char* file, int32_t line, KesString text);

private:
    struct Details {
        int32_t code;
        int32_t line;
        std::string file;
        KesString text;
        std::string message;
        std::string utf8;
    };
    std::shared_ptr<const Details> m_details;  ///< shared, so that copying cannot throw
};

}  // namespace kes

/// The exception for failures of the product's classes. It does not catch a KesSystemException.
class KES_API KesException : public kes::Exception {
public:
    /// Code 0 and no texts; logs nothing.
    KesException();

    /// The short form: logs at ERROR with function "Exception" and code 0. Code 0 becomes kes::kDefaultCode.
    KesException(const char* module, int32_t code, const char* file, int32_t line, const KesString& text,
                 const CKesVariant& a1 = 0, const CKesVariant& a2 = 0, const CKesVariant& a3 = 0,
                 const CKesVariant& a4 = 0, const CKesVariant& a5 = 0);

    /// The long form: logs with the values given and keeps the code as it is.
    KesException(const char* module, const char* file, uint32_t line, const char* function, eLogType type, int32_t code,
                 const KesString& text, const CKesVariant& a1 = 0, const CKesVariant& a2 = 0, const CKesVariant& a3 = 0,
                 const CKesVariant& a4 = 0, const CKesVariant& a5 = 0);
};

/// The exception for broken preconditions, exhausted resources and failed system calls. It logs as
/// the short form of KesException does, and does not catch a KesException.
class KES_API KesSystemException : public kes::Exception {
public:
    KesSystemException(const char* module, int32_t code, const char* file, int32_t line, const KesString& text,
                       const CKesVariant& a1 = 0, const CKesVariant& a2 = 0, const CKesVariant& a3 = 0,
                       const CKesVariant& a4 = 0, const CKesVariant& a5 = 0);

    /// With kes::kDefaultCode.
    KesSystemException(const char* module, const char* file, int32_t line, const KesString& text,
                       const CKesVariant& a1 = 0, const CKesVariant& a2 = 0, const CKesVariant& a3 = 0,
                       const CKesVariant& a4 = 0, const CKesVariant& a5 = 0);
};

/// The module name in the log entries of these macros. Other modules define it for their whole target.
#ifndef KES_MODULE
#define KES_MODULE ::kes::kLibraryModule
#endif

/// KES_THROW("Connect failed: %s", reason): a long-form KesException at ERROR with code 15.
#define KES_THROW(...)                                                                               \
    throw ::KesException(KES_MODULE, __FILE__, __LINE__, ::kes::kUnnamedFunction, ::eLogType::Error, \
                         ::kes::kLibraryCode, __VA_ARGS__)

/// KES_THROW_CODE(kes::kAssertionCode, "Bad column %d", column): a short-form KesException.
#define KES_THROW_CODE(code, ...) throw ::KesException(KES_MODULE, (code), __FILE__, __LINE__, __VA_ARGS__)

/// KES_THROW_SYSTEM(kes::kDefaultCode, "Could not open %s", name): a KesSystemException.
#define KES_THROW_SYSTEM(code, ...) throw ::KesSystemException(KES_MODULE, (code), __FILE__, __LINE__, __VA_ARGS__)

/// Throws "Assertion failed: " and `conditionText`, for a check whose message callers know.
#define KES_ASSERT_AS(condition, conditionText) \
    ((condition) ? void() : KES_THROW_CODE(::kes::kAssertionCode, "Assertion failed: %s", (conditionText)))

/// Throws "Assertion failed: " and the condition's source text, in every build.
#define KES_ASSERT(condition) KES_ASSERT_AS(condition, #condition)

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/datafiles/DataFileError.h"

namespace pardo {

class Library;

/// The debugger's options, kept in a library as the data class "#DEBUG" (see docs/formats/debug-options.md).
struct DebugOptions {
    enum Flag : uint8_t {
        kTraceAlways,     ///< trace whenever execution resumes
        kIgnoreErrors,    ///< errors take their usual alert
        kIgnoreCommands,  ///< the debugger's commands of methods do nothing
        kNoBreakKeys,     ///< the break keys are not looked for
        kEditorDebug,     ///< method editors open in debug mode
        kEditorReadOnly,  ///< and get the read-only look there
        kFlags,
    };
    static constexpr std::string_view kClassName = "#DEBUG";
    static constexpr int32_t kDefaultLimit = 200;
    static constexpr int32_t kMaxLimit = 99999999;

    std::array<bool, kFlags> flags{};
    /// Rows kept in the debugger's trace list.
    int32_t traceListLimit = kDefaultLimit;

    bool operator==(const DebugOptions&) const = default;

    /// The library's options; the defaults when it keeps none, or none that reads.
    static DebugOptions read(Library& library);
    /// Stores the options in the library, creating the class when it has none; 1212 when the name is another kind's.
    DataFileError write(Library& library) const;
    /// The options of a stored block's data, as read() takes them.
    static DebugOptions fromStored(const uint8_t* data, size_t length, bool otherByteOrder);
};

}  // namespace pardo

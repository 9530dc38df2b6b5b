#pragma once

#include <optional>

#include "runtime/devtools/findreplace/SearchState.h"

namespace pardo::findreplace {

/// One run of a search: where it started, what it does and its first hit. The walks of every class kind share it.
struct SearchState::Run {
    Library& library;
    int mode;
    bool replacing;
    LogPosition start;
    /// The start position's class is searched from its beginning.
    bool fromStart;
    std::optional<LogPosition> firstHit;
    std::optional<LogPosition> lastHit;
    int hits = 0;
    /// The units searched so far (fields, items, table lines, method lines): the user may break off every tenth.
    int units = 0;
    /// The last error of a class or a method that the run passed over.
    int16_t failed = 0;
    /// The place whose error ended the run, handed back like a hit.
    std::optional<LogPosition> failedAt;
};

}  // namespace pardo::findreplace

#pragma once

#include <cstdint>

namespace dqodbc {

/// What becomes of the columns of a long type. No mode delivers a cut value.
enum class LobMode : uint8_t {
    Inline,    ///< read value by value, in single rows where the driver needs that
    Truncate,  ///< read in blocks like other columns; a value above LONG_SIZE is read again, or fails the fetch
    Handle,    ///< refused
};

/// How the values of a result are asked for and delivered.
struct ReadSettings {
    bool convert = false;           ///< numbers, dates and times get fixed text forms, not the driver's
    bool unicode = false;           ///< text may be delivered as UTF-16
    bool forceUnicode = false;      ///< all text is
    bool forceNumericChar = false;  ///< decimals keep the driver's text all the same
    bool numericsAsText = false;    ///< decimals come as text, perhaps with a comma
    bool blankIsEmpty = false;      ///< the database stores the empty text as one blank
    bool nativeData = false;        ///< values come in their own ODBC types, and stay so in the table unless `convert`
    LobMode lobMode = LobMode::Inline;
};

}  // namespace dqodbc

#pragma once

#include <span>

struct sqlite3;

namespace kes {

/// An SQL function of the product's own.
struct SqlFunction {
    const char* title;                       ///< for error texts
    int (*registerOn)(sqlite3* connection);  ///< answers SQLite's result code
};

/// pos, XElement, XAttributes, XForest, XAggregate, XConcat and strftime. The XML functions escape nothing.
std::span<const SqlFunction> sqlFunctions();

}  // namespace kes

#pragma once

#include <cstdint>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/values/Calculation.h"

namespace pardo {

/// What the SQL engine over data files gives the record commands. Without one installed every statement is refused.
class DataFileSql {
public:
    static constexpr int16_t kRefused = 1;

    virtual ~DataFileSql() = default;
    /// 0 when the statement ran, kRefused when it did not, or an error.
    virtual int16_t runDataFileSql(const ItemScope& /*scope*/, Calculation /*statement*/) { return kRefused; }
};

inline DataFileSql& dataFileSql() {
    return Service<DataFileSql>::get();
}

}  // namespace pardo

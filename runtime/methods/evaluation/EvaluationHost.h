#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

class ItemAccess;

/// What calculations need of the layers above the method engine: the method run's error variables, externals, SQL
/// sessions, lookups, the mouse and drag state, data files and the class-data difference. Each default answers as a
/// runtime without that layer.
class EvaluationHost {
public:
    virtual ~EvaluationHost() = default;

    /// A parameter's calculation failed; the method run keeps the number in its error variables.
    virtual void recordEvaluationError(ItemAccess& /*items*/, ErrorCode /*error*/) {}
    /// A value was stored through an object column that leads nowhere.
    virtual void noteFailedAssignment() {}

    /// The entry text of an external function by its id; nothing when it has none.
    virtual std::optional<std::string> externalEntry(int32_t /*id*/) { return std::nullopt; }
    /// Runs an external function, which reads its arguments through externalParameterAccess(); gives its answer.
    virtual ErrorCode invokeExternal(const ItemScope& /*scope*/, std::string_view /*entry*/) { return ErrorCode::None; }

    /// Searches the named lookup definition (the first for an empty name) for the key. Fills `result` with field
    /// `field` of the record found, or clears it; an error when there is no such definition.
    virtual ErrorCode lookup(std::string_view /*name*/, const Value& /*key*/, int /*field*/, Value& result) {
        result.clear();
        return ErrorCode{2889};
    }
    /// The current SQL session's answer to a keyword, which replaces the value.
    virtual void sqlKeyword(Value& keyword) { keyword.setText(""); }
    /// Information number n of the current SQL session; an error number when the session fails.
    virtual ErrorCode sqlInfo(int /*n*/, Value& result) {
        result.setText("");
        return ErrorCode::None;
    }
    /// The SQL text of a column or condition block for the function code that holds it.
    virtual void fieldListSql(uint8_t /*code*/, Bytes /*block*/, Value& result) { result.setText(""); }

    /// Information n (1 to 6) of the current drag.
    virtual void dragDropInfo(int /*n*/, Value& result) { result.setInt(0); }
    virtual bool mouseButtonDown(bool /*primary*/) { return false; }
    /// The colour code of an RGB triple.
    virtual int32_t colourValue(int red, int green, int blue) {
        constexpr int kGreenShift = 8;
        constexpr int kBlueShift = 16;
        return red | (green << kGreenShift) | (blue << kBlueShift);
    }
    /// The 1-based index of a colour code in the open library's colour table.
    virtual std::optional<int> libraryColourIndex(int32_t /*code*/) { return std::nullopt; }

    /// The full path of the data file in slot n (from 1) of the table of open files; empty for a closed slot.
    virtual std::string openFilePath(int /*slot*/) { return {}; }
    /// System information n: false when nothing knows n.
    virtual bool systemValue(int /*n*/, Value& /*result*/) { return false; }
    /// The key that scrambles text when a calculation gives none: the runtime's setting, else the usual one.
    virtual std::string defaultScrambleKey();

    /// Leaves in `newRow` the difference list of two rows.
    virtual void classDataDifference(Value& newRow, const Value& /*oldRow*/) { newRow.setText(""); }
    /// Leaves in `difference` the old row with the difference applied.
    virtual void classDataPatch(Value& difference, const Value& /*oldRow*/) { difference.setText(""); }
};

inline EvaluationHost& evaluationHost() {
    return Service<EvaluationHost>::get();
}

}  // namespace pardo

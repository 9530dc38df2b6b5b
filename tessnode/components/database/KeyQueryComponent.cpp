/*
 * Copies each input block to the output and overwrites one column with what the database gives for
 * the row's key. configure() resolves the columns and splits the query once, and step() goes
 * through fillValues(), which calls a function for each row. A derived class can pass its own
 * function there and reuse writeValue() and writeDefault().
 */
#include "tessnode/components/database/KeyQueryComponent.h"

#include <optional>
#include <string_view>

#include "kesbase/foundation/log/Log.h"

namespace QRNClasses {
namespace {

/// Enough to tell a unique key from one that is not.
constexpr size_t kMatchesToFetch = 2;

}  // namespace

KeyQueryComponent::KeyQueryComponent() {
    for (const char* name : {"KeyAttribute", "ValueAttribute", "DefaultValue"}) declareOption(name);
    declareOption("DefaultMethod", "0");
}

bool KeyQueryComponent::configure() {
    const KesString keyName = getOption("KeyAttribute");
    const std::optional<size_t> key = getInputPort(1)->getColumnNumber(keyName);
    if (!key) return fail(KES_LOG_ERROR("Key attribute '%s' is not part of the port schema.", keyName));
    const KesString valueName = getOption("ValueAttribute");
    // The value column is sought in the input port because the output starts as a copy of the
    // input.
    const std::optional<size_t> value = getInputPort(1)->getColumnNumber(valueName);
    if (!value) return fail(KES_LOG_ERROR("Value attribute (%s) is not part of the port schema.", valueName));

    m_keyColumn = *key - 1;
    m_valueColumn = *value - 1;
    m_defaultValue = getOption("DefaultValue").toUtf8();
    m_keyIsDefault = getOptions()->isTrue("DefaultMethod");
    m_query = queryTemplate("[Lookup]");
    return true;
}

bool KeyQueryComponent::step() {
    return fillValues([this](Columns& columns, size_t row) { return queryValue(columns, row); });
}

bool KeyQueryComponent::fillValues(const std::function<bool(Columns&, size_t)>& fillValue) {
    return transformBlock([&](CKesTableView& input, CKesMemTable& output) {
        // The copy comes first, as the writer works on it, and a row that fillValue leaves alone
        // keeps its input value. Keys are read from the input, so they stay intact even when the
        // value column is the key column.
        output.assign(&input);
        Columns columns{{input, m_keyColumn}, {output, m_valueColumn}};
        for (size_t row = 0, rows = input.getRowCount(); row < rows; ++row) {
            if (!fillValue(columns, row)) return false;
        }
        return true;
    });
}

bool KeyQueryComponent::queryValue(Columns& columns, size_t row) {
    const std::string_view key = columns.keys.utf8(row);
    if (key.empty()) return true;
    if (!executeQuery(m_query.fill(key))) return false;
    // No row gives the default, one row gives its first column, and two are an error. The count in
    // that error is therefore never above 2.
    if (!fetchBlock(m_matches, kMatchesToFetch)) {
        writeDefault(columns, row);
        // A failed fetch gets here too, and then the answer is false.
        return isEndOfResult();
    }
    if (m_matches.getRowCount() > 1) return fail(reportDuplicateKey(KesString::fromUtf8(key), m_matches.getRowCount()));
    writeValue(columns, row, m_matches.getKesStringValue(0, 0));
    return true;
}

void KeyQueryComponent::writeDefault(Columns& columns, size_t row) const {
    if (m_keyIsDefault) {
        columns.values.copy(row, columns.keys, row);
    } else if (!columns.values.setTextFromUtf8(row, m_defaultValue)) {
        columns.values.setUtf8(row, m_defaultValue);
    }
}

void KeyQueryComponent::writeValue(Columns& columns, size_t row, const KesString& value) {
    // A null that the query found stays null; the default is only for keys without a row.
    if (value.isNull()) {
        columns.values.setNull(row);
    } else if (value.isUnicode()) {
        std::u16string unused;
        columns.values.setUtf16(row, value.utf16(unused));
    } else {
        columns.values.setText(row, value.bytes());
    }
}

}  // namespace QRNClasses

/*
 * Fills one column of the data rows with values found by key in a map held in memory. prepare()
 * resolves the options to column positions. The first step() reads the whole lookup port through
 * load() and store() before it touches the data port, because a row matched earlier could miss its
 * key. After that, each step handles one data block with fillValues().
 */
#include "tessnode/components/rows/CLookupComponent.h"

#include <algorithm>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/table/ColumnReader.h"
#include "tessnode/components/rows/CellWriter.h"

namespace QRNClasses {
namespace {

constexpr int kDataPort = 1;
constexpr int kLookupPort = 2;
/// LookupSize is only a hint, since the table grows.
constexpr int64_t kLargestInitialSize = 1 << 20;

}  // namespace

CLookupComponent::CLookupComponent() {
    for (const char* name : {"KeyAttribute", "ValueAttribute", "DefaultValue", "DefaultMethod"}) declareOption(name);
    declareOption("LookupSize", "1000");
    declareOption("LookupEmpty", "0");
}

bool CLookupComponent::prepare() {
    if (!checkPorts(2, 2, 1, 1)) return false;
    const int64_t size = kes::leadingInteger(getOption("LookupSize").toUtf8());
    if (size <= 0)
        return fail(KES_LOG_ERROR("LookupSize must be a positive number, not '%s'.", getOption("LookupSize")));
    // A LookupSize of 5000000 reserves room for 1048576 entries.
    m_values.reserve(std::min(size, kLargestInitialSize));

    const KesString keyName = getOption("KeyAttribute");
    const auto key = getInputPort(kDataPort)->getColumnNumber(keyName);
    if (!key) return fail(KES_LOG_ERROR("Key attribute (%s) is not part of the port schema.", keyName));
    const KesString valueName = getOption("ValueAttribute");
    const auto value = getInputPort(kDataPort)->getColumnNumber(valueName);
    if (!value) return fail(KES_LOG_ERROR("Value attribute (%s) is not part of the port schema.", valueName));

    m_keyColumn = *key - 1;
    m_valueColumn = *value - 1;
    m_defaultValue = getOption("DefaultValue").toUtf16();
    // With method 1 an unknown key becomes its own value; with any other, DefaultValue is written.
    m_keyIsDefault = getOption("DefaultMethod") == "1";
    return true;
}

bool CLookupComponent::step() {
    if (!m_loaded && !load()) return false;
    return transformBlock([this](CKesTableView& input, CKesMemTable& output) {
        output.assign(&input);
        fillValues(input, output);
        return true;
    });
}

bool CLookupComponent::load() {
    // Where one producer feeds both inputs, it could not finish the lookup rows while it waits for room for the others.
    CPort* dataPort = getInputPort(kDataPort);
    dataPort->setUnbounded(areInputsRelated(kDataPort, kLookupPort));
    while (const Block block = readBlock(kLookupPort)) {
        if (block->getTable()->getColumnCount() < 2)
            return fail(KES_LOG_ERROR("Lookup data needs at least two columns"));
        store(*block->getTable());
    }
    dataPort->setUnbounded(false);
    m_loaded = true;
    // A cancelled run stops here, before data is matched against a map that may be incomplete.
    return !isCancelled();
}

void CLookupComponent::store(const CKesTable& pairs) {
    kes::ColumnReader keys(pairs, 0);
    kes::ColumnReader values(pairs, 1);
    // Stays true once any lookup block has Unicode values, so that fillValues() asks for a Unicode
    // column from its first row.
    m_valuesAreUnicode = m_valuesAreUnicode || values.isUtf16();
    for (size_t row = 0, rows = pairs.getRowCount(); row < rows; ++row) {
        // try_emplace leaves an existing entry alone, which makes the first row of a key win. A
        // null value is stored as an empty optional, to tell it from a key that is absent.
        m_values.try_emplace(std::u16string(keys.utf16(row)), values.isNull(row) ? Value() : Value(values.utf16(row)));
    }
}

void CLookupComponent::fillValues(const CKesTable& input, CKesMemTable& output) const {
    kes::ColumnReader keys(input, m_keyColumn);
    CellWriter values(output, m_valueColumn, m_valuesAreUnicode);
    for (size_t row = 0, rows = input.getRowCount(); row < rows; ++row) {
        const std::u16string_view key = keys.utf16(row);
        // The transparent hash and comparison let the map be searched with the view, without
        // building a string for each row.
        const auto found = m_values.find(key);
        const bool isFound = found != m_values.end();
        // Null is written in two cases: the key is known and its value is null, or the key is
        // unknown, null itself and due to serve as the value.
        if (isFound ? !found->second : m_keyIsDefault && keys.isNull(row)) {
            values.setNull(row);
        } else if (isFound) {
            values.setText(row, *found->second);
        } else {
            values.setText(row, m_keyIsDefault ? key : m_defaultValue);
        }
    }
}

}  // namespace QRNClasses

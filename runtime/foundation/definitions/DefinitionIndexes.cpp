// DefinitionList: the indexes and connections of a file class.

#include <algorithm>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {

// The setters for index names, descriptions and descriptors all write through here, so an index
// number below 1 is ignored in one place and the list is marked as changed.
void DefinitionList::setIndexCell(int i, int column, Value value) {
    if (i < 1) return;
    m_indexes.setCell(i, column, std::move(value));
    m_changed = true;
}

int DefinitionList::indexCount() const {
    return m_indexes.rowCount();
}

CountedString DefinitionList::getIndexName(int i) const {
    return m_indexes.cell(i, IndexName).toText();
}

void DefinitionList::setIndexName(int i, std::string_view name) {
    setIndexCell(i, IndexName, Value::ofText(name));
}

CountedString DefinitionList::getIndexDescription(int i) const {
    return m_indexes.cell(i, IndexDescription).toText();
}

void DefinitionList::setIndexDescription(int i, std::string_view description) {
    setIndexCell(i, IndexDescription, Value::ofText(description));
}

// Decodes the stored bytes into a separate descriptor. A change to it reaches the list only
// through setIndex, which is why the methods below read, alter and write back.
IndexDescriptor DefinitionList::getIndex(int i) const {
    return IndexDescriptor::fromBytes(m_indexes.cell(i, Descriptor).bytes());
}

void DefinitionList::setIndex(int i, const IndexDescriptor& index) {
    setIndexCell(i, Descriptor, Value::ofBinary(index.toBytes()));
}

uint8_t DefinitionList::indexOption(int i) const {
    const IndexDescriptor index = getIndex(i);
    return index.components.empty() ? 0 : index.option;
}

void DefinitionList::setIndexOption(int i, uint8_t option) {
    IndexDescriptor index = getIndex(i);
    index.option = option;
    // indexOption answers 0 for an index without components, so a default component is added to
    // make the option readable.
    if (index.components.empty()) index.components.emplace_back();
    setIndex(i, index);
}

IndexComponent DefinitionList::getIndexComponent(int i, int k) const {
    const IndexDescriptor index = getIndex(i);
    return k >= 1 && k <= std::ssize(index.components) ? index.components[k - 1] : IndexComponent();
}

// Components count from 1. Setting number 3 on an index that has one fills number 2 with a default
// component; a number past kMaxComponents is ignored.
void DefinitionList::setIndexComponent(int i, int k, const IndexComponent& component) {
    if (k < 1 || k > static_cast<int>(IndexDescriptor::kMaxComponents)) return;
    IndexDescriptor index = getIndex(i);
    if (k > std::ssize(index.components)) index.components.resize(k);
    index.components[k - 1] = component;
    setIndex(i, index);
}

// A full index stays as it is, because setIndexComponent ignores the number after the last one
// allowed.
void DefinitionList::appendIndexComponent(int i, const IndexComponent& component) {
    setIndexComponent(i, indexComponentCount(i) + 1, component);
}

void DefinitionList::deleteIndexComponent(int i, int k) {
    IndexDescriptor index = getIndex(i);
    if (k < 1 || k > std::ssize(index.components)) return;
    index.components.erase(index.components.begin() + k - 1);
    setIndex(i, index);
}

// Only the first component counts: an index on fields 4 and 7 is found for 4 but not for 7. Of
// several matches the lowest index number wins, and 0 means none.
int DefinitionList::findIndexForField(int field) const {
    for (int i = 1; i <= indexCount(); ++i) {
        const IndexDescriptor index = getIndex(i);
        if (!index.components.empty() && index.components.front().field == field) return i;
    }
    return 0;
}

void DefinitionList::deleteIndex(int i) {
    m_indexes.deleteRow(i);
    m_changed = true;
}

void DefinitionList::dropIndexes() {
    m_indexes.clear();
    m_changed = true;
}

bool DefinitionList::hasConnectionName(std::string_view name) const {
    return std::ranges::find(m_connectionNames, name) != m_connectionNames.end();
}

// Adds or removes a name, depending on the flag. Empty names and names already present are not
// added.
void DefinitionList::addConnectionName(std::string_view name, bool add, bool convert) {
    CountedString stored(name);
    // Conversion comes before the comparisons, because the list holds names in their converted
    // form.
    if (convert) inboundMap().convertBuffer(stored.mutableBytes());
    if (!add) std::erase(m_connectionNames, stored.view());
    if (add && !stored.empty() && !hasConnectionName(stored)) m_connectionNames.emplace_back(stored);
    m_changed = true;
}

CountedString DefinitionList::connectionNameAt(int position, bool convert) const {
    if (position < 1 || position > connectionCount()) return {};
    CountedString name(m_connectionNames[position - 1]);
    // Works on a copy, so the stored name keeps its form.
    if (convert) outboundMap().convertBuffer(name.mutableBytes());
    return name;
}

void DefinitionList::clearConnectionNames() {
    m_connectionNames.clear();
    m_changed = true;
}

}  // namespace pardo

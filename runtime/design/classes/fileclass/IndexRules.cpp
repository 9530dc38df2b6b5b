/*
 * Reads and changes the indexes of a file class through a view that has one current definition and
 * one current index. Looking at other fields or indexes moves both, so the functions that search
 * hold a KeptPlace, which puts them back on every return. Changes to a field's indexed state run
 * from setIndexed through storeType, which saves the own index, stores the type and then restores
 * what the index held. The own index is looked up again after each such step, as its number may
 * have changed.
 */
#include "runtime/design/classes/fileclass/IndexRules.h"

#include <algorithm>

namespace pardo::index_rules {
namespace {

constexpr char kNameSeparator = ',';

/// Keeps the view's current definition and index across a rule that walks others.
class KeptPlace {
public:
    explicit KeptPlace(ClassDefinitions& definitions)
        : m_definitions(definitions), m_definition(definitions.current()), m_index(definitions.currentIndex()) {}
    ~KeptPlace() {
        (void)m_definitions.select(m_definition);
        (void)m_definitions.selectIndex(m_index);
    }
    // A copy would put the place back a second time, at a moment nobody expects.
    KeptPlace(const KeptPlace&) = delete;
    KeptPlace& operator=(const KeptPlace&) = delete;

private:
    ClassDefinitions& m_definitions;
    int m_definition;
    int m_index;
};

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Leaves the view on the given index, so callers that must not move it hold a KeptPlace. An index
// that cannot be selected gives an empty list.
std::vector<int> componentFields(ClassDefinitions& definitions, int index) {
    std::vector<int> fields;
    if (!definitions.selectIndex(index)) return fields;
    for (int k = 1; k <= definitions.indexFieldCount(); ++k) fields.push_back(definitions.getIndexComponent(k).field);
    return fields;
}

/// What an own index holds besides its first component's field and key length.
struct IndexShape {
    std::string name;
    uint8_t flag = 0;
    std::vector<IndexComponent> components;
};

std::optional<IndexShape> shapeOf(ClassDefinitions& definitions, int index) {
    // Index 0 means that the field has no own index, so there is nothing to save.
    if (index == 0 || !definitions.selectIndex(index)) return std::nullopt;
    IndexShape shape{definitions.getIndexName(), definitions.indexFlag(), {}};
    for (int k = 1; k <= definitions.indexFieldCount(); ++k)
        shape.components.push_back(definitions.getIndexComponent(k));
    return shape;
}

bool isTextual(DataType type) {
    return type == DataType::Character;
}

}  // namespace

int maxKeyLength(int32_t fieldLength) {
    // A negative length becomes 0, and the upper limit lets callers store the result in one byte.
    return std::clamp<int32_t>(fieldLength, 0, kMaxKeyLength);
}

bool isIndexable(DataType type) {
    const auto code = static_cast<int16_t>(type);
    constexpr int16_t kFirstOldBlock = 14;
    constexpr int16_t kLastOldBlock = 16;
    if (code >= kFirstOldBlock && code <= kLastOldBlock) return false;
    using enum DataType;
    return type != Picture && type != Binary && type != List && type != Definitions && type != Block36 &&
           type != Block37;
}

NamedFields parseIndexFields(ClassDefinitions& definitions, std::string_view text) {
    KeptPlace kept(definitions);
    NamedFields named;
    // Blank text names no fields and is no error, while a blank between two commas is looked up as
    // a name.
    if (trimmed(text).empty()) return named;
    size_t start = 0;
    // The comparison includes the end of the text, so a comma at the end yields one more, empty
    // name. After the last part, start is one past the size and the loop ends.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(kNameSeparator, start), text.size());
        const std::string_view part = text.substr(start, end - start);
        std::string name(trimmed(part));
        std::replace(name.begin(), name.end(), ' ', '_');
        if (!definitions.selectByName(name, true)) {
            // The place skips the blanks before the name. In "Code, Town" the second part starts
            // at 5 and its name at 6, so an unknown Town gives 6 and 4. An empty name has no first
            // character and uses the start of its part.
            const size_t offset = name.empty() ? 0 : part.find_first_not_of(' ');
            named.unknown = {{start + offset, trimmed(part).size()}};
            return named;
        }
        named.fields.push_back(definitions.current());
        start = end + 1;
    }
    return named;
}

std::string indexFieldNames(ClassDefinitions& definitions, int index) {
    KeptPlace kept(definitions);
    std::string names;
    for (const int field : componentFields(definitions, index)) {
        if (!names.empty()) names += kNameSeparator;
        if (definitions.select(field)) names += definitions.getName(true);
    }
    return names;
}

int findSameIndex(ClassDefinitions& definitions, const std::vector<int>& fields, int except) {
    KeptPlace kept(definitions);
    // The order of the fields counts: 2,5 and 5,2 are different indexes.
    for (int index = 1; index <= definitions.indexCount(); ++index)
        if (index != except && componentFields(definitions, index) == fields) return index;
    return 0;
}

bool isInOtherIndexes(ClassDefinitions& definitions, int field) {
    KeptPlace kept(definitions);
    // A field without an own index gives 0 here, which matches no index, so all of them are
    // searched.
    const int own = definitions.indexOfField(field);
    for (int index = 1; index <= definitions.indexCount(); ++index) {
        if (index == own) continue;
        if (std::ranges::count(componentFields(definitions, index), field) != 0) return true;
    }
    return false;
}

void removeFromOtherIndexes(ClassDefinitions& definitions, int field) {
    KeptPlace kept(definitions);
    const int own = definitions.indexOfField(field);
    for (int index = 1; index <= definitions.indexCount(); ++index) {
        if (index == own || !definitions.selectIndex(index)) continue;
        // Runs backwards so that a deletion does not shift components still to be checked. With
        // fields 4,7,7 and field 7, component 3 goes first and then component 2.
        for (int k = definitions.indexFieldCount(); k >= 1; --k)
            if (definitions.getIndexComponent(k).field == field) definitions.deleteIndexComponent(k);
    }
}

void writeComponents(ClassDefinitions& definitions, int index, const std::vector<int>& fields, bool componentFlag) {
    if (!definitions.selectIndex(index)) return;
    // The old components are copied first, because their options and key length are needed after
    // the deletion.
    std::vector<IndexComponent> old;
    for (int k = 1; k <= definitions.indexFieldCount(); ++k) old.push_back(definitions.getIndexComponent(k));
    for (int k = definitions.indexFieldCount(); k > 1; --k) definitions.deleteIndexComponent(k);
    for (size_t k = 0; k < fields.size() && k < kMaxComponents; ++k) {
        IndexComponent component;
        component.field = static_cast<uint16_t>(fields[k]);
        // Options stay with the position, not with the field: if 3,8 becomes 8,3, field 8 takes
        // the option that field 3 had.
        if (k < old.size()) component.option = old[k].option;
        // With several fields no key length is carried over.
        if (fields.size() == 1 && !old.empty()) component.keyLength = old[0].keyLength;
        component.flagA = componentFlag;
        definitions.setIndexComponent(static_cast<int>(k + 1), component);
    }
}

void storeType(ClassDefinitions& definitions, const FieldType& type) {
    const int field = definitions.current();
    // The own index is saved before setType, which may rebuild or remove it.
    const std::optional<IndexShape> before = shapeOf(definitions, definitions.indexOfField(field));
    definitions.setType(type);
    const int own = definitions.indexOfField(field);
    // Nothing is restored if the field had no own index before or has none now.
    if (!before || own == 0 || !definitions.selectIndex(own)) return;
    if (definitions.getIndexName() != before->name) definitions.setIndexName(before->name, false);
    if (definitions.indexFlag() != before->flag) definitions.setIndexFlag(before->flag);
    for (size_t k = 0; k < before->components.size(); ++k) {
        IndexComponent component = before->components[k];
        // The key length comes from the new type, so a saved length does not undo a change just
        // made. The other components return as they were.
        if (k == 0) component.keyLength = type.keyLength;
        definitions.setIndexComponent(static_cast<int>(k + 1), component);
    }
}

void setIndexed(ClassDefinitions& definitions, bool indexed) {
    FieldType type = definitions.getType();
    if (!isIndexable(type.type.type)) indexed = false;
    // This comes after the test for indexable types, so a sequence field ends up indexed whatever
    // was asked.
    if (type.type.type == DataType::Sequence) indexed = true;
    // The field must leave the other indexes while its own one still exists, since the own index
    // is recognised by it and passed over. type.indexed still holds the old state here.
    if (!indexed && type.indexed) removeFromOtherIndexes(definitions, definitions.current());
    type.indexed = indexed;
    // A length of 20 gives a key length of 20 and a length of 200 gives 75; a key length already
    // set is kept.
    if (indexed && isTextual(type.type.type) && type.keyLength == 0)
        type.keyLength = static_cast<uint8_t>(maxKeyLength(type.type.length));
    storeType(definitions, type);
    if (!indexed || type.type.type == DataType::Sequence) return;
    // An index that already has a name keeps it, so indexing a field again does not rename its
    // index.
    if (definitions.selectIndex(definitions.indexOfField(0)) && definitions.getIndexName().empty())
        definitions.setIndexName(definitions.getName(true), true);
}

}  // namespace pardo::index_rules

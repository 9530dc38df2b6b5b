/*
 * Expands the stored elements of a field list into a flat list of entries, each an item with its
 * modifier. expandFieldListParameter clears the list, then takes the parts in order and gives each
 * element its own FieldListExpansion, which works on the shared vector. The order matters: an
 * exclusion removes what earlier elements added, and a repeated item moves to the end unless
 * duplicates are kept.
 */
#include "runtime/methods/calculation/FieldListExpansion.h"

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/methods/calculation/FieldListWords.h"
#include "runtime/methods/calculation/MultiPart.h"

namespace pardo {
namespace {

using namespace field_list;

// Upper bound for item numbers taken from a group, and the nominal last item of a range that is
// open at its end.
constexpr int32_t kLastGroupItem = 400;
constexpr int kNameColumn = 1;

class FieldListExpansion {
public:
    FieldListExpansion(const ItemScope& scope, std::vector<FieldListEntry>& entries, bool allItems, bool duplicates)
        : m_scope(scope), m_entries(entries), m_allItems(allItems), m_duplicates(duplicates) {}

    void expandElement(Bytes element);

private:
    size_t readModifier(Bytes element, size_t position);
    size_t readItem(Bytes element, size_t position, ItemRef& item) const;
    void expandGroup(const ItemRef& group, int32_t first, int32_t last);
    void expandRange(Bytes element, size_t position);
    void expandNamesList(const ItemRef& list);
    void exclude(const ItemRef& item);
    void append(const ItemRef& item) { appendFieldListEntry(item, m_entries, m_modifier, m_duplicates); }

    const ItemScope& m_scope;
    std::vector<FieldListEntry>& m_entries;
    bool m_allItems;
    bool m_duplicates;
    // Starts at none for each element, because each has its own expansion object, and applies to
    // every entry that element adds.
    int32_t m_modifier = FieldListEntry::kNone;
};

size_t FieldListExpansion::readModifier(Bytes element, size_t position) {
    const uint8_t code = element[position++];
    switch (code) {
        case kNumberModifier:
            // A number cut short counts as the end of the element, so nothing is added for it.
            if (position + 2 > element.size()) return element.size();
            m_modifier = loadBig<uint16_t>(element, position);
            return position + 2;
        case kNamesModifier: m_modifier = FieldListEntry::kNames; break;
        case kNamesDescendingModifier: m_modifier = FieldListEntry::kNamesDescending; break;
        case kQueryModifier: m_modifier = FieldListEntry::kQuery; break;
        default: break;
    }
    return position;
}

size_t FieldListExpansion::readItem(Bytes element, size_t position, ItemRef& item) const {
    if (position >= element.size()) return position;
    const size_t length = item.readTokens(m_scope, element.subspan(position));
    // An unreadable item moves the position to the end, so that a following read finds nothing.
    return length == 0 ? element.size() : position + length;
}

void FieldListExpansion::expandElement(Bytes element) {
    size_t position = 0;
    if (!element.empty() && element[0] == kModifierLead && element.size() > 1) position = readModifier(element, 1);
    if (position >= element.size()) return;
    uint8_t type = element[position];
    if (isModifierCode(type)) {
        position = readModifier(element, position);
        type = kPlainItem;
    } else {
        ++position;
    }
    switch (type) {
        case kGroupByName: {
            const size_t length = position < element.size() ? element[position] : 0;
            const Bytes name = element.subspan(std::min(position + 1, element.size()));
            // The name is resolved now, so the group follows what the name means at the time of
            // expansion. A class gives its group of fields, a name without a live object gives its
            // own group, and an object without such a group adds nothing.
            const std::optional<ItemRef> named =
                itemNames().resolveItemName(m_scope, asText(name.first(std::min(length, name.size()))));
            if (!named) return;
            const NotationObject* object = named->liveObject();
            const std::optional<PlainItem> group = object ? object->fieldGroup(m_scope) : std::nullopt;
            if (group)
                expandGroup(ItemRef(*group), 1, kLastGroupItem);
            else if (!object)
                expandGroup(*named, 1, kLastGroupItem);
            return;
        }
        case kWord:
            // A word becomes an entry in kWordGroup with its number as the item number; an unknown
            // word is skipped.
            if (const std::optional<int> word = fieldListWordNumber(asText(element.subspan(position))))
                append(ItemRef(m_scope, kWordGroup, static_cast<int16_t>(*word)));
            return;
        case kRange: expandRange(element, position); return;
        default: break;
    }
    ItemRef item;
    readItem(element, position, item);
    // An object that stays live goes on as it is, unless it is a class that stands for its group of fields.
    if (item.hasLiveObject() && !item.makePlain({}, false) && type == kPlainItem) {
        if (const std::optional<PlainItem> group = item.liveObject()->fieldGroup(m_scope)) {
            expandGroup(ItemRef(*group), 1, kLastGroupItem);
            return;
        }
    }
    if (item.isEmpty()) return;
    if (type == kExclusion)
        exclude(item);
    else if (type == kNamesList)
        expandNamesList(item);
    else
        append(item);
}

void FieldListExpansion::expandRange(Bytes element, size_t position) {
    ItemRef first;
    ItemRef last;
    position = readItem(element, position, first);
    readItem(element, position, last);
    // The ends are made plain before their groups and item numbers are read below.
    for (ItemRef* end : {&first, &last}) {
        if (end->hasLiveObject()) end->makePlain({}, false);
    }
    // An open start counts from item 1, an open end up to the last definition. Two empty ends or
    // ends that do not match in scope add nothing, and neither does a range that runs backwards,
    // such as 7 to 3.
    const bool hasFirst = !first.isEmpty();
    const bool hasLast = !last.isEmpty();
    if (!hasFirst && hasLast) {
        expandGroup(last, 1, last.itemNumber());
    } else if (hasFirst && !hasLast) {
        expandGroup(first, first.itemNumber(), kLastGroupItem);
    } else if (hasFirst && first.scopeMatches(first.groupCode(), last, last.groupCode())) {
        expandGroup(first, first.itemNumber(), last.itemNumber());
    }
}

void FieldListExpansion::expandGroup(const ItemRef& group, int32_t first, int32_t last) {
    const DefinitionList* definitions = dataClient().classDefinitions(group.scope(), group.groupCode());
    if (!definitions) return;
    // With 250 definitions, a range open from item 5 covers 5 to 250; with 900 it stops at 400.
    // The cap also keeps the number within int16_t for the cast below.
    last = std::min({last, kLastGroupItem, static_cast<int32_t>(definitions->count())});
    for (int32_t item = std::max(first, 1); item <= last; ++item) {
        if (m_allItems || !definitions->isUnnamed(item))
            append(ItemRef(group.scope(), group.groupCode(), static_cast<int16_t>(item), group.dataFile()));
    }
}

// Takes the first column of the list row by row, counting from 1. Names that do not resolve are
// skipped.
void FieldListExpansion::expandNamesList(const ItemRef& list) {
    ListRef names;
    names.bindToItem(list);
    Value name;
    for (int32_t row = 1; row <= names.rowCount(); ++row) {
        names.getCell(row, kNameColumn, DataType::Character, 0, name);
        if (const std::optional<ItemRef> item = itemNames().resolveItemName(m_scope, name.toText().view()))
            append(*item);
    }
}

void FieldListExpansion::exclude(const ItemRef& item) {
    const auto found =
        std::ranges::find_if(m_entries, [&](const FieldListEntry& entry) { return entry.item.sameItem(item); });
    // At most one entry goes: where duplicates are kept, later copies stay, and an item not yet in
    // the list is ignored.
    if (found != m_entries.end()) m_entries.erase(found);
}

}  // namespace

// Returns the number of parts in the stored parameter, skipped ones included, not the number of
// entries.
int expandFieldListParameter(const ItemScope& scope, Bytes stored, std::vector<FieldListEntry>& entries, bool allItems,
                             bool duplicates) {
    entries.clear();
    const int count = parameterPartCount(stored);
    for (int n = 1; n <= count; ++n) {
        const std::optional<ParameterPart> part = findParameterPart(n, stored);
        if (!part || part->length == 0 || part->kind != kindByte(ParameterKind::FieldListElement)) continue;
        FieldListExpansion(scope, entries, allItems, duplicates)
            .expandElement(stored.subspan(part->offset, part->length));
    }
    return count;
}

void appendFieldListEntry(const ItemRef& item, std::vector<FieldListEntry>& entries, int32_t modifier,
                          bool duplicates) {
    if (!duplicates) {
        const auto found =
            std::ranges::find_if(entries, [&](const FieldListEntry& entry) { return entry.item.sameItem(item); });
        // Erasing before adding moves a repeated item to the end with its new modifier: A, B and
        // then A again gives B, A.
        if (found != entries.end()) entries.erase(found);
    }
    entries.push_back({item, modifier});
}

}  // namespace pardo

/*
 * Answers requests to the entries of a library's system tables and to the groups that hold them.
 * The group's property picks a row of kTables, which fixes the class of the entries, their number
 * and the property that carries their value. A group request finds an entry by number or steps
 * from the first to the next, building a new item for each answer. An entry item keeps no value:
 * it finds its row again from its class and font table, and reads or sets the system tables
 * directly. Assigning sets the entry first and then saves its table.
 */
#include "runtime/notation/LibraryTableItems.h"

#include <algorithm>
#include <array>
#include <string>

#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryPreferencesItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/systemtables/SystemTables.h"

namespace pardo::paths {
namespace {

namespace entry_property {
// The five format tables share 444 for their value, so code that needs to tell them apart has to
// look at the item class.
constexpr int16_t kFontName = 690;
constexpr int16_t kColour = 691;
constexpr int16_t kFormatText = 444;
constexpr int16_t kPaletteColour = 701;
}  // namespace entry_property

/// The property whose description a date format's text gives.
constexpr int16_t kDateFormatDescription = 926;
constexpr int32_t kEntryTextLength = 255;

/// One of a library's tables, as the group of the preferences that holds its entries.
struct Table {
    int16_t group;
    ItemClass entryClass;
    // Tells apart rows with the same entry class: 686 and 687 both hold font entries and differ
    // only here.
    uint8_t fontTable;
    // Also the highest entry number, since entries are numbered from 1.
    int16_t count;
    int16_t valueProperty;
};
// No two rows may share both entry class and font table, because tableOf finds a row by that pair
// alone. A new row also needs its group among the properties of the preferences item.
constexpr Table kTables[] = {
    {686, ItemClass::FontTableEntry, 0, 16, entry_property::kFontName},
    {687, ItemClass::FontTableEntry, 1, 16, entry_property::kFontName},
    {688, ItemClass::ColourTableEntry, 0, 16, entry_property::kColour},
    {689, ItemClass::DateFormatEntry, 0, 30, entry_property::kFormatText},
    {735, ItemClass::NumberFormatEntry, 0, 30, entry_property::kFormatText},
    {736, ItemClass::BooleanFormatEntry, 0, 30, entry_property::kFormatText},
    {737, ItemClass::TextFormatEntry, 0, 30, entry_property::kFormatText},
    {738, ItemClass::InputMaskEntry, 0, 30, entry_property::kFormatText},
    {700, ItemClass::PaletteEntry, 0, 272, entry_property::kPaletteColour},
};

// Null means that the property is no table group; isLibraryTableGroup rests on this.
const Table* tableOfGroup(int16_t group) {
    const auto found = std::ranges::find(kTables, group, &Table::group);
    return found == std::end(kTables) ? nullptr : found;
}

const Table& tableOf(ItemClass entryClass, uint8_t fontTable) {
    for (const Table& table : kTables)
        if (table.entryClass == entryClass && table.fontTable == fontTable) return table;
    // A pair found in no row falls back to the first table, so the reference returned is valid for
    // any input.
    return kTables[0];
}

constexpr auto kFontEntryProperties = withCommonProperties(std::array<int16_t, 1>{entry_property::kFontName});
constexpr auto kColourEntryProperties = withCommonProperties(std::array<int16_t, 1>{entry_property::kColour});
constexpr auto kFormatEntryProperties = withCommonProperties(std::array<int16_t, 1>{entry_property::kFormatText});
constexpr auto kPaletteEntryProperties = withCommonProperties(std::array<int16_t, 1>{entry_property::kPaletteColour});

// The spans lead to arrays with static storage, so they stay valid however long an item lives.
std::span<const int16_t> propertiesOf(int16_t valueProperty) {
    switch (valueProperty) {
        case entry_property::kFontName: return kFontEntryProperties;
        case entry_property::kColour: return kColourEntryProperties;
        case entry_property::kPaletteColour: return kPaletteEntryProperties;
        default: return kFormatEntryProperties;
    }
}

constexpr int16_t kEntryMethods[] = {41, 42, 47};

/// The format table of an entry class from 44 to 47.
int formatTableOf(ItemClass entryClass) {
    // Depends on the four format classes being consecutive in ItemClass: NumberFormatEntry gives 1
    // and the class three above it gives 4. Date formats are outside this run and are handled
    // apart wherever this number is used.
    return static_cast<int>(entryClass) - static_cast<int>(ItemClass::NumberFormatEntry) + 1;
}

FontTableKind fontKind(uint8_t fontTable) {
    return fontTable == 0 ? FontTableKind::Window : FontTableKind::Report;
}

// The order matters: an item does not keep its library open, so the host is asked whether the
// pointer still belongs to an open library before the system tables are looked up with it.
bool isOpen(const Library* library) {
    return library && notationHost().isOpenLibrary(library) && system_tables::of(library);
}

// Builds a new path through the library and its preferences down to the group, independent of the
// path by which the request came.
std::unique_ptr<NotationItem> makeTableGroup(Library* library, int16_t group) {
    std::unique_ptr<NotationItem> preferences = makeLibraryPreferencesItem(library);
    return NotationItem::childOf(preferences, group, false);
}

// The cast to 16 bits loses nothing, since callers pass numbers within a table's count, at most
// 272.
std::unique_ptr<NotationItem> makeEntry(std::unique_ptr<NotationItem> parent, Library* library, const Table& table,
                                        int entry) {
    return makeItem<LibraryTableEntryItem>(std::move(parent), library, table.entryClass, static_cast<int16_t>(entry),
                                           table.fontTable);
}

/// Answers the methods of a table's group; false leaves the request to the group's defaults.
bool answerGroup(LibraryPreferencesItem& owner, const Table& table, const GroupRequest& asked, const CallRecord& call,
                 Value& result) {
    // With the library closed, or when the request asks something about a method instead of
    // calling it, the group's defaults take over.
    if (asked.asked != 0 || !isOpen(owner.library())) return false;
    // Returns true so that it can end a chain of conditions; the callers below have already made
    // sure that the entry is in range.
    const auto answerEntry = [&](int entry, bool byNumber) {
        auto item = makeEntry(groupParent(call, owner, table.group), owner.library(), table, entry);
        item->setByNumber(byNumber);
        answerItem(result, std::move(item));
        return true;
    };
    switch (asked.method) {
        case property::kValue: answerItem(result, groupParent(call, owner, table.group)); return true;
        case group_method::kFindByNumber: {
            const int32_t entry = argumentInt(call, 1);
            // For the window fonts, 1 to 16 are found; 0 and 17 give false and go to the defaults.
            return entry >= 1 && entry <= table.count && answerEntry(entry, true);
        }
        // The counts are fixed and above zero, so there is a first entry in every table.
        case group_method::kFirst: return answerEntry(1, false);
        case group_method::kNext: {
            const auto member = argumentOfClass<LibraryTableEntryItem>(call, 1);
            // The member given must come from this very table. Without the font table test, a
            // report font could continue a walk through the window fonts; without the library
            // test, an entry of another library could.
            const bool ofTable = member && member->itemClass() == table.entryClass &&
                                 member->fontTable() == table.fontTable && member->library() == owner.library();
            // After the last entry, such as 16 of 16, the walk ends with false.
            return ofTable && member->entry() < table.count && answerEntry(member->entry() + 1, false);
        }
        default: return false;
    }
}

/// Stores a format table's entry when its kind accepts the text.
bool assignFormat(Library& library, ItemClass entryClass, int entry, const std::string& text) {
    const int type = formatTableOf(entryClass);
    // The two checks answer in opposite senses: the host's is true for a valid mask, while
    // validateFormatText gives something that tests true when the text is refused.
    const bool valid = entryClass == ItemClass::InputMaskEntry ? notationHost().isValidEntryMask(text)
                                                               : !system_tables::validateFormatText(text, type);
    // The chain stops at the first failure: a refused text is never set, and an entry that could
    // not be set is not saved. False can also mean that the entry was set but the save failed.
    return valid && system_tables::setFormatTableEntry(library, type, entry, text) &&
           system_tables::saveFormatTable(library, static_cast<FormatTableType>(type)) == DataFileError::None;
}

/// Reads and assigns the entry's value; false leaves the request to the base.
bool answerValue(LibraryTableEntryItem& item, const Table& table, int16_t what, const CallRecord& call, Value& result) {
    // The library is dereferenced at once, so answerEntry calls this only after isOpen has
    // succeeded.
    Library& library = *item.library();
    const int entry = item.entry();
    const ItemClass entryClass = item.itemClass();
    // The palette alone is read-only, which matches its case under the assignment below.
    if (what == property::kCanAssign) {
        answerFlag(result, table.valueProperty != entry_property::kPaletteColour);
        return true;
    }
    // The type questions form a run from kType to kLength. Entries that hold text answer as
    // characters of length 255; both kinds of colour leave the question to the common handling.
    if (what >= property::kType && what <= property::kLength && table.valueProperty != entry_property::kColour &&
        table.valueProperty != entry_property::kPaletteColour) {
        dataTypeConstant(what, DataType::Character, 0, kEntryTextLength, result);
        return true;
    }
    if (what == property::kDescription && entryClass == ItemClass::DateFormatEntry) {
        result.setText(propertyDescriptionText(kDateFormatDescription));
        return true;
    }
    if (what == property::kValue) {
        switch (table.valueProperty) {
            case entry_property::kFontName:
                // Fonts and library colours are indexed from 0, so entry 1 reads index 0. The
                // palette and the format tables take the entry number as it is.
                result.setText(system_tables::fontTableFontName(&library, fontKind(item.fontTable()), entry - 1));
                break;
            case entry_property::kColour:
                result.setInt(system_tables::libraryColours(library)[static_cast<size_t>(entry - 1)]);
                break;
            case entry_property::kPaletteColour:
                result.setInt(system_tables::getColourTableEntry(library, entry));
                break;
            default:
                result.setText(entryClass == ItemClass::DateFormatEntry
                                   ? system_tables::dateFormatEntry(&library, entry, true)
                                   : system_tables::getFormatTableEntry(&library, formatTableOf(entryClass), entry));
        }
        return true;
    }
    if (what != property::kAssign) return false;
    const std::string text = argumentText(call, 1);
    switch (table.valueProperty) {
        case entry_property::kFontName: {
            const FontTableKind kind = fontKind(item.fontTable());
            // An empty or refused font name returns false, which passes the request on to the
            // common handling; a failed save is answered here with 0.
            if (text.empty() || !system_tables::setFontTableFont(library, kind, entry - 1, text)) return false;
            answerFlag(result, system_tables::saveFontTable(library, kind) == DataFileError::None);
            return true;
        }
        case entry_property::kColour:
            system_tables::setLibraryColour(library, entry - 1, argumentInt(call, 1));
            answerFlag(result, system_tables::saveColourTable(library) == DataFileError::None);
            return true;
        case entry_property::kPaletteColour: return false;
        default:
            // Date formats have set and save functions of their own, and the answer tells only
            // whether the save succeeded.
            if (entryClass == ItemClass::DateFormatEntry) {
                system_tables::setDateFormatText(library, entry, text);
                answerFlag(result, system_tables::saveDateFormats(library) == DataFileError::None);
            } else {
                answerFlag(result, assignFormat(library, entryClass, entry, text));
            }
            return true;
    }
}

// False leaves the request to the common handling. The questions whether number and owner can be
// used are answered even with the library closed.
bool answerEntry(LibraryTableEntryItem& item, Request request, const CallRecord& call, Value& result) {
    const auto [asked, what, about] = request.codes;
    // The row is looked up on each request, and the entry number is checked against its count
    // before any table is read.
    const Table& table = tableOf(item.itemClass(), item.fontTable());
    if (about != 0 || item.entry() < 1 || item.entry() > table.count) return false;
    if ((asked == property::kNumber || asked == property::kOwner) && what == property::kCanUse) {
        answerFlag(result, true);
        return true;
    }
    // The open test stands before answerValue, which dereferences the library.
    if (asked == table.valueProperty) return isOpen(item.library()) && answerValue(item, table, what, call, result);
    if (what != property::kValue) return false;
    switch (asked) {
        case property::kValue:
            if (!isOpen(item.library())) {
                answerNone(result);
            } else {
                // The item given back hangs below a newly built path, so it has its group as owner
                // even if this one was reached without a parent.
                answerItem(result,
                           makeEntry(makeTableGroup(item.library(), table.group), item.library(), table, item.entry()));
            }
            return true;
        case property::kName:
            // The entry number serves as the name only when the item has no property code of its
            // own.
            if (item.propertyCode() != property::kNone) return false;
            result.setText(std::to_string(item.entry()));
            return true;
        case property::kNumber: result.setInt(item.entry()); return true;
        case property::kOwner: answerItem(result, makeTableGroup(item.library(), table.group)); return true;
        default: return false;
    }
}

}  // namespace

// The base class is set up before the members, so its property list is chosen from the parameters
// and not from m_fontTable.
LibraryTableEntryItem::LibraryTableEntryItem(Library* library, ItemClass table, int16_t entry, uint8_t fontTable,
                                             int16_t propertyCode)
    : NotationItem(table, propertyCode, propertiesOf(tableOf(table, fontTable).valueProperty)),
      m_library(library),
      m_entry(entry),
      m_fontTable(fontTable) {}

// The item class is not compared here: entry 3 of the number formats and entry 3 of the text
// formats of one library have equal fields. The caller has to compare the classes first, which the
// cast needs as well.
bool LibraryTableEntryItem::sameFields(const NotationItem& other) const {
    const auto& entry = static_cast<const LibraryTableEntryItem&>(other);
    return entry.m_library == m_library && entry.m_entry == m_entry && entry.m_fontTable == m_fontTable;
}

// The entry is written into a path by its number.
bool LibraryTableEntryItem::appendSegmentTokens(PathWriter& out) const {
    return appendMemberSegment(out, m_entry);
}

void LibraryTableEntryItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (!answerEntry(*this, request, call, result)) handleCommonRequest(request, call, result);
}

bool isLibraryTableGroup(int16_t property) {
    return tableOfGroup(property) != nullptr;
}

// What answerGroup does not answer gets the group's default answer, so the caller has nothing left
// to handle.
void answerLibraryTableGroup(LibraryPreferencesItem& owner, Request request, const CallRecord& call, Value& result) {
    const GroupRequest asked = GroupRequest::of(request);
    const Table* table = tableOfGroup(asked.group);
    if (table && answerGroup(owner, *table, asked, call, result)) return;
    const GroupDefaults defaults{table ? table->entryClass : ItemClass::Property, 0, kEntryMethods, TextId{0},
                                 TextId{0}};
    answerGroupDefaults(owner, defaults, request, call, result);
}

}  // namespace pardo::paths

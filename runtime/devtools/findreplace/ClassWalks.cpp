// The walks of the classes that hold items: the fields of file classes, the items and settings of window and report
// classes, and the lines of search classes. Each item is searched for the item it names, its texts and its
// calculations; what is replaced is stored back into the class's view and written with the class.
#include <fmt/format.h>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/findreplace/SearchRun.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo::findreplace {
namespace {

constexpr TextId kDataReference{2814};
constexpr TextId kSettingsReference{2815};
constexpr TextId kTableRow{2816};
/// The longest text that an item or a table line holds.
constexpr size_t kLongestItemText = 255;
/// A class's own texts (a window's title, a report's settings) stand before its first item.
constexpr int32_t kClassItself = 0;

/// Item kinds whose data name is no reference to be searched: grids, and the background objects other than texts.
bool namesNoData(int16_t kind) {
    constexpr int16_t kFirstPlainBackground = 17;
    constexpr int16_t kLastPlainBackground = 24;
    return kind == item_kind::kGrid || (kind >= kFirstPlainBackground && kind <= kLastPlainBackground);
}

/// A text of an item as the runtime shows it, and back as it is stored, through the character maps when they are on;
/// method lines, fields and search lines are read and stored the same way.
std::string throughMap(const CharMap& map, std::string text) {
    (void)map.convertBuffer({reinterpret_cast<uint8_t*>(text.data()), text.size()});
    return text;
}
std::string shown(std::string_view text) {
    return throughMap(outboundMap(), std::string(text));
}
std::string stored(std::string text) {
    return throughMap(inboundMap(), std::move(text));
}

std::string referenceDetail(TextId text, const ItemRef& item) {
    return std::string(fillText(text, itemNames().getItemName(item).view()).view());
}

/// The items of a class in their order: the fields, then the background objects.
std::vector<int> itemNumbers(ItemList& items) {
    std::vector<int> numbers;
    for (int n = 1; n <= items.foregroundCount(); ++n) numbers.push_back(n);
    for (int n = 1; n <= items.backgroundCount(); ++n) numbers.push_back(ItemList::kBackgroundBase + n);
    return numbers;
}

}  // namespace

bool SearchState::skipsItems(const Run& run, ClassNumber number) const {
    return !run.start.empty() && !run.fromStart && run.start.classRef == number && run.start.isMethod &&
           run.start.methodNumber >= 0;
}

bool SearchState::beforeStartItem(const Run& run, ClassNumber number, int32_t item) const {
    if (run.start.empty() || run.fromStart || run.start.classRef != number || run.start.isMethod) return false;
    return item < run.start.itemNumber || (item == run.start.itemNumber && !run.replacing);
}

int16_t SearchState::searchItems(Run& run, ClassNumber number, bool report, bool& changed) {
    if (skipsItems(run, number)) return 0;
    DataFileError failure = DataFileError::None;
    ItemList items(run.library, number, report, &failure);
    if (failure != DataFileError::None) return static_cast<int16_t>(failure);
    const uint32_t id = libraryIds().idOf(run.library);
    const LogPosition ofClass{id, number, kClassItself, -1, -1, false, false};
    // The class's own settings and title stand before its first item.
    const bool withClass = !beforeStartItem(run, number, kClassItself);
    if (withClass && !backwards)
        if (const int16_t error = searchClassItself(run, items, ofClass, changed); error != 0 || stopped(run))
            return failAt(run, ofClass, error);
    std::vector<int> numbers = itemNumbers(items);
    if (backwards) std::ranges::reverse(numbers);
    for (const int item : numbers) {
        if (beforeStartItem(run, number, item) || !items.selectItem(item)) continue;
        if (brokenOff(run)) return kUserBreak;
        const LogPosition position{id, number, item, -1, -1, false, false};
        if (const int16_t error = searchOneItem(run, items, position, changed); error != 0)
            return failAt(run, position, error);
        if (stopped(run)) return 0;
    }
    return withClass && backwards ? failAt(run, ofClass, searchClassItself(run, items, ofClass, changed)) : int16_t{0};
}

int16_t SearchState::searchClassItself(Run& run, ItemList& items, const LogPosition& ofClass, bool& changed) {
    const ItemScope& scope = items.getScope();
    const bool report = items.isReport();
    if (report && targets[kItemNames]) {
        ReportSettings settings = items.readClassSettings();
        bool settingsChanged = false;
        std::vector<ItemRef*> references{&settings.mainFile};
        for (ReportSortField& sort : settings.sortFields) references.push_back(&sort.field);
        for (ItemRef* reference : references) {
            bool hit = false;
            if (const int16_t error = matchReference(run, *reference, scope, hit); error != 0) return error;
            if (!hit) continue;
            settingsChanged = settingsChanged || run.replacing;
            reportHit(run, ofClass, referenceDetail(kSettingsReference, *reference), run.replacing);
            if (stopped(run)) break;
        }
        if (settingsChanged) {
            items.writeClassSettings(settings);
            changed = true;
        }
        if (stopped(run)) return 0;
    }
    // A window's title is one of the texts that a translation changes; a search leaves it alone.
    if (!report && targets[kTexts] && (m_fileMode || m_readMode)) {
        std::string title = shown(items.getClassTitle().view());
        if (!title.empty() && matchText(title, run.replacing)) {
            if (title.size() > kLongestItemText) return kDoesNotFit;
            if (run.replacing) {
                items.setClassTitle(stored(title));
                changed = true;
            }
            reportHit(run, ofClass, title, run.replacing);
            if (stopped(run)) return 0;
        }
    }
    return 0;
}

int16_t SearchState::searchOneItem(Run& run, ItemList& items, const LogPosition& position, bool& changed) {
    const ItemScope& scope = items.getScope();
    if (targets[kItemNames] && !namesNoData(items.itemKind())) {
        ItemDescriptor descriptor;
        items.describeItem(descriptor, false);
        bool hit = false;
        if (const int16_t error = matchReference(run, descriptor.dataName, scope, hit); error != 0) return error;
        if (hit) {
            if (run.replacing) {
                items.setItemDataName(descriptor.dataName);
                changed = true;
            }
            reportHit(run, position, referenceDetail(kDataReference, descriptor.dataName), run.replacing);
            if (stopped(run)) return 0;
        }
    }
    const ItemList::ItemData data = items.getItemData();
    if (data.bytes.empty()) return 0;
    // A grid's data is its text, held before its layout, whatever kind its block is stored with.
    const bool grid = items.itemKind() == item_kind::kGrid;
    if (grid || data.kind == parameter_kind::kText || data.kind == parameter_kind::kPlain) {
        std::string text = shown(items.getItemText().view());
        if (!targets[kTexts] || text.empty() || !matchText(text, run.replacing)) return 0;
        if (run.replacing) {
            if (text.size() > kLongestItemText) return kDoesNotFit;
            bool shownChanged = false;
            if (!grid)
                items.setItemData(data.kind, asBytes(stored(text)));
            else if (!items.setItemText(data.kind, asBytes(stored(text)), shownChanged))
                return kDoesNotFit;
            changed = true;
        }
        reportHit(run, position, text, run.replacing);
        return 0;
    }
    return searchItemCalculation(run, items, position, changed);
}

int16_t SearchState::searchItemCalculation(Run& run, ItemList& items, const LogPosition& position, bool& changed) {
    const auto kind = static_cast<CalculationKind>(items.getItemData().kind);
    std::string calculation(items.parameterText().view());
    if (targets[kCalculations] && matchWhole(calculation, ignoreCase)) {
        reportHit(run, position, calculation, false);
        if (stopped(run)) return 0;
    }
    bool replaced = false;
    if (const int16_t error = searchCalculationText(run, calculation, items.getScope(), position, replaced); error != 0)
        return error;
    if (!replaced) return 0;
    MemHandle tokens;
    if (calculationText().tokenizeText(items.getScope(), kind, calculation, tokens).code != ErrorCode::None)
        return kDoesNotRead;
    items.setItemData(static_cast<uint8_t>(kind), tokens.bytes());
    changed = true;
    return 0;
}

int16_t SearchState::searchCalculationText(Run& run, std::string& text, const ItemScope& scope,
                                           const LogPosition& position, bool& replaced) {
    if (targets[kItemNames]) {
        bool found = false;
        if (const int16_t error = matchNamesIn(run, text, scope, found, replaced); error != 0) return error;
        if (found) reportHit(run, position, text, run.replacing);
        if (stopped(run)) return 0;
    }
    if (!targets[kNotationNames] && !targets[kTexts]) return 0;
    m_lastCommand = 0;
    m_inCalculation = true;
    const int16_t error = searchLineText(run, text, position, replaced);
    m_inCalculation = false;
    return error;
}

int16_t SearchState::searchFileClass(Run& run, ClassNumber number, bool& changed) {
    DataFileError failure = DataFileError::None;
    ClassDefinitions fields(run.library, number, &failure);
    if (failure != DataFileError::None) return static_cast<int16_t>(failure);
    const uint32_t id = libraryIds().idOf(run.library);
    // A field's name is matched as its full name, the class's name and the separator before it.
    const std::string owner = fmt::format("{}.", run.library.className(number).view());
    bool fieldsChanged = false;
    bool broken = false;
    for (const int field : walkOrder(1, fields.count())) {
        if (beforeStartItem(run, number, field) || !fields.select(field)) continue;
        if (brokenOff(run)) {
            broken = true;
            break;
        }
        const LogPosition position{id, number, field, -1, -1, false, false};
        std::string name = owner + fields.getName(true);
        if (targets[kItemNames] && name.size() > owner.size() && matchItemName(name, run.replacing)) {
            if (run.replacing) {
                if (!name.starts_with(owner) || name.size() == owner.size()) return failAt(run, position, kNoSuchItem);
                fields.setName(std::string_view(name).substr(owner.size()), true);
                fieldsChanged = true;
            }
            reportHit(run, position, name, run.replacing);
            if (stopped(run)) break;
        }
        std::string description = fields.getDescription(true);
        if (targets[kTexts] && !description.empty() && matchText(description, run.replacing)) {
            if (run.replacing) {
                if (description.size() > kLongestItemText) return failAt(run, position, kDoesNotFit);
                fields.setDescription(description, true);
                fieldsChanged = true;
            }
            reportHit(run, position, description, run.replacing);
            if (stopped(run)) break;
        }
    }
    if (fieldsChanged) {
        fields.save(true);
        changed = true;
    }
    return broken ? kUserBreak : int16_t{0};
}

int16_t SearchState::searchRowTable(Run& run, ClassNumber number, bool& changed) {
    DataFileError failure = DataFileError::None;
    RowTableSource rows(run.library, number, &failure);
    if (failure != DataFileError::None) return static_cast<int16_t>(failure);
    const uint32_t id = libraryIds().idOf(run.library);
    const int lastRow = rows.lastUsedRow(true);
    for (const int row : walkOrder(1, lastRow)) {
        if (stopped(run)) break;
        if (beforeStartItem(run, number, row)) continue;
        if (brokenOff(run)) return kUserBreak;
        rows.setCurrentRow(row);
        RowRecord record = rows.readRow();
        const LogPosition position{id, number, row, -1, -1, false, false};
        bool rowChanged = false;
        if (targets[kItemNames]) {
            bool hit = false;
            if (const int16_t error = matchReference(run, record.name, rows.classScope(), hit); error != 0)
                return failAt(run, position, error);
            if (hit) {
                rowChanged = run.replacing;
                reportHit(run, position, referenceDetail(kTableRow, record.name), run.replacing);
                if (stopped(run) && !rowChanged) break;
            }
        }
        const bool calculation =
            record.kind >= row_line::kFirstCalculation && record.kind <= row_line::kLastCalculation;
        const bool text = record.kind == row_line::kText || record.kind == row_line::kComment;
        if (calculation && targets[kCalculations] && !stopped(run) && matchWhole(record.text, ignoreCase))
            reportHit(run, position, record.text, false);
        if (calculation && !stopped(run)) {
            bool replaced = false;
            if (const int16_t error = searchCalculationText(run, record.text, rows.classScope(), position, replaced);
                error != 0)
                return failAt(run, position, error);
            if (replaced && record.text.size() > RowRecord::kMaxText) return failAt(run, position, kDoesNotFit);
            rowChanged = rowChanged || replaced;
        }
        if (text && targets[kTexts] && !stopped(run) && !record.text.empty() && matchText(record.text, run.replacing)) {
            if (record.text.size() > RowRecord::kMaxText) return failAt(run, position, kDoesNotFit);
            rowChanged = rowChanged || run.replacing;
            reportHit(run, position, record.text, run.replacing);
        }
        if (rowChanged) {
            if (rows.writeRow(record).code != ErrorCode::None) return failAt(run, position, kDoesNotRead);
            changed = true;
        }
    }
    return 0;
}

}  // namespace pardo::findreplace

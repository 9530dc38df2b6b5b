// The items of group 100 that the run state gives: what the current event parameters say of the event, the keys
// that were down, the data-entry state and the current list.

#include <algorithm>
#include <array>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/app/WindowInstances.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {
namespace {

// Item numbers that the two switches below handle one by one. No number here may also fall in a
// range of kFlagRanges, because reading asks that table first and would never reach the case.
// Pairs such as Control and ControlToo are two numbers with one answer.
enum SystemItem : int {
    FirstReportNumber = 61,
    SecondReportValue = 62,
    EntryByte1 = 86,
    EntryByte2 = 87,
    Shift = 88,
    Control = 89,
    ControlToo = 90,
    Alt = 91,
    AltToo = 92,
    EntryByte3 = 93,
    Entering = 81,
    CommandFlag = 101,
    ListLine = 102,
    ListMaxLines = 103,
    ListLineCount = 104,
    Kind = 105,
    Code = 106,
    ItemNumber = 107,
    Text = 108,
    Reserved = 111,
    LibraryOpenMode = 112,
    ListName = 117,
    InstanceText = 119,
    LineSelected = 120,
    Character = 128,
    VirtualKeyNumber = 129,
    Extra = 134,
    ObjectState = 156,
    ComponentFieldState = 157,
};

/// The most lines that a list may be given room for.
constexpr int32_t kMostListLines = 1000000000;

/// Items that test the record's kind or its current code. Item `first + n` tests for `value + n` or
/// `alternative + n`; an item that tests one value has it twice.
struct FlagRange {
    // Both ends are included. The offset from `first` is what moves the tested value, so a range
    // of one item tests `value` and `alternative` as they stand.
    int first;
    int last;
    // True tests the record's currentCode, false its kind. The code tested is not the eventCode
    // that item 106 reads and writes.
    bool ofCode;
    int32_t value;
    int32_t alternative;
};

// The ranges are disjoint, so the first match is the only one. Item 69 is on for kind 1 or 2,
// while items 70 to 72 stand for kinds 1, 2 and 3 in turn.
constexpr std::array kFlagRanges = {
    FlagRange{69, 69, false, 1, 2},    FlagRange{70, 72, false, 1, 1},         FlagRange{73, 73, false, 4, 6},
    FlagRange{74, 74, false, 5, 7},    FlagRange{75, 78, true, 4, 4},          FlagRange{79, 79, true, 10, 10},
    FlagRange{80, 80, false, 10, 10},  FlagRange{82, 82, false, 11, 12},       FlagRange{83, 84, false, 11, 11},
    FlagRange{85, 85, false, 8, 8},    FlagRange{127, 127, true, 15, 15},      FlagRange{130, 133, true, 16, 16},
    FlagRange{135, 140, true, 20, 20}, FlagRange{141, 147, true, 5003, 16002}, FlagRange{148, 149, true, 26, 26},
    FlagRange{151, 155, true, 28, 28}, FlagRange{158, 160, false, 14, 14},
};

/// The object kind of the fields that give their state to item 157: containers of fields.
constexpr int32_t kContainerKind = 1035;

void setFlag(Value& value, bool on) {
    value.setInt(on ? 1 : 0);
}

// Answers nothing for an item outside the table, which the caller must tell apart from a flag that
// is off. Item 143, for example, falls in the range from 141, so its step is 2 and it is on when
// currentCode is 5005 (5003 + 2) or 16004 (16002 + 2).
std::optional<bool> testedFlag(const EventParameters& record, int item) {
    const auto range =
        std::ranges::find_if(kFlagRanges, [item](const FlagRange& r) { return item >= r.first && item <= r.last; });
    if (range == kFlagRanges.end()) return std::nullopt;
    const int32_t step = item - range->first;
    const int32_t tested = range->ofCode ? record.currentCode : record.kind;
    return tested == range->value + step || tested == range->alternative + step;
}

// Bound anew at each access, so the items follow a change of the current list. Without a current
// list the result stays unbound.
ListRef currentListRef(const AppDialogs& app) {
    ListRef list;
    if (!app.currentList().isEmpty()) list.bindToItem(app.currentList());
    return list;
}

/// The text of the window instance that the application sees as its current one.
std::string instanceWindowText() {
    // Prefers the first instance window outside the list of the very first window met. Only when
    // there is none does it settle for the first instance window inside that list.
    const NativeWindow* first = nullptr;
    const WindowList* firstList = nullptr;
    for (NativeWindow* window = nullptr; nextWindow(window);) {
        // Taken from the first window of the walk whether or not it is an instance window, so it
        // must come before the test that skips the others.
        if (!firstList) firstList = window->list();
        if (!isInstanceWindow(window)) continue;
        if (!first) {
            first = window;
            // This window already lies outside the first list, so no later one can be preferred to
            // it.
            if (window->list() != firstList) break;
        } else if (window->list() != firstList) {
            first = window;
            break;
        }
    }
    // Without an instance window, or when its object is no ScreenObject, the text is empty.
    const auto* object = first ? dynamic_cast<const ScreenObject*>(first->windowObject()) : nullptr;
    return object ? std::string(object->text()) : std::string();
}

/// The state of the container field that the record's extra number names in the record's window.
bool componentFieldState(const EventParameters& record) {
    auto* window = dynamic_cast<WindowObject*>(record.object.get());
    // Kinds 1 to 4 and 6 pass; kind 5, for example, gives false whatever the extra number holds.
    const bool fieldEvent = (record.kind >= 1 && record.kind <= 4) || record.kind == 6;
    if (!window || !fieldEvent || !window->isOpen()) return false;
    const ScreenObject* field = windowInstancesHost().findFieldObject(*window, record.extra);
    // On means that the field is disabled. A number that names no field, or a field of another
    // kind, gives false.
    return field && field->objectKind() == kContainerKind && field->isDisabled();
}

}  // namespace

// Answers whether the item is one of those given here; on false, `value` is left as it was. The
// table of flags is asked first, then the single items. `library` matters to item 112 alone, which
// reads 0 without one.
bool AppDialogs::readHashVariable(const OpenLibrary* library, int item, Value& value) const {
    const EventParameters& record = m_parameters;
    if (const auto flag = testedFlag(record, item)) {
        setFlag(value, *flag);
        return true;
    }
    switch (item) {
        case FirstReportNumber: value = m_reportDefaults.first; return true;
        case SecondReportValue: value = m_reportDefaults.second; return true;
        case Entering: setFlag(value, m_runMode == kEntering); return true;
        case EntryByte1: setFlag(value, m_entryBytes[0]); return true;
        case EntryByte2: setFlag(value, m_entryBytes[1]); return true;
        case EntryByte3: setFlag(value, m_entryBytes[2]); return true;
        case Shift: setFlag(value, record.key.hasShift()); return true;
        case Control:
        case ControlToo: setFlag(value, record.key.hasControl()); return true;
        case Alt:
        case AltToo: setFlag(value, record.key.hasAlt()); return true;
        case CommandFlag: setFlag(value, commandFlag()); return true;
        // Without a current list, this item and the next two ask an unbound ListRef for their
        // numbers.
        case ListLine: value.setInt(currentListRef(*this).currentRow()); return true;
        case ListMaxLines: value.setInt(currentListRef(*this).maxRows()); return true;
        case ListLineCount: value.setInt(currentListRef(*this).rowCount()); return true;
        case Kind: value.setInt(record.kind); return true;
        case Code: value.setInt(record.eventCode); return true;
        case ItemNumber: value.setInt(record.itemNumber); return true;
        case Text: value.setText(record.text()); return true;
        case Reserved: value.setInt(0); return true;
        case LibraryOpenMode: value.setInt(library ? openModeFlags(*library) : 0); return true;
        case ListName:
            // The empty string is a temporary that lives only to the end of this statement, so its
            // view has to be used here and not kept for later.
            value.setText(m_currentList.isEmpty() ? CountedString().view()
                                                  : applicationLayer().itemName(m_currentList, 0).view());
            return true;
        case InstanceText: value.setText(instanceWindowText()); return true;
        case LineSelected: {
            const ListRef list = currentListRef(*this);
            // Row flags are asked for only above row 0, so with no such current row the item reads
            // 0.
            setFlag(value, list.currentRow() > 0 && list.isRowFlagSet(list.currentRow()));
            return true;
        }
        case Character: {
            // A zero character means that there is no text to give; without the test the item
            // would hold one NUL byte instead of an empty text.
            const char character = record.key.character();
            value.setText(character ? std::string_view(&character, 1) : std::string_view());
            return true;
        }
        case VirtualKeyNumber: value.setInt(static_cast<int32_t>(record.key.virtualKey())); return true;
        case Extra: value.setInt(record.extra); return true;
        // Reads 1 when the record's object is disabled, and 0 when it is not or when the record
        // has no object.
        case ObjectState: setFlag(value, record.object && record.object.get()->isDisabled()); return true;
        case ComponentFieldState: setFlag(value, componentFieldState(record)); return true;
        default: return false;
    }
}

// True means that the item can be written, even where nothing changed, as for a list item without
// a current list. The flag items of kFlagRanges can't be written themselves and end in the default
// case.
bool AppDialogs::writeHashVariable(const OpenLibrary* /*library*/, int item, const Value& value) {
    EventParameters& record = m_parameters;
    switch (item) {
        case SecondReportValue: return true;  // only a print job under way takes it
        case CommandFlag: setCommandFlag(value.getInt() != 0); return true;
        case ListLine: (void)currentListRef(*this).setCurrentRow(value.getInt()); return true;
        case ListMaxLines: {
            ListRef list = currentListRef(*this);
            // The row count is applied last and so wins: asking for 10 lines in a list of 25 gives
            // 25, a negative number gives 25 too, and 2000000000 gives 1000000000. The limit can
            // thus never fall below the rows already there.
            if (list.isValid())
                (void)list.setMaxLines(std::max(std::min(value.getInt(), kMostListLines), list.rowCount()));
            return true;
        }
        // Changes the live record, and with it the flags that test the kind: after writing 4, item
        // 73 reads 1 and item 70 reads 0.
        case Kind: record.kind = value.getInt(); return true;
        case Code: record.eventCode = value.getInt(); return true;
        case ItemNumber: record.itemNumber = value.getInt(); return true;
        case Text: record.setText(value.toText().view()); return true;
        case LineSelected: {
            ListRef list = currentListRef(*this);
            // Mirrors the read: without a current row above 0 nothing is set, and the write still
            // counts as taken.
            if (list.currentRow() > 0) (void)list.setRowFlag(list.currentRow(), value.getInt() != 0);
            return true;
        }
        default: return false;
    }
}

}  // namespace pardo

/*
 * Holds the debugger's watch settings for items and decides whether execution stops because of
 * them. A watch command goes through apply, which moves the item's record out, changes it and
 * hands it to store; store puts it back, has tidy drop the records without settings and tells the
 * values window. Testing both reads and writes the table, since it compares each item with the
 * values in its record and then brings those up to date. The records live in one vector, so a
 * pointer to one holds only until a record is added or erased.
 */
#include "runtime/devtools/debugger/WatchTable.h"

#include <algorithm>

#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/devtools/debugger/BreakCalculationWindow.h"
#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

constexpr TextId kChanged{20065};
constexpr TextId kCalculationTrue{20066};
constexpr TextId kValueLine{20057};
constexpr TextId kSmallestLine{20058};
constexpr TextId kLargestLine{20059};
constexpr TextId kMarks{20020};
constexpr int kShownWidth = 200;
constexpr char kNoMark = static_cast<char>(160);
/// Where the marks of a change, a single change, a calculation and a range stand in the marks text.
constexpr size_t kChangeMark = 2;
constexpr size_t kOnceMark = 3;
constexpr size_t kCalculationMark = 4;
constexpr size_t kRangeMark = 5;

namespace code {
constexpr int32_t kChangeOn = 101, kChangeOff = 102, kCalcOn = 103, kCalcOff = 104, kRangeOn = 105, kRangeOff = 106;
constexpr int32_t kKeepOn = 107, kKeepOff = 108, kShowValue = 109, kShowSmallest = 110, kShowLargest = 111;
constexpr int32_t kShowAll = 112, kForgetValue = 198, kSetCalculation = 199;
// The commands 3461 to 3466 run in the same order as the menu texts from 20361, because
// buildItemMenu works out the text from the command.
constexpr int32_t kToggleChange = 3461, kToggleOnce = 3462, kToggleCalc = 3463, kCalcWindow = 3464;
constexpr int32_t kToggleRange = 3465, kToggleKeep = 3466, kForgetRange = 3468;
constexpr int32_t kMenuSmallest = 3469, kMenuLargest = 3470;
}  // namespace code

// The item list answers with an empty type for an item that no longer exists, and that is the sign
// used here.
bool itemGone(const ItemRef& item) {
    return currentItems().getItemType(item) == TypeDesc{};
}

// The value is made its own before it is returned, because test keeps it in the record as the
// last, smallest or largest value long after this call.
Value storedValue(const ItemRef& item) {
    Value value;
    currentItems().getItemValue(item, DataType::AsStored, kNoSubtype, value);
    value.makeOwned();
    return value;
}

// A marks text that is too short gives the blank mark instead of a read past its end.
char markAt(size_t index) {
    const std::string_view marks = resourceText(kMarks);
    return index < marks.size() ? marks[index] : kNoMark;
}

void valueLine(TextId title, const ItemRef& item, const Value& value) {
    const CountedString text = fillText(title, itemNames().getItemName(item).view());
    methodDebugger().traceList().appendValue(text.view(), value.toDisplayText(kShownWidth).text.view(), item);
}

/// The item menu's entries, by command from 3461: change, once, calculation, its window, range, keep.
constexpr int32_t kFirstMenuText = 20361;
constexpr TextId kForgetRangeText{20367};
constexpr TextId kSmallestText{20368};
constexpr TextId kLargestText{20369};
constexpr int kMenuValueWidth = 40;

std::string menuValue(TextId title, const Value& value) {
    return std::string(fillText(title, value.toDisplayText(kMenuValueWidth).text.view()).view());
}

}  // namespace

// The range takes in 3467, which has no case in apply and so changes no setting.
bool WatchTable::isMenuCommand(int32_t command) {
    return command >= code::kToggleChange && command <= code::kMenuLargest;
}

void WatchTable::buildItemMenu(MenuRef& menu, const ItemRef& item) const {
    using namespace code;
    const WatchedItem* watched = find(item);
    // An item that is not watched is shown through an empty record, so its entries all appear
    // unchecked and opening the menu adds nothing to the table.
    const WatchedItem none;
    const WatchedItem& record = watched ? *watched : none;
    // The calculation window's entry is never checked, since it opens a window and does not stand
    // for a setting.
    const std::pair<int32_t, bool> entries[] = {
        {kToggleChange, record.changeBreak}, {kToggleOnce, record.changeBreakOnce},
        {kToggleCalc, record.calcBreak},     {kCalcWindow, false},
        {kToggleRange, record.trackRange},   {kToggleKeep, record.keepFlag}};
    menu.addItem(0, {});
    // For example, 3463 takes text 20361 + 3463 - 3461 = 20363.
    for (const auto& [command, checked] : entries)
        menu.addItem(command, resourceText(TextId{kFirstMenuText + command - kToggleChange}), {}, true, checked);
    // A range that was just switched on has no values until the next test, so there is nothing yet
    // to show or forget.
    if (!record.trackRange || (!record.minValue && !record.maxValue)) return;
    menu.addItem(0, {});
    menu.addItem(kForgetRange, resourceText(kForgetRangeText));
    if (record.minValue) menu.addItem(kMenuSmallest, menuValue(kSmallestText, *record.minValue));
    if (record.maxValue) menu.addItem(kMenuLargest, menuValue(kLargestText, *record.maxValue));
}

std::string WatchTable::calculationText(const ItemRef& item) const {
    const WatchedItem* watched = find(item);
    if (!watched || watched->calculation.size() == 0) return {};
    MemHandle text;
    detokenizeParameter(item.scope(), static_cast<uint8_t>(ParameterKind::Calculation), watched->calculation.bytes(),
                        text);
    // The text is copied out because the handle that holds it ends with this method.
    return std::string(text.text());
}

void WatchTable::setBreakCalculation(const ItemRef& item, std::string_view text) {
    WatchedItem* watched = findRecord(item);
    if (!watched) return;
    // An empty text is stored successfully but leaves no calculation, so the size is checked as
    // well as the result. The break is on only with a calculation that can be evaluated.
    watched->calcBreak = storeCalculation(*watched, text) && watched->calculation.size() != 0;
    // Unarmed, the break first waits for a test that finds the calculation false; one that is
    // already true does not stop execution at once.
    watched->calcArmed = false;
    // With the break turned off the record may have no settings left and be erased here, so the
    // pointer must not be used after this.
    tidy();
    ValuesWindow::watchListChanged(item, false);
}

WatchedItem* WatchTable::findRecord(const ItemRef& item) {
    const auto found = std::ranges::find_if(m_items, [&](const WatchedItem& w) { return w.item.sameItem(item); });
    return found == m_items.end() ? nullptr : &*found;
}

const WatchedItem* WatchTable::find(const ItemRef& item) const {
    return const_cast<WatchTable*>(this)->findRecord(item);
}

// The old calculation goes first, so a text that cannot be tokenised returns false and leaves the
// record with none, not with the previous one. Being armed belonged to the old calculation and is
// dropped with it.
bool WatchTable::storeCalculation(WatchedItem& record, std::string_view text) {
    record.calculation = MemHandle();
    record.calcArmed = false;
    if (text.empty()) return true;
    MemHandle block;
    const auto kind = static_cast<uint8_t>(ParameterKind::Calculation);
    if (tokenizeParameter(record.item.scope(), kind, text, block).code != ErrorCode::None) return false;
    record.calculation = std::move(block);
    return true;
}

void WatchTable::apply(int32_t chosen, const ItemRef& item, std::string_view calculation) {
    using namespace code;
    WatchedItem* existing = findRecord(item);
    WatchedItem record = existing ? std::move(*existing) : WatchedItem{item};
    const bool existed = existing != nullptr;
    switch (chosen) {
        case kChangeOn:
            // Switching on what is already on keeps the last value, so a change since the last
            // test is still noticed. Newly switched on, the break starts from the value that the
            // next test finds.
            if (!record.changeBreak) record.lastValue.reset();
            record.changeBreak = true;
            record.changeBreakOnce = false;
            break;
        case kChangeOff: record.changeBreak = record.changeBreakOnce = false; break;
        case kCalcOn:
            if (!record.calcBreak) record.calcArmed = false;
            record.calcBreak = true;
            break;
        case kCalcOff: record.calcBreak = record.calcArmed = false; break;
        case kRangeOn:
            if (!record.trackRange) record.minValue.reset(), record.maxValue.reset();
            record.trackRange = true;
            break;
        case kRangeOff:
        case kForgetRange:
            // Forgetting the range (3468) leaves tracking as it was and only empties the values,
            // so the next test starts a new range; switching it off (106) ends the tracking too.
            record.trackRange = record.trackRange && chosen == kForgetRange;
            record.minValue.reset();
            record.maxValue.reset();
            break;
        case kKeepOn:
        case kKeepOff: record.keepFlag = chosen == kKeepOn; break;
        case kShowValue:
        case kShowAll:
            valueLine(kValueLine, item, storedValue(item));
            // Showing everything goes on to the range lines only when a range is tracked. There
            // both conditions below hold for it, so it writes the smallest and the largest.
            if (chosen == kShowValue || !record.trackRange) break;
            [[fallthrough]];
        case kShowSmallest:
        case kShowLargest:
        case kMenuSmallest:
        case kMenuLargest:
            if (record.trackRange && record.minValue && chosen != kShowLargest && chosen != kMenuLargest)
                valueLine(kSmallestLine, item, *record.minValue);
            if (record.trackRange && record.maxValue && chosen != kShowSmallest && chosen != kMenuSmallest)
                valueLine(kLargestLine, item, *record.maxValue);
            break;
        case kForgetValue: record.lastValue.reset(); break;
        case kSetCalculation: (void)storeCalculation(record, calculation); break;
        // The two kinds of change break exclude each other in the toggles: turning one either way
        // clears the other, and the last value is taken afresh.
        case kToggleChange:
            record.changeBreak = !record.changeBreak;
            record.changeBreakOnce = false;
            record.lastValue.reset();
            break;
        case kToggleOnce:
            record.changeBreakOnce = !record.changeBreakOnce;
            record.changeBreak = false;
            record.lastValue.reset();
            break;
        case kToggleCalc:
        case kCalcWindow:
            // The window's command always leaves the break on, while the toggle reverses it.
            record.calcBreak = chosen == kCalcWindow || !record.calcBreak;
            record.calcArmed = false;
            break;
        case kToggleRange:
            record.trackRange = !record.trackRange;
            record.minValue.reset();
            record.maxValue.reset();
            break;
        case kToggleKeep: record.keepFlag = !record.keepFlag; break;
        default: break;
    }
    // Worked out before the record is moved into store, after which its calculation can no longer
    // be relied on. Toggling the break on asks for a calculation only when there is none yet.
    const bool asksForCalculation =
        chosen == kCalcWindow || (chosen == kToggleCalc && record.calcBreak && record.calculation.size() == 0);
    store(std::move(record), existed);
    // The item is looked up again because store may have refused it in a full table or dropped it
    // as gone; the window opens only for an item that is still watched.
    if (asksForCalculation && find(item)) (void)BreakCalculationWindow::openFor(item);
}

void WatchTable::store(WatchedItem record, bool existed) {
    // Copied first, since the record is moved from before the window is told about its item.
    const ItemRef item = record.item;
    if (existed) {
        *findRecord(record.item) = std::move(record);
    } else {
        if (!record.hasSettings() && record.calculation.size() == 0) return;
        // The 3001st item is not watched.
        if (m_items.size() >= kMaxItems) return;
        m_items.push_back(std::move(record));
    }
    tidy();
    // The watch window lists the change; a newly watched item becomes its current line.
    ValuesWindow::watchListChanged(item, !existed);
}

// Values that no setting uses are emptied as well, so a break or range switched on later does not
// compare with an outdated value.
void WatchTable::tidy() {
    std::erase_if(m_items, [](const WatchedItem& w) { return itemGone(w.item) || !w.hasSettings(); });
    for (WatchedItem& watched : m_items) {
        if (!watched.changeBreak && !watched.changeBreakOnce) watched.lastValue.reset();
        if (!watched.trackRange) watched.minValue.reset(), watched.maxValue.reset();
    }
}

// The keep flag is left alone, so a kept item stays in the list while the records without it are
// dropped.
void WatchTable::switchAllOff() {
    for (WatchedItem& watched : m_items)
        watched.changeBreak = watched.changeBreakOnce = watched.calcBreak = watched.trackRange = false;
    tidy();
}

// A watched item gives three characters, with the blank mark for what is off, so that each mark
// keeps its place. The change and the single change share the first place, and an unwatched item
// gives an empty text.
std::string WatchTable::statusMarks(const ItemRef& item) const {
    const WatchedItem* watched = find(item);
    if (!watched) return {};
    std::string marks;
    marks += watched->changeBreak ? markAt(kChangeMark) : watched->changeBreakOnce ? markAt(kOnceMark) : kNoMark;
    marks += watched->calcBreak ? markAt(kCalculationMark) : kNoMark;
    marks += watched->trackRange ? markAt(kRangeMark) : kNoMark;
    return marks;
}

// One pass goes over all the items even after a hit, so the ranges and last values of later items
// stay current. Only the first hit fills the message and the trigger; without one both are left as
// they were.
bool WatchTable::test(bool recordOnly, std::string& message, ItemRef& trigger) {
    bool stop = false;
    const auto hit = [&](TextId text, WatchedItem& watched) {
        message = std::string(fillText(text, itemNames().getItemName(watched.item).view()).view());
        trigger = watched.item;
        stop = true;
    };
    for (size_t n = 0; n < m_items.size();) {
        WatchedItem& watched = m_items[n];
        if (watched.changeBreak || watched.changeBreakOnce || watched.trackRange) {
            if (itemGone(watched.item)) {
                // The next record moves into this position, so the index stays; the reference to
                // the erased record must not be used again.
                m_items.erase(m_items.begin() + static_cast<ptrdiff_t>(n));
                continue;
            }
            const Value current = storedValue(watched.item);
            if (watched.changeBreak || watched.changeBreakOnce) {
                // Without a last value there is nothing to compare. An item first seen with 5 only
                // has 5 noted; when it turns to 7 the pass stops and notes 7, and a further 7 does
                // not stop again.
                const bool differs = watched.lastValue && watched.lastValue->compare(current) != 0;
                if (differs && !recordOnly && !stop) {
                    hit(kChanged, watched);
                    watched.changeBreakOnce = false;
                }
                // The last value moves on even when recordOnly or an earlier hit kept this change
                // from stopping, so that change is not reported by a later test.
                if (!watched.lastValue || differs) watched.lastValue = current;
            }
            if (watched.trackRange) {
                // The first value becomes both ends of the range: 5 gives 5 to 5, and a following
                // 3 gives 3 to 5.
                if (!watched.minValue || current.compare(*watched.minValue) < 0) watched.minValue = current;
                if (!watched.maxValue || current.compare(*watched.maxValue) > 0) watched.maxValue = current;
            }
        }
        if (watched.calcBreak && watched.calculation.size() > 0) {
            Value result;
            (void)evaluateParameterOfKind(currentItems(), watched.item.scope(),
                                          static_cast<uint8_t>(ParameterKind::Calculation), watched.calculation.bytes(),
                                          DataType::Number, kNoSubtype, result);
            const bool truth = result.getNumber() != 0;
            // After a hit the break is unarmed and waits until the calculation has been false
            // again, so one that stays true stops once. If it turns true during recordOnly or
            // after another item's hit, it stays armed and can stop a later test.
            if (watched.calcArmed && truth && !stop && !recordOnly) {
                hit(kCalculationTrue, watched);
                watched.calcArmed = false;
            } else if (!watched.calcArmed && !truth) {
                watched.calcArmed = true;
            }
        }
        ++n;
    }
    return stop;
}

}  // namespace pardo

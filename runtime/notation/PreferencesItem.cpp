/*
 * Implements the item through which notation reads and sets runtime preferences. handleRequest
 * splits a request into the preference asked for and the method applied to it, then offers it to
 * one helper after another; a helper returns false for what it does not answer. What none of them
 * takes goes to the common handling of NotationItem. The item has no data of its own: the values
 * live in the execution state, the notation host and the cursor functions, so a change is seen
 * through every such item.
 */
#include "runtime/notation/PreferencesItem.h"

#include <array>

#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PreferenceChoices.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"

namespace pardo::paths {
namespace {

namespace preference {
// Read only: the answer is whether the host has at least one open library.
constexpr int16_t kLibraryOpen = 660;
constexpr int16_t kBreakOnlyPends = 661;
constexpr int16_t kKeyboardShortcuts = 662;
constexpr int16_t kRecordChecks = 663;
// Together with the last one this bounds a run of codes that outputOption turns into array
// positions, so the codes must stay consecutive.
constexpr int16_t kFirstOutputOption = 668;
constexpr int16_t kLastOutputOption = 670;
constexpr int16_t kCursorShape = 671;
constexpr int16_t kCursorHeld = 672;
constexpr int16_t kWorkAreaHeight = 403;
constexpr int16_t kWorkAreaWidth = 404;
}  // namespace preference

/// The constants that name the shapes of the mouse cursor; their values are the shape codes. A shape that none names
/// reads as the arrow's.
constexpr ConstantRange kCursorConstants{370, 385};
constexpr int kArrowConstant = 381;

/// The descriptions of the work area's height and width.
constexpr TextId kWorkAreaHeightText{929};
constexpr TextId kWorkAreaWidthText{928};

// These numbers repeat the preference codes above and those of choice_preference, and have to be
// kept in step with them. The size is written out: one entry too many does not compile, but one
// too few would leave a zero in the list.
constexpr auto kRuntimePreferenceProperties = withCommonProperties(
    std::array<int16_t, 15>{660, 661, 662, 663, 664, 665, 666, 667, 668, 669, 670, 671, 672, 404, 403});

/// The switch of the execution state that a preference shows the other way round: 1 while it is clear.
bool* invertedSwitch(int16_t preference) {
    ExecutionState& state = execution();
    switch (preference) {
        case preference::kBreakOnlyPends: return &state.breakCancels;
        case preference::kKeyboardShortcuts: return &state.keyboardShortcutsOff;
        case preference::kRecordChecks: return &state.recordChecksOff;
        default: return nullptr;
    }
}

// Takes no preference code, so the caller must first make sure that the cursor shape was asked
// for.
bool answerCursorShape(int16_t method, const CallRecord& call, Value& result) {
    switch (method) {
        case property::kValue: {
            const auto named = findConstantByValue(kCursorConstants, static_cast<int32_t>(currentCursorShape()));
            result.setConstant(static_cast<int16_t>(named.value_or(kArrowConstant)));
            return true;
        }
        case property::kAssign: {
            Value argument;
            call.argument(1, argument);
            // Only a constant from the cursor range counts. A plain number or text leaves the
            // cursor alone and answers with a cleared flag.
            const std::optional<int32_t> shape =
                argument.type() == DataType::Constant ? argument.constantValue(kCursorConstants) : std::nullopt;
            if (shape) {
                // The method's own choice is taken whether or not the cursor is held.
                const bool held = isCursorHeld();
                setCursorHeld(false);
                setCursorShape(static_cast<CursorShape>(*shape));
                // Puts back the earlier state instead of simply turning the hold on, so a cursor
                // that was not held stays that way.
                setCursorHeld(held);
            }
            answerFlag(result, shape.has_value());
            return true;
        }
        case property::kCanAssign: answerFlag(result, true); return true;
        default: return false;
    }
}

/// The output's second to fourth option bytes, which preferences 668 to 670 read and set; null for another.
bool* outputOption(int16_t preference) {
    if (preference < preference::kFirstOutputOption || preference > preference::kLastOutputOption) return nullptr;
    // The first option byte cannot be reached from here: 668 gives index 1, 669 gives 2 and 670
    // gives 3.
    return &execution().outputOptionBytes[static_cast<size_t>(preference - preference::kFirstOutputOption + 1)];
}

/// The preferences that read and set one process-wide flag: the output's option bytes and the cursor's hold.
bool answerFlagPreference(int16_t preference, int16_t method, const CallRecord& call, Value& result) {
    bool* const option = outputOption(preference);
    // A null option is still valid for the cursor's hold, which is reached through functions and
    // has no address to return. Below this line null therefore means the hold.
    if (!option && preference != preference::kCursorHeld) return false;
    switch (method) {
        case property::kValue: answerFlag(result, option ? *option : isCursorHeld()); return true;
        case property::kAssign:
            if (option) {
                *option = argumentIsSet(call);
            } else {
                setCursorHeld(argumentIsSet(call));
            }
            answerFlag(result, true);
            return true;
        case property::kCanAssign: answerFlag(result, true); return true;
        default: return false;
    }
}

/// The work area's height and width, read only.
bool answerWorkArea(int16_t preference, int16_t method, Value& result) {
    // One flag is enough after the next test, since whatever is not the height must then be the
    // width.
    const bool height = preference == preference::kWorkAreaHeight;
    if (!height && preference != preference::kWorkAreaWidth) return false;
    if (method == property::kDescription) {
        result.setText(resourceText(height ? kWorkAreaHeightText : kWorkAreaWidthText));
        return true;
    }
    // Assignments and questions about them return false here and so end in the common handling.
    if (method != property::kValue) return false;
    const NotationHost::AreaSize area = notationHost().workAreaSize();
    result.setInt(height ? area.height : area.width);
    return true;
}

}  // namespace

PreferencesItem::PreferencesItem() : NotationItem(ItemClass::Preferences, kProperty, kRuntimePreferenceProperties) {}

// Compares just the item class, because one preferences item has nothing to tell it from another.
bool PreferencesItem::isSame(const NotationObject& other) const {
    const auto* item = dynamic_cast<const NotationItem*>(&other);
    return item && item->itemClass() == itemClass();
}

void PreferencesItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const GroupRequest asked = GroupRequest::of(request);
    // A request with this part set is not about the value of a preference and bypasses all the
    // helpers.
    if (asked.asked != 0) return handleCommonRequest(request, call, result);
    const bool reads = asked.method == property::kValue;
    if (asked.group == property::kValue && reads) return answerItem(result, cloneItemChain());
    if (asked.group == property::kOwner && reads) {
        // The owner is built on the spot: a new root item with the property child below it.
        std::unique_ptr<NotationItem> root = std::make_unique<RootItem>();
        return answerItem(result, childOf(root, kProperty, false));
    }
    if (asked.group == preference::kLibraryOpen && reads)
        return answerFlag(result, !notationHost().openLibraries().empty());
    // The helpers from here on answer for separate codes, so their order does not change a result.
    // Returning at the first true keeps the common handling from overwriting an answer already
    // given.
    if (answerChoicePreference(asked.group, asked.method, call, result)) return;
    if (asked.group == preference::kCursorShape && answerCursorShape(asked.method, call, result)) return;
    if (answerWorkArea(asked.group, asked.method, result)) return;
    if (answerFlagPreference(asked.group, asked.method, call, result)) return;
    // Shown inverted both ways: a read negates the switch and an assignment stores the negated
    // argument. Other methods, such as a type request, fall through to the common handling.
    if (bool* const flag = invertedSwitch(asked.group)) {
        if (reads) return answerFlag(result, !*flag);
        if (asked.method == property::kAssign) {
            *flag = !argumentIsSet(call);
            return answerFlag(result, true);
        }
        if (asked.method == property::kCanAssign) return answerFlag(result, true);
    }
    handleCommonRequest(request, call, result);
}

}  // namespace pardo::paths

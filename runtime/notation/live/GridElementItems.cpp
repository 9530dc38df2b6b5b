/*
 * Resolves one object of a grid in one line to an item, then reads or sets that line's own
 * settings through it. answerGridElement turns the call's two arguments into an object number and
 * a line, and builds the item only when both are valid. The item holds a window reference and
 * plain numbers, so handleRequest looks the grid up again for each request before it passes reads
 * and assignments on. Requests that it does not take itself, and all requests once the grid cannot
 * be found, go to the common handler of NotationItem.
 */
#include "runtime/notation/live/GridElementItems.h"

#include <algorithm>
#include <array>
#include <string>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/notation/GroupRequests.h"

namespace pardo::paths {
namespace {

/// The attributes of a grid element; its list has no common part.
constexpr auto kElementProperties = std::to_array<int16_t>(
    {9,   10,  500, 501, 502, 443, 446, 506, 450, 451, 452, 453, 454, 455, 471, 456, 457, 458, 459, 460,
     461, 462, 463, 464, 416, 465, 466, 467, 417, 508, 509, 511, 519, 720, 721, 494, 250, 725, 724, 726});

constexpr TextId kNoSuchElement{25214};
/// A number from this one names an object by its identifier plus 1000; below it, by its number.
constexpr int32_t kFirstElementIdentifier = LiveField::kIdentifierBase + 1;

/// Item kinds that the can-assign rules name.
namespace kind {
// Zero is a real kind, so an object that the panes lack has to be told by an empty optional and
// not by 0.
constexpr int16_t kEntry = 0;
constexpr int16_t kButton = 1;
constexpr int16_t kCheckBox = 2;
constexpr int16_t kRadio = 3;
constexpr int16_t kKind4 = 4;
constexpr int16_t kList = 5;
constexpr int16_t kPicture = 6;
constexpr int16_t kComboBox = 8;
constexpr int16_t kPopupList = 9;
constexpr int16_t kComponent = 10;
constexpr int16_t kComboVariant = 11;
constexpr int16_t kText = 16;
}  // namespace kind

// The one number serves both as the error code and as the key of its message text.
void raiseNoSuchElement() {
    setRuntimeError(static_cast<int32_t>(kNoSuchElement), resourceText(kNoSuchElement));
}

/// The number of the object that argument 1 names among the grid's objects; 0 for none.
int32_t objectOfArgument(LiveWindow& window, LiveField& grid, bool background, const CallRecord& call) {
    Value argument;
    call.argument(1, argument);
    if (argument.type() == DataType::Character) {
        const std::string name(argument.toText().view());
        // Names are looked up for foreground fields only, because the lookup goes through the data
        // that a field shows.
        if (name.empty() || background) return 0;
        const std::optional<ItemRef> item =
            itemNames().findItemByName(makeScopeRef(window.library(), window.classNumber()), name, {});
        return item ? grid.paneFieldShowing(*item) : 0;
    }
    const int32_t n = argument.getInt();
    int32_t number = 0;
    if (n >= kFirstElementIdentifier) {
        // The search stops after the first pane that holds the identifier; for example 1005 is
        // compared with the members' identifiers and never taken as a number.
        for (int pane = 1; pane <= 4 && number == 0; ++pane)
            for (const LiveField::PaneMember& member : grid.paneMembers(background, pane))
                if (member.identifier == n) number = member.number;
    } else if (n >= 1) {
        // Background objects are numbered above 0x4000 (16384): argument 3 becomes 16387 for a
        // background object and stays 3 for a field.
        number = background ? n + LiveField::kFirstBackground : n;
    }
    // A small number has not been compared with the panes yet, so this drops one that names an
    // object outside the grid.
    if (number == 0 || !grid.paneMemberKind(number)) return 0;
    return (number >= LiveField::kFirstBackground) == background ? number : 0;
}

}  // namespace

void answerGridElement(LiveWindow& window, LiveField& grid, int16_t property, const CallRecord& call, Value& result) {
    const int32_t object = objectOfArgument(window, grid, property == kGridBackgroundElement, call);
    const int32_t line = argumentInt(call, 2);
    if (object == 0 || line == 0) {
        raiseNoSuchElement();
        return answerNone(result);
    }
    answerItem(result, std::make_unique<GridElementItem>(&window, grid.identifier(), object, line));
}

GridElementItem::GridElementItem(LiveWindow* window, int32_t gridIdentifier, int32_t object, int32_t line)
    : NotationItem(ItemClass::GridElement, property::kNone, kElementProperties),
      m_window(window),
      m_gridIdentifier(gridIdentifier),
      m_object(object),
      m_line(line) {}

// The cast is unchecked: the caller must already know that the other item is of this class.
bool GridElementItem::sameFields(const NotationItem& other) const {
    const auto& item = static_cast<const GridElementItem&>(other);
    return m_window == item.m_window && m_gridIdentifier == item.m_gridIdentifier && m_object == item.m_object &&
           m_line == item.m_line;
}

// Null when the window is gone or no longer has a field of that identifier. The pointer is good
// for the current request only.
LiveField* GridElementItem::grid() const {
    LiveWindow* window = m_window.get();
    const int32_t number = window ? window->numberOfIdentifier(m_gridIdentifier) : 0;
    return number != 0 ? window->field(number) : nullptr;
}

void GridElementItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [attribute, asked, third] = request.codes;
    LiveField* field = grid();
    const bool listed = std::ranges::find(kElementProperties, attribute) != kElementProperties.end();
    if (!field || third != 0) return handleCommonRequest(request, call, result);
    // Asked for its own value, the item answers an equal new item. This comes before the test of
    // the list, which does not contain that code.
    if (attribute == property::kValue && asked == 0)
        return answerItem(result,
                          std::make_unique<GridElementItem>(m_window.get(), m_gridIdentifier, m_object, m_line));
    if (!listed) return handleCommonRequest(request, call, result);
    switch (asked) {
        case property::kValue:
            // A line without a setting of its own reads as an empty value, not as the object's
            // general one.
            if (!field->elementAttribute(m_object, m_line, attribute, result)) result = Value();
            return;
        case property::kAssign: {
            Value value;
            if (call.argumentCount() < 1) return answerFlag(result, false);
            call.argument(1, value);
            // The setter reports nothing back, so the yes below means that the value was handed to
            // the grid.
            field->setElementAttribute(m_object, m_line, attribute, value);
            return answerFlag(result, true);
        }
        case property::kCanAssign: {
            const std::optional<int16_t> kind = field->paneMemberKind(m_object);
            // Tests whether a kind was found, not its value, so an entry (kind 0) still reaches
            // the rules.
            return answerFlag(result, kind && canAssign(attribute, *kind, m_object < LiveField::kFirstBackground));
        }
        default: break;
    }
    handleCommonRequest(request, call, result);
}

// Each case depends on the kind, the side or both: 467 is allowed for any foreground object but in
// the background only for text (16), while 460 is allowed for radio (3) alone.
bool GridElementItem::canAssign(int16_t attribute, int16_t kind, bool foreground) {
    using namespace pardo::paths::kind;
    const auto among = [kind](std::initializer_list<int16_t> kinds) {
        return std::ranges::find(kinds, kind) != kinds.end();
    };
    switch (attribute) {
        case 250: return true;
        case 416:
        case 417:
        case 464:
        case 720:
        case 721: return kind != kKind4;
        case 443:
        case 446:
        case 450:
        case 500:
        case 506: return foreground;
        case 451:
        case 452:
        case 453:
        case 454:
        case 455:
        case 471:
        case 501:
        case 502:
        case 519:
        case 724:
        case 726: return kind == kEntry;
        case 456:
        case 457:
        case 458:
        case 494: return kind != kRadio;
        case 459: return kind == kKind4;
        case 460: return kind == kRadio;
        case 461: return among({kButton, kCheckBox, kRadio});
        case 462: return kind == kPicture;
        case 463: return among({kList, kPopupList});
        case 465:
        case 466:
        case 467: return foreground || kind == kText;
        case 508:
        case 509: return foreground && kind != kComponent;
        case 511: return among({kComboBox, kComboVariant});
        case 725: return among({kEntry, kComboVariant});
        // Of the listed attributes only 9 and 10 end here: they can be read but not set for a
        // line.
        default: return false;
    }
}

}  // namespace pardo::paths

/*
 * Answers the requests that notation paths make of open windows, their field groups and their
 * fields, and builds the items that stand for these. An item holds a window by handle and serial
 * number, so a request first asks for the live window and must cope with having none. What an item
 * does not answer itself goes to the attribute dispatcher while the window or field exists, and
 * otherwise to the common requests. The make functions build an item with its default parents,
 * from the root's group of open windows down to a field. A field is sought by its last known
 * number, then by its identifier.
 */
#include "runtime/notation/live/WindowItems.h"

#include <algorithm>
#include <array>

#include "runtime/foundation/text/MappedCase.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/ClassMemberItems.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/live/DockItems.h"
#include "runtime/notation/live/GridCollections.h"
#include "runtime/notation/live/GridElementItems.h"
#include "runtime/notation/live/LiveDispatchers.h"
#include "runtime/notation/live/MenuItems.h"
#include "runtime/notation/live/StatusBarItems.h"

namespace pardo::paths {
namespace {

// The list serves twice: the item is constructed with it, and the attribute dispatcher is given
// the set made from it. A code left out here is therefore missing from both.
constexpr auto kWindowProperties = withCommonProperties(
    std::array<int16_t, 32>{400, 401, 402, 403, 404, 405, 406, 407, 408, 426, 409, 410, 416, 417, 104, 151,
                            152, 154, 509, 427, 428, 429, 498, 499, 430, 424, 464, 800, 230, 111, 811, 653});

// Some of these codes, such as 473 for the containing field, are also in the item's own requests
// below, so the item gets to answer them before the dispatcher does.
constexpr auto kFieldProperties = withCommonProperties(std::array<int16_t, 89>{
    500, 501, 502, 503, 504, 505, 440, 441, 442, 401, 402, 403, 404, 443, 444, 445, 446, 506, 448, 409, 410, 449,
    450, 451, 452, 453, 454, 455, 471, 472, 473, 474, 475, 476, 477, 478, 493, 479, 480, 481, 482, 483, 484, 512,
    513, 485, 486, 487, 488, 489, 515, 516, 517, 456, 457, 458, 459, 460, 461, 462, 463, 464, 416, 465, 466, 467,
    468, 417, 469, 470, 507, 508, 509, 510, 511, 519, 720, 721, 722, 723, 518, 514, 439, 250, 494, 724, 725, 726});

constexpr PropertySet kWindowPropertySet{kWindowProperties};
constexpr PropertySet kFieldPropertySet{kFieldProperties};

/// The requests of a field item that the item answers itself, or hands to its window or to its grid's collections,
/// before the field's attributes are dispatched.
constexpr auto kItemRequestCodes = [] {
    // A code missing here takes the short way in InstanceFieldItem::handleRequest and goes
    // straight to the dispatcher. A case added to the later part of that method is not reached
    // until its code is listed here as well.
    constexpr int16_t kOwn[] = {property::kValue,    property::kWindow, property::kType,
                                property::kSubtype,  property::kLength, property::kOwner,
                                property::kNumber,   property::kClass,  property::kLibrary,
                                property::kInstance, property::kMethod, InstanceFieldItem::kContainerProperty,
                                kClearLineSettings};
    // The grid codes are one unbroken run with both ends included, hence the 1 added. A run from
    // 10 to 14 would give 14 - 10 + 1 = 5 codes, and the loop below would write 10 + 0 up to 10 +
    // 4 after the item's own codes.
    constexpr int kGridCodes = grid_collection::kSplitLinesDown - grid_collection::kFirstPaneObjects + 1;
    std::array<int16_t, std::size(kOwn) + kGridCodes> codes{};
    std::ranges::copy(kOwn, codes.begin());
    for (int n = 0; n < kGridCodes; ++n)
        codes[std::size(kOwn) + n] = static_cast<int16_t>(grid_collection::kFirstPaneObjects + n);
    return codes;
}();
constexpr PropertySet kItemRequests{kItemRequestCodes};

// An item's class code doubles as the subtype that it answers for its object type.
constexpr uint8_t kWindowSubtype = static_cast<uint8_t>(ItemClass::WindowInstance);
constexpr uint8_t kFieldSubtype = static_cast<uint8_t>(ItemClass::InstanceField);

/// The methods that the field groups and the group of open windows answer.
constexpr int16_t kFieldGroupMethods[] = {
    group_method::kFindByName, group_method::kFindByNumber, group_method::kFirst, group_method::kAdd,
    group_method::kAddBefore,  group_method::kAddAfter,     group_method::kNext,  group_method::kRemove};

/// The constants of the kinds of field: each one's value is the kind.
constexpr ConstantRange kFieldKindConstants{100, 129};
/// A field of a kind is given by its kind and four measures, then two options that may be left out.
constexpr int kKindArguments = 5;
/// The add methods take one to seven arguments of their own (two to eight with the member first); the low byte is
/// the least count, the high byte the greatest.
constexpr uint16_t kAddArguments = 0x0701;
constexpr TextId kAddFieldDescription{920};
/// Adding before or after a window cannot be used: a window opens in front.
constexpr int16_t kWindowGroupMethods[] = {group_method::kFindByName, group_method::kFirst, group_method::kAdd,
                                           group_method::kNext, group_method::kRemove};
/// A window is added by the name of its class alone.
constexpr uint16_t kOpenWindowArguments = 0x0101;
constexpr TextId kOpenWindowDescription{916};
constexpr TextId kCloseWindowDescription{917};

/// Numbers below this name a field by its number, from it by its identifier.
constexpr int32_t kFirstIdentifier = LiveField::kIdentifierBase;

/// The next number after `number` in the list; 0 when it is the last or not in it.
int32_t numberAfter(const std::vector<int32_t>& numbers, int32_t number) {
    // The second test steps forward only when the first one found the number, so the end of the
    // list is never passed. In the list 3, 5, 9 the number after 5 is 9, and both 9 and 4 give 0.
    auto found = std::ranges::find(numbers, number);
    if (found == numbers.end() || ++found == numbers.end()) return 0;
    return *found;
}

// Field names and window class names are both compared here, so the two groups find by name under
// the same rule.
bool namesAreEqual(std::string_view a, std::string_view b) {
    return samePString(a, b, true);
}

/// The open window of the window class that the name gives in the calling scope, brought to the front, or a new one;
/// null when the name gives no window class.
LiveWindow* openWindowNamed(std::string_view name, const CallRecord& call) {
    // The search begins from the calling scope's library with no class of its own (number 0) and
    // accepts window classes alone.
    const ClassResolution found = resolveClassName(name, ClassRef{call.scope.library, 0}, call.scope,
                                                   {.kinds = {static_cast<int32_t>(LibraryClassKind::Window)}});
    // The owner's library is followed on the next line, so the result and the class must both have
    // been accepted before that.
    if (found.result != MethodError::None || !isLiveClass(found.owner)) return nullptr;
    if (found.owner.library->classKind(found.owner.number) != LibraryClassKind::Window) return nullptr;
    return liveWindows().openWindowOfClass(*found.owner.library, static_cast<int32_t>(found.owner.number));
}

/// The window that an argument names, when it is an item of a live window.
LiveWindow* windowOfArgument(const CallRecord& call, int n) {
    // The argument's item is dropped on return, and the window is handed back as a plain pointer.
    // A missing item, an item of another type and a window that has closed all come out as null.
    std::unique_ptr<NotationItem> item = argumentItem(call, n);
    if (auto* window = dynamic_cast<WindowInstanceItem*>(item.get())) return window->liveWindow();
    return nullptr;
}

}  // namespace

// The span views a constant that exists for the whole run of the program, so callers may keep it.
std::span<const int16_t> instanceFieldProperties() {
    return kFieldProperties;
}

// Handle and serial number are taken together, while the window is known. Without a window the
// serial number is 0, so two references made from null compare as equal.
LiveWindowRef::LiveWindowRef(LiveWindow* window)
    : m_window(window ? Handle<LiveWindow>(*window) : Handle<LiveWindow>()), m_serial(window ? window->serial() : 0) {}

// All three tests are needed: the handle may be empty, the window may still be there but no longer
// live, or another window may be reached through the same handle. If the reference was made for
// serial number 7 and the handle now leads to number 8, the answer is null.
LiveWindow* LiveWindowRef::get() const {
    LiveWindow* live = m_window.get();
    if (live && live->isLive() && live->serial() == m_serial) return live;
    // The handle is mutable so that it can be let go in a const method, and later calls then find
    // nothing. The serial number stays, so two references to the same closed window still compare
    // as equal.
    m_window = {};
    return nullptr;
}

// The window of an open window.

WindowInstanceItem::WindowInstanceItem(LiveWindow* window, int16_t propertyCode)
    : NotationItem(ItemClass::WindowInstance, propertyCode, kWindowProperties), m_window(window) {}

// The cast is unchecked: the caller must already know that the other item is of this class.
// Comparing the references also compares whether their windows are still live.
bool WindowInstanceItem::sameFields(const NotationItem& other) const {
    return m_window == static_cast<const WindowInstanceItem&>(other).m_window;
}

// The order matters. Requests for a group carry further codes that the group reads for itself, so
// they leave before the tests for a plain property. The common requests come last and take
// whatever is left, including what a closed window can no longer answer.
void WindowInstanceItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    LiveWindow* window = liveWindow();
    if (first == kFieldsGroup || first == kBackgroundGroup) return windowFieldsGroup(request, call, result);
    if (first == kWindowMenusGroup) return answerWindowMenusGroup(*this, window, request, call, result);
    // Both further codes are 0 when the property itself is asked for and not something about it.
    if (second == 0 && third == 0) {
        switch (first) {
            case property::kValue:
            // The answer is a new item below the group of open windows, whatever parent or
            // property code this item was reached by.
            case property::kInstance: return answerItem(result, window ? makeWindowInstanceItem(*window) : nullptr);
            case property::kType:
            case property::kSubtype:
            case property::kLength: return dataTypeConstant(first, DataType::Object, kWindowSubtype, 0, result);
            case property::kClass:
                // A window can be live while its library is not open in the notation. Class and
                // library are then answered as none, so that no item is made for a library that is
                // not open.
                if (window && notationHost().isOpenLibrary(window->library()))
                    return answerItem(result,
                                      makeItem<GenericClassItem>(makeLibraryItem(window->library()),
                                                                 ClassRef{window->library(), window->classNumber()},
                                                                 LibraryClassKind::Window));
                return answerNone(result);
            case property::kLibrary:
                if (window && notationHost().isOpenLibrary(window->library()))
                    return answerItem(result, makeLibraryItem(window->library()));
                return answerNone(result);
            // The owner does not depend on the window, so this is answered even after the window
            // has closed.
            case property::kOwner: return answerItem(result, makeOpenWindowsGroup());
            case kStatusBarProperty: return answerItem(result, window ? makeStatusBarItem(*window) : nullptr);
            default: break;
        }
    }
    if (first == property::kOwner && second == property::kCanUse && third == 0) return result.setInt(1);
    // The dispatcher needs a real window. Without one the request falls through to the common
    // requests.
    if (window && dispatchWindowAttribute(*window, kWindowPropertySet, request, call, result)) return;
    handleCommonRequest(request, call, result);
}

LiveWindow* WindowInstanceItem::windowOfBars() const {
    if (LiveWindow* window = liveWindow()) return window;
    // A window that has gone lends its bars' paths to the open window of the class whose method asks.
    const ScopeOwner owner = scopeOwnerId(notation().currentScope());
    // A scope without a library has no class to look for and gives null.
    return owner.library ? liveWindows().findOpenWindowOfClass(owner.library, owner.identifier) : nullptr;
}

std::unique_ptr<NotationItem> WindowInstanceItem::makeChild(int16_t code) const {
    // Only the two bars are made here; the other children come from the base class.
    if (code != kWindowToolbar && code != kStatusBarProperty) return NotationItem::makeChild(code);
    LiveWindow* window = windowOfBars();
    // Without a window the toolbar item gets an empty place and the status bar item a null window,
    // so the path still has its child item, which then stands for no bar.
    if (code == kWindowToolbar)
        return std::make_unique<DockedToolbarItem>(window ? window->toolbarBand() : ToolbarPlace{}, kWindowToolbar);
    return std::make_unique<StatusBarItem>(window);
}

// Serves both the foreground and the background group, and the group's code picks the list of
// numbers. Finding, stepping and adding all end in a field number that `element` turns into an
// item, with 0 meaning none throughout.
void WindowInstanceItem::windowFieldsGroup(Request request, const CallRecord& call, Value& result) {
    const GroupRequest group = GroupRequest::of(request);
    const bool background = group.group == kBackgroundGroup;
    LiveWindow* window = liveWindow();
    const GroupDefaults defaults{.memberClass = ItemClass::InstanceField,
                                 .addArguments = kAddArguments,
                                 .supported = kFieldGroupMethods,
                                 .addDescription = kAddFieldDescription};
    // The group itself is asked for, so it is answered below this item even when the window has
    // closed.
    if (group.method == property::kValue && group.asked == 0)
        return answerItem(result, groupParent(call, *this, group.group));
    // Whether adding can be used is answered ahead of the defaults and without looking at the
    // window.
    if (group.isAdd() && group.asked == property::kCanUse) return answerFlag(result, true);
    // From here on there is a live window and the request is a call of the group's method, not a
    // question about it.
    if (!window || group.asked != 0) return answerGroupDefaults(*this, defaults, request, call, result);

    // The list is a copy taken before any change, so adding or removing below does not disturb the
    // steps that read it.
    const std::vector<int32_t> numbers = window->fieldNumbers(background);
    auto element = [&](int32_t number) {
        if (number < 1) return answerNone(result);
        auto item = std::make_unique<InstanceFieldItem>(window, number, background);
        // The item remembers that the caller used a number and not an identifier, because a
        // written path later repeats the form that was used. The argument is read only for find by
        // number.
        item->setByNumber(group.method == group_method::kFindByNumber && argumentInt(call, 1) < kFirstIdentifier);
        // The parent comes from the call and not from the default chain, so the item stays below
        // the group through which it was reached.
        item->setParent(groupParent(call, *this, group.group));
        answerItem(result, std::move(item));
    };
    // A field of another window counts as no member. Its number could also exist in this window,
    // and would then name the wrong field.
    auto memberOfArgument = [&]() -> int32_t {
        auto member = argumentOfClass<InstanceFieldItem>(call, 1);
        if (!member || member->liveWindow() != window) return 0;
        return member->currentNumber();
    };
    switch (group.method) {
        case group_method::kFindByName: {
            // Background objects are not looked up by name.
            if (background) return answerNone(result);
            const std::string name = argumentText(call, 1);
            // The first match in list order wins when several fields share a name.
            for (int32_t number : numbers)
                if (auto field = window->field(number); field && namesAreEqual(field->name(), name))
                    return element(number);
            return answerNone(result);
        }
        case group_method::kFindByNumber: {
            const int32_t n = argumentInt(call, 1);
            // An identifier is turned into a number first, then either form must be in this
            // group's list. A foreground field's number asked of the background group therefore
            // gives none.
            const int32_t number = n >= kFirstIdentifier ? window->numberOfIdentifier(n) : n;
            return element(std::ranges::find(numbers, number) != numbers.end() ? number : 0);
        }
        case group_method::kFirst: return element(numbers.empty() ? 0 : numbers.front());
        // A member that is missing or belongs to the window's other group is not in the list, so
        // it has no next one.
        case group_method::kNext: return element(numberAfter(numbers, memberOfArgument()));
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: {
            // 0 means that there is no field to go before, as in a plain add. With the numbers 1,
            // 2, 3, adding after 2 goes before 3, while adding after 3 gives 0 and so acts like a
            // plain add.
            int32_t before = 0;
            if (group.method != group_method::kAdd) {
                before = memberOfArgument();
                // Without a valid member there is no position, so nothing is added instead of
                // being added elsewhere.
                if (before == 0) return answerNone(result);
                if (group.method == group_method::kAddAfter) before = numberAfter(numbers, before);
            }
            return element(addField(*window, call, group.firstAddArgument(), before));
        }
        case group_method::kRemove:
            // Only a removal that succeeded is answered here. A missing member or a refusal leaves
            // the switch and gets the group's default answer.
            if (const int32_t number = memberOfArgument(); number != 0 && window->removeField(number))
                return answerFlag(result, true);
            break;
        default: break;
    }
    answerGroupDefaults(*this, defaults, request, call, result);
}

// The first argument decides the form: an item of an open window's field is copied, a member of a
// window class is added from its class, and otherwise a constant must give the kind. `before` is
// passed on unchanged in all three, and 0 comes back when the arguments fit none of them.
int32_t WindowInstanceItem::addField(LiveWindow& window, const CallRecord& call, int first, int32_t before) {
    Value source;
    if (!call.argument(first, source)) return 0;
    if (auto field = argumentOfClass<InstanceFieldItem>(call, first)) {
        LiveWindow* from = field->liveWindow();
        // A field item whose window has closed has nothing to copy from.
        return from ? window.addCopy(*from, field->currentNumber(), before) : 0;
    }
    if (auto member = argumentOfClass<ClassMemberItem>(call, first)) {
        // Members of other kinds of class get the number 0 and are turned down by the next line.
        const int16_t number = member->kind() == LibraryClassKind::Window ? member->currentNumber() : 0;
        return number != 0 ? window.addClassField(*member->ref().library, member->ref().number, number, before) : 0;
    }
    const std::optional<int32_t> kind = source.constantValue(kFieldKindConstants);
    // The sum counts the arguments from `first` on. With `first` at 2 and six arguments it is 6 -
    // 2 + 1 = 5, just enough for the kind and its four measures.
    if (!kind || call.argumentCount() - first + 1 < kKindArguments) return 0;
    LiveWindow::NewField added{.before = before, .kind = static_cast<int16_t>(*kind)};
    added.box = {argumentInt(call, first + 1), argumentInt(call, first + 2), argumentInt(call, first + 3),
                 argumentInt(call, first + 4)};
    // The options follow the measures. With `first` at 1 they are arguments 6 and 7, which agrees
    // with the greatest count of seven in kAddArguments.
    added.optionA = argumentInt(call, first + kKindArguments) != 0;
    added.optionB = argumentInt(call, first + kKindArguments + 1) != 0;
    return window.addField(added);
}

// Each call makes its own root item, so the items built on this group share no parent with one
// another.
std::unique_ptr<NotationItem> makeOpenWindowsGroup() {
    return makeItem<PropertyItem>(std::make_unique<RootItem>(), kOpenWindowsGroup);
}

std::unique_ptr<NotationItem> makeWindowInstanceItem(LiveWindow& window, int16_t propertyCode) {
    return makeItem<WindowInstanceItem>(makeOpenWindowsGroup(), &window, propertyCode);
}

std::unique_ptr<NotationItem> makeWindowFieldsGroup(LiveWindow& window, bool background) {
    return makeItem<PropertyItem>(makeWindowInstanceItem(window), background ? kBackgroundGroup : kFieldsGroup);
}

// A field of an open window.

InstanceFieldItem::InstanceFieldItem(LiveWindow* window, int32_t number, bool background, int16_t propertyCode)
    : NotationItem(ItemClass::InstanceField, propertyCode, kFieldProperties),
      m_window(window),
      m_number(number),
      m_background(background) {
    // The identifier stays 0 when there is no window or the window has no field of this number,
    // and currentField takes 0 to mean that no search by identifier is possible.
    if (!window) return;
    if (auto field = window->field(number)) m_identifier = field->identifier();
}

// The copy starts from the number that the field has now and not from one that may be out of date,
// then reads the identifier again from the window. clone() relies on this.
InstanceFieldItem::InstanceFieldItem(const InstanceFieldItem& other)
    : NotationItem(other),
      m_window(other.m_window),
      m_number(other.currentNumber()),
      m_byNumber(other.m_byNumber),
      m_background(other.m_background) {
    LiveWindow* window = liveWindow();
    if (!window) return;
    if (auto field = window->field(m_number)) m_identifier = field->identifier();
}

// Without a live window this is the last known number, so a caller that needs a real field must
// test the window too, as fieldMethod does. When the window is live but the field is not found,
// the number is whatever currentField left behind.
int32_t InstanceFieldItem::currentNumber() const {
    LiveWindow* window = liveWindow();
    if (!window) return m_number;
    if (const auto field = currentField(*window)) return field->number();
    return m_number;
}

// The number alone is not enough, since it may now belong to another field. Suppose this field had
// number 3 and is now number 2: the field at 3 has a different identifier, so the search by
// identifier finds 2 and keeps it for the next call.
LiveField* InstanceFieldItem::currentField(LiveWindow& window) const {
    if (LiveField* field = window.field(m_number); field && field->identifier() == m_identifier) return field;
    if (m_identifier == 0) return nullptr;
    // The number is mutable because this const method stores what it finds, even a 0 for a field
    // that is gone. The identifier is left alone, so a later call searches again.
    m_number = window.numberOfIdentifier(m_identifier);
    return m_number != 0 ? window.field(m_number) : nullptr;
}

bool InstanceFieldItem::sameFields(const NotationItem& other) const {
    // An object of a grid's pane has the same class code.
    const auto* item = dynamic_cast<const InstanceFieldItem*>(&other);
    // Both numbers are brought up to date first, so two items that learned the same field under
    // different numbers still compare as equal.
    return item && m_window == item->m_window && currentNumber() == item->currentNumber();
}

void InstanceFieldItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    LiveWindow* window = liveWindow();
    // The field is looked up once for the whole request; null covers both a closed window and a
    // field that is gone.
    LiveField* field = window ? currentField(*window) : nullptr;
    // Most requests ask for a property of the field, which nothing before the dispatcher answers.
    if (!kItemRequests.contains(first)) {
        // Without a field the dispatcher is passed over and the common requests answer.
        if (field && dispatchFieldAttribute(*field, kFieldPropertySet, request, call, result)) return;
        return handleCommonRequest(request, call, result);
    }
    if (second == 0 && third == 0) {
        const int32_t number = field ? field->number() : 0;
        switch (first) {
            case property::kValue:
            case property::kWindow:
                if (!field) return answerNone(result);
                // The item is made anew below its default parents, and the background flag chooses
                // which of the window's two groups that is.
                return answerItem(result, makeInstanceFieldItem(*window, number, m_background));
            case property::kType:
            case property::kSubtype:
            case property::kLength: return dataTypeConstant(first, DataType::Object, kFieldSubtype, 0, result);
            case property::kOwner:
                if (!field) return answerNone(result);
                // The parent is obtained by building the field's item with its default chain and
                // taking the group from it; the field item itself is dropped.
                return answerItem(result, makeInstanceFieldItem(*window, number, m_background)->takeParent());
            case property::kNumber:
                // A path that is written names a field reached by number by its number.
                if (m_byNumber && isWritingNumbers()) return result.setInt(number);
                // The identifier is the usual answer because it survives renumbering, and the
                // remembered one is given even when the field can no longer be found.
                return result.setInt(field ? field->identifier() : m_identifier);
            case property::kClass:
            case property::kLibrary:
            case property::kInstance:
                // The field's window answers for it.
                if (!field) break;
                // The request is passed on with its codes unchanged, which works because the
                // window item answers the same three properties. The temporary item lives until
                // the call has returned.
                return makeWindowInstanceItem(*window)->handleRequest(request, call, result);
            case property::kMethod: return answerItem(result, fieldMethod(true));
            default: break;
        }
    }
    if ((first == property::kOwner || first == property::kNumber) && second == property::kCanUse && third == 0)
        return result.setInt(1);
    if (first == kContainerProperty && third == 0) return answerContainer(request, call, result);
    // A grid's third pane, asked with an object and a line, gives that object in that line.
    if ((first == kGridFieldElement || first == kGridBackgroundElement) && second == 0 && third == 0 && field &&
        call.argumentCount() == 2)
        return answerGridElement(*window, *field, first, call, result);
    if (answerClearLineSettings(field, 0, request, call, result)) return;
    if (grid_collection::isGridCollection(first)) {
        if (!field) return handleCommonRequest(request, call, result);
        return answerGridCollection(*this, *window, *field, request, call, result);
    }
    // Item requests that nothing above has answered, such as one with further codes, still get
    // their turn at the dispatcher.
    if (field && dispatchFieldAttribute(*field, kFieldPropertySet, request, call, result)) return;
    handleCommonRequest(request, call, result);
}

void InstanceFieldItem::answerContainer(Request request, const CallRecord& call, Value& result) {
    const int16_t asked = request.codes[1];
    // The type questions have fixed answers, so they come before the field is looked up and work
    // without one.
    if (asked == property::kType || asked == property::kSubtype || asked == property::kLength)
        return dataTypeConstant(asked, DataType::Object, kFieldSubtype, 0, result);
    if (asked != 0) return handleCommonRequest(request, call, result);
    LiveWindow* window = liveWindow();
    LiveField* field = window ? currentField(*window) : nullptr;
    if (!field) return answerNone(result);
    // The definition knows the number of the field that holds this one; the object is the window's.
    Value container;
    // The definition writes its answer into `container` through the pointer in the request, so the
    // value is read only after the call has reported success.
    PropertyRequest read{.property = kContainerProperty, .result = &container};
    const int32_t number = field->definitionAttribute(read) ? container.getInt() : 0;
    // The number comes from the class definition, and the open window need not have a field of
    // that number, so it is checked against the window before an item is made.
    if (number < 1 || !window->field(number)) return answerNone(result);
    // The containing field is always presented as a member of the foreground group.
    answerItem(result, makeInstanceFieldItem(*window, number, false));
}

std::unique_ptr<NotationItem> InstanceFieldItem::fieldMethod(bool withParent) const {
    LiveWindow* window = liveWindow();
    const int32_t number = window ? currentNumber() : 0;
    // The number is 0 without a window, so this test also guards the use of `window` below. It
    // comes before the narrowing to 16 bits and excludes background objects, which have no method.
    if (number < 1 || number >= LiveField::kFirstBackground) return nullptr;
    const ClassRef ref{window->library(), window->classNumber()};
    const auto method = static_cast<int16_t>(number);
    return withParent ? makeClassMethodItem(ref, method) : std::make_unique<ClassMethodItem>(ref, method);
}

std::unique_ptr<NotationItem> InstanceFieldItem::makeChild(int16_t code) const {
    // A field is its own enclosing object of the window kind: the paths below it are the field's.
    if (code == property::kWindow) {
        // The child stands for the same field but carries the window's property code, so the path
        // shows the step that was taken.
        LiveWindow* window = liveWindow();
        if (!window) return NotationItem::makeChild(code);
        return std::make_unique<InstanceFieldItem>(window, currentNumber(), m_background, code);
    }
    if (code != property::kMethod) return NotationItem::makeChild(code);
    // The method is made without a parent because this item is about to become its parent. If the
    // field can have no method, the base class makes the child.
    std::unique_ptr<NotationItem> method = fieldMethod(false);
    return method ? std::move(method) : NotationItem::makeChild(code);
}

// Builds the whole chain of root, open windows, window, field group and field, so the result can
// be written as a full path.
std::unique_ptr<NotationItem> makeInstanceFieldItem(LiveWindow& window, int32_t number, bool background) {
    return makeItem<InstanceFieldItem>(makeWindowFieldsGroup(window, background), &window, number, background);
}

// The root's windows.

std::unique_ptr<NotationItem> makeScopeWindowItem(int16_t propertyCode, const ItemScope& scope) {
    if (propertyCode == scope_object::kField) {
        // The current field is kept by the runtime and not by the calling scope, so `scope` plays
        // no part here.
        const LiveWindows::FieldPlace current = liveWindows().currentField();
        if (!current.window) return nullptr;
        return makeItem<InstanceFieldItem>(nullptr, current.window, current.number, false, propertyCode);
    }
    LiveWindow* window = nullptr;
    if (propertyCode == scope_object::kWindow) {
        const ScopeOwner owner = scopeOwnerId(scope);
        if (owner.library) window = liveWindows().findOpenWindowOfClass(owner.library, owner.identifier);
    } else if (propertyCode == scope_object::kTopWindow) {
        // The first window in the list is the front one. Any property that neither branch knows
        // leaves `window` null and gives null below.
        const std::vector<LiveWindow*> windows = liveWindows().openWindows();
        if (!windows.empty()) window = windows.front();
    }
    // The window of the calling method's class stands for no window while the class has none open.
    if (!window && propertyCode != scope_object::kWindow) return nullptr;
    return makeItem<WindowInstanceItem>(nullptr, window, propertyCode);
}

// Works like windowFieldsGroup, but its members are windows, found by the name of their class.
// Questions about the group's methods, including whether adding can be used, are left to the group
// defaults.
void answerOpenWindowsGroup(NotationItem& root, Request request, const CallRecord& call, Value& result) {
    const GroupRequest group = GroupRequest::of(request);
    const GroupDefaults defaults{.memberClass = ItemClass::WindowInstance,
                                 .addArguments = kOpenWindowArguments,
                                 .supported = kWindowGroupMethods,
                                 .addDescription = kOpenWindowDescription,
                                 .removeDescription = kCloseWindowDescription};
    if (group.method == property::kValue && group.asked == 0)
        return answerItem(result, groupParent(call, root, kOpenWindowsGroup));
    if (group.asked != 0) return answerGroupDefaults(root, defaults, request, call, result);
    const std::vector<LiveWindow*> windows = liveWindows().openWindows();
    auto element = [&](LiveWindow* window) {
        if (!window) return answerNone(result);
        answerItem(result, makeItem<WindowInstanceItem>(groupParent(call, root, kOpenWindowsGroup), window));
    };
    switch (group.method) {
        case group_method::kFindByName: {
            const std::string name = argumentText(call, 1);
            // Several windows of one class may be open; the first in list order is given.
            const auto found = std::ranges::find_if(
                windows, [&](LiveWindow* window) { return namesAreEqual(window->className(), name); });
            return element(found != windows.end() ? *found : nullptr);
        }
        case group_method::kFirst: return element(windows.empty() ? nullptr : windows.front());
        case group_method::kNext: {
            // A window that is not in the list leaves the search at its end, and the step forward
            // is then skipped, so the answer is none.
            auto found = std::ranges::find(windows, windowOfArgument(call, 1));
            if (found != windows.end()) ++found;
            return element(found != windows.end() ? *found : nullptr);
        }
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter:
            // All three ways of adding do the same. For the two with a member first,
            // firstAddArgument passes over that member and the position is ignored. A window of
            // the class that is already open is brought forward, so the group may not grow.
            return element(openWindowNamed(argumentText(call, group.firstAddArgument()), call));
        case group_method::kRemove:
            // Unlike removing a field, this always answers with a flag: whether the window was
            // closed, or false when the argument names no open window.
            if (LiveWindow* window = windowOfArgument(call, 1))
                return answerFlag(result, liveWindows().closeWindow(*window));
            return answerFlag(result, false);
        default: break;
    }
    answerGroupDefaults(root, defaults, request, call, result);
}

}  // namespace pardo::paths

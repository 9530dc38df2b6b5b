/*
 * Answers notation requests about a class's toolbar, the group of controls on it and a single
 * control. answerToolbar serves the toolbar's own settings and passes requests for the group to
 * ControlsRequest; answerControl serves one control and leaves the fields of its record to
 * ControlField. A false result hands the request on to the group defaults or the common handling.
 * Work on the toolbar's contents goes through a ToolbarView, opened for one request, and a change
 * is written to the library only by its commit.
 */
#include "runtime/notation/ToolbarItems.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "runtime/library/Library.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PropertyNames.h"

namespace pardo::paths {
namespace {

namespace toolbar_property {
constexpr int16_t kFloatable = 231;
constexpr int16_t kControls = 234;
constexpr int16_t kTooltips = 235;
constexpr int16_t kTitle = 270;
constexpr int16_t kDock = 271;
}  // namespace toolbar_property

namespace button_property {
constexpr int16_t kIcon = 250;
constexpr int16_t kAction = 253;
constexpr int16_t kList = 254;
constexpr int16_t kText = 256;
constexpr int16_t kKind = 257;
constexpr int16_t kDisabled = 258;
constexpr int16_t kChecked = 259;
constexpr int16_t kSelected = 260;
constexpr int16_t kWidth = 261;
constexpr int16_t kTooltip = 262;
}  // namespace button_property

// A property needs its code in these lists as well as in the constants above and in the functions
// that answer it.
constexpr auto kToolbarProperties = withCommonProperties(std::array<int16_t, 5>{270, 271, 231, 234, 235});
constexpr auto kButtonProperties =
    withCommonProperties(std::array<int16_t, 10>{250, 253, 260, 259, 258, 257, 254, 256, 261, 262});

/// The kinds of control, of which only the combo box has a width of its own.
constexpr int32_t kFirstKind = 1;
constexpr int32_t kLastKind = 5;
constexpr int32_t kComboBox = 5;
// Limits for an assigned width; a value beyond them is moved to the nearer limit, not refused.
constexpr int32_t kNarrowestCombo = 40;
constexpr int32_t kWidestCombo = 450;

/// The bits of a control's flags behind properties 258 to 260.
struct FlagProperty {
    int16_t property;
    int32_t bit;
};
// Each flag has a bit of its own, so they combine freely: flags of 5 mean disabled and selected,
// but not checked.
constexpr FlagProperty kControlFlags[] = {
    {button_property::kDisabled, 1}, {button_property::kChecked, 2}, {button_property::kSelected, 4}};

constexpr int16_t kControlMethods[] = {40, 41, 42, 44, 47, 49};
/// Exactly one argument.
constexpr uint16_t kControlAddArguments = 257;
constexpr GroupDefaults kControlDefaults{ItemClass::ToolbarButton, kControlAddArguments, kControlMethods, TextId{931},
                                         TextId{0}};

/// The method table of a live class, which holds its toolbar, for one request.
class ToolbarView {
public:
    // m_methods stays null for a class that is not live. The other members use it or the library
    // without a check, so isOpen has to be asked first.
    explicit ToolbarView(const ClassRef& ref) : m_ref(ref) {
        if (isLiveClass(ref)) m_methods = openMethods(ref);
    }
    bool isOpen() const { return m_methods != nullptr; }
    MethodList& methods() { return *m_methods; }
    int32_t count() { return m_methods->toolbarControlCount(); }
    /// Writes the class with its changed toolbar; false when the write fails.
    bool commit() { return m_ref.library->writeClassData(m_ref.number, std::nullopt) == DataFileError::None; }

private:
    ClassRef m_ref;
    // Owned by the view, so a reference from methods() is good only as long as the view exists.
    std::unique_ptr<MethodList> m_methods;
};

// Builds the whole chain of class, toolbar and controls group, for a control that was not reached
// through one.
std::unique_ptr<NotationItem> makeControlsGroup(const ClassRef& ref, LibraryClassKind kind) {
    std::unique_ptr<NotationItem> toolbar = makeClassToolbarItem(ref, kind);
    return NotationItem::childOf(toolbar, toolbar_property::kControls, false);
}

bool isToolbarSetting(int16_t asked) {
    return asked == toolbar_property::kFloatable || asked == toolbar_property::kTooltips ||
           asked == toolbar_property::kTitle || asked == toolbar_property::kDock;
}

/// Reads and assigns the toolbar's header; false leaves the request to the base.
bool answerToolbarSetting(const ClassToolbarItem& item, ToolbarView& view, int16_t asked, int16_t what,
                          const CallRecord& call, Value& result) {
    MethodList& methods = view.methods();
    if (what == property::kValue) {
        // One read serves all four properties. The codes differ, so just one of the tests below
        // applies.
        const ToolbarHeader header = methods.readToolbarHeader();
        if (asked == toolbar_property::kFloatable) answerFlag(result, header.floatable);
        if (asked == toolbar_property::kTooltips) answerFlag(result, header.tooltips);
        if (asked == toolbar_property::kTitle) result.setText(header.title);
        if (asked == toolbar_property::kDock) result.setInt(header.dock);
        return true;
    }
    if (what != property::kAssign) return false;
    if (asked == toolbar_property::kFloatable) methods.setToolbarFloatable(argumentIsSet(call));
    if (asked == toolbar_property::kTooltips) methods.setToolbarTooltips(argumentIsSet(call));
    if (asked == toolbar_property::kDock) methods.setToolbarDock(static_cast<int16_t>(argumentInt(call, 1)));
    if (asked == toolbar_property::kTitle) {
        const std::string title = argumentText(call, 1);
        methods.setToolbarTitle(title);
        // The host is told as soon as the table has the new title, before the class is written.
        notationHost().toolbarTitleChanged(*item.ref().library, item.ref().number, title);
    }
    // Common to all four assignments: the setters above change the open table, and this writes the
    // class and answers whether that worked.
    answerFlag(result, view.commit());
    return true;
}

/// Answers the methods of the group of a toolbar's controls; false leaves the request to the group's defaults.
class ControlsRequest {
public:
    ControlsRequest(ClassToolbarItem& owner, Request request, const CallRecord& call, Value& result)
        : m_owner(owner), m_asked(GroupRequest::of(request)), m_call(call), m_result(result) {}

    bool answer();

private:
    bool answerWithView(ToolbarView& view);
    void answerControl(int32_t button, bool byNumber = false);
    /// The number of the control argument, when it is a control of this toolbar.
    std::optional<int32_t> memberArgument() const;

    ClassToolbarItem& m_owner;
    GroupRequest m_asked;
    const CallRecord& m_call;
    Value& m_result;
};

// The number is not checked here, so each caller first compares it with the control count.
void ControlsRequest::answerControl(int32_t button, bool byNumber) {
    auto item = makeItem<ToolbarButtonItem>(groupParent(m_call, m_owner, toolbar_property::kControls), m_owner.ref(),
                                            m_owner.kind(), static_cast<int16_t>(button));
    item->setByNumber(byNumber);
    answerItem(m_result, std::move(item));
}

std::optional<int32_t> ControlsRequest::memberArgument() const {
    const auto member = argumentOfClass<ToolbarButtonItem>(m_call, 1);
    // No control is told apart from control 0, because kNext accepts 0 as a starting point.
    if (!member || !sameClass(member->ref(), m_owner.ref())) return std::nullopt;
    return member->button();
}

bool ControlsRequest::answerWithView(ToolbarView& view) {
    MethodList& methods = view.methods();
    // Read once, before any change: adding and removing both work out the new count from this
    // value.
    const int32_t count = view.count();
    switch (m_asked.method) {
        case group_method::kFindByName: {
            const std::string name = argumentText(m_call, 1);
            for (int32_t button = 1; button <= count; ++button) {
                // Compares the stored name exactly and answers the first match. The number that a
                // nameless control shows as its name is not found this way.
                if (methods.readToolbarButton(button).texts[0] != name) continue;
                answerControl(button);
                return true;
            }
            return false;
        }
        case group_method::kFindByNumber: {
            const int32_t button = argumentInt(m_call, 1);
            // False, unlike an answer of none, leaves a number without a control to the group
            // defaults.
            if (button < 1 || button > count) return false;
            answerControl(button, true);
            return true;
        }
        case group_method::kFirst:
            if (count < 1) return false;
            answerControl(1);
            return true;
        case group_method::kAdd: {
            const int32_t kind = argumentInt(m_call, 1);
            ToolbarButton control;
            // A kind outside 1 to 5 is not refused but becomes the first kind: 7 is stored as 1.
            control.first = kind >= kFirstKind && kind <= kLastKind ? kind : kFirstKind;
            // With three controls, record 4 is written and the count then raised to 4. The new
            // control is answered only after the class has been written.
            methods.writeToolbarButton(count + 1, control);
            methods.setToolbarControlCount(count + 1);
            if (!view.commit()) return false;
            answerControl(count + 1);
            return true;
        }
        case group_method::kNext: {
            const std::optional<int32_t> button = memberArgument();
            // 0 leads to control 1. The last control has none after it, so with a count of 4, 4 is
            // left to the defaults while 3 gives 4.
            if (!button || *button < 0 || *button >= count) return false;
            answerControl(*button + 1);
            return true;
        }
        case group_method::kRemove: {
            const std::optional<int32_t> button = memberArgument();
            // The range is checked as well as the class, since an item can outlast the control it
            // was made for.
            const bool removable = button && *button >= 1 && *button <= count;
            if (removable) {
                methods.deleteToolbarButton(*button);
                methods.setToolbarControlCount(count - 1);
            }
            // A control that cannot be removed answers false, and the class is then not written.
            answerFlag(m_result, removable && view.commit());
            return true;
        }
        default: return false;
    }
}

bool ControlsRequest::answer() {
    // Answered without opening the class, so adding is reported usable whatever its state.
    if (m_asked.method == group_method::kAdd && m_asked.asked == property::kCanUse) {
        answerFlag(m_result, true);
        return true;
    }
    if (m_asked.asked != 0) return false;
    // The group's own value is an item, not toolbar data, so it too needs no open class.
    if (m_asked.method == property::kValue) {
        answerItem(m_result, groupParent(m_call, m_owner, toolbar_property::kControls));
        return true;
    }
    ToolbarView view(m_owner.ref());
    return view.isOpen() && answerWithView(view);
}

bool answerToolbar(ClassToolbarItem& item, Request request, const CallRecord& call, Value& result) {
    const auto [asked, what, about] = request.codes;
    if (asked == toolbar_property::kControls) {
        // Requests for the group end here in either case, as the defaults take what
        // ControlsRequest leaves. They are split off before the test of about, which applies only
        // to the toolbar itself.
        if (ControlsRequest(item, request, call, result).answer()) return true;
        answerGroupDefaults(item, kControlDefaults, request, call, result);
        return true;
    }
    if (about != 0) return false;
    if (isToolbarSetting(asked) && what == property::kCanAssign) {
        result.setInt(1);
        return true;
    }
    if (asked == property::kOwner && what == property::kCanUse) {
        answerFlag(result, true);
        return true;
    }
    ToolbarView view(item.ref());
    if (!view.isOpen()) {
        // For a class that does not open, the toolbar's value is none; other requests go to the
        // common handling.
        if (asked != property::kValue || what != property::kValue) return false;
        answerNone(result);
        return true;
    }
    if (isToolbarSetting(asked)) return answerToolbarSetting(item, view, asked, what, call, result);
    if (what != property::kValue) return false;
    if (asked == property::kValue) {
        // The value is a new chain from the class down, independent of how this item was reached.
        answerItem(result, makeClassToolbarItem(item.ref(), item.kind()));
        return true;
    }
    if (asked == property::kOwner) {
        answerItem(result, makeGenericClassItem(item.ref(), item.kind()));
        return true;
    }
    return false;
}

/// Reads and assigns one field of a control's record; false leaves the request to the base.
class ControlField {
public:
    // Takes a copy of the whole record at once. read and assign work on that copy, and only store
    // puts it back. The item, view, call and result are held by reference, so the object must not
    // outlive the request.
    ControlField(ToolbarButtonItem& item, ToolbarView& view, const CallRecord& call, Value& result)
        : m_item(item),
          m_view(view),
          m_control(view.methods().readToolbarButton(item.button())),
          m_call(call),
          m_result(result) {}

    bool read(int16_t asked);
    bool assign(int16_t asked);

private:
    std::string* text(int16_t asked);
    const FlagProperty* flag(int16_t asked) const;
    /// Writes the record back and answers whether the class was written.
    bool store();

    ToolbarButtonItem& m_item;
    ToolbarView& m_view;
    ToolbarButton m_control;
    const CallRecord& m_call;
    Value& m_result;
};

// Maps a property to its text in the copied record, for reading and assigning alike. Null means
// that the property is not a text, and the callers then try the other fields.
std::string* ControlField::text(int16_t asked) {
    switch (asked) {
        case property::kName: return &m_control.texts[0];
        case button_property::kText: return &m_control.texts[1];
        case button_property::kList: return &m_control.texts[2];
        case button_property::kAction: return &m_control.text8;
        case button_property::kTooltip: return &m_control.text9;
        default: return nullptr;
    }
}

const FlagProperty* ControlField::flag(int16_t asked) const {
    for (const FlagProperty& flag : kControlFlags)
        if (flag.property == asked) return &flag;
    return nullptr;
}

bool ControlField::read(int16_t asked) {
    // Has to come before the general text case, which would give an empty name. A control without
    // a name answers its number instead: "3" for control 3.
    if (asked == property::kName) {
        const std::string& name = m_control.texts[0];
        m_result.setText(name.empty() ? std::to_string(m_item.button()) : name);
        return true;
    }
    if (const std::string* field = text(asked)) {
        m_result.setText(*field);
    } else if (const FlagProperty* bit = flag(asked)) {
        answerFlag(m_result, (m_control.flags & bit->bit) != 0);
    } else if (asked == button_property::kIcon) {
        m_result.setInt(m_control.second);
    } else if (asked == button_property::kKind) {
        m_result.setInt(m_control.first);
    } else if (asked == button_property::kWidth) {
        m_result.setInt(m_control.number);
    } else {
        return false;
    }
    return true;
}

bool ControlField::assign(int16_t asked) {
    // Read before the property is known; the text properties ignore it and read the argument as
    // text.
    const int32_t number = argumentInt(m_call, 1);
    if (std::string* field = text(asked)) {
        *field = argumentText(m_call, 1);
    } else if (const FlagProperty* bit = flag(asked)) {
        // Only 1 sets the bit, and any other number clears it. With flags 5, assigning 1 to
        // checked gives 7, and assigning 0 to selected gives 1.
        m_control.flags = number == 1 ? m_control.flags | bit->bit : m_control.flags & ~bit->bit;
    } else if (asked == button_property::kIcon) {
        m_control.second = static_cast<int16_t>(number);
    } else if (asked == button_property::kKind) {
        // An unknown kind is refused: the answer is false and nothing is stored. Returning true
        // keeps the request from going on to the common handling.
        if (number < kFirstKind || number > kLastKind) {
            answerFlag(m_result, false);
            return true;
        }
        // Only the kind changes; a width stored earlier stays in the record.
        m_control.first = number;
    } else if (asked == button_property::kWidth) {
        if (m_control.first != kComboBox) {
            answerFlag(m_result, false);
            return true;
        }
        // 20 becomes 40 and 600 becomes 450, while 200 is kept.
        m_control.number = std::clamp(number, kNarrowestCombo, kWidestCombo);
    } else {
        return false;
    }
    answerFlag(m_result, store());
    return true;
}

bool ControlField::store() {
    // The whole record is written, so the fields not assigned keep the values read in the
    // constructor.
    m_view.methods().writeToolbarButton(m_item.button(), m_control);
    return m_view.commit();
}

bool isControlField(int16_t asked) {
    // The range 250 to 262 also takes in codes without a constant above, such as 251; ControlField
    // answers false for those, which leaves them to the common handling.
    return asked == property::kName || (asked >= button_property::kIcon && asked <= button_property::kTooltip);
}

bool answerControl(ToolbarButtonItem& item, Request request, const CallRecord& call, Value& result) {
    const auto [asked, what, about] = request.codes;
    if (about != 0) return false;
    if ((asked == property::kOwner || asked == property::kNumber) && what == property::kCanUse) {
        answerFlag(result, true);
        return true;
    }
    // The number is held by the item, so it is answered without opening the class or checking that
    // the control exists.
    if (asked == property::kNumber && what == property::kValue) {
        result.setInt(item.button());
        return true;
    }
    // The width is left out because the answer depends on the control's kind, which has to be read
    // from its record further down.
    if (isControlField(asked) && asked != button_property::kWidth && what == property::kCanAssign) {
        answerFlag(result, true);
        return true;
    }
    ToolbarView view(item.ref());
    if (!view.isOpen()) return false;
    if (asked == button_property::kWidth && what == property::kCanAssign) {
        answerFlag(result, view.methods().readToolbarButton(item.button()).first == kComboBox);
        return true;
    }
    if (asked == group_method::kFindByNumber) {
        // The item is made to designate the control of that number; the common answer follows.
        const int32_t button = argumentInt(call, 1);
        // A number outside 1 to the count leaves the item on its present control.
        if (button >= 1 && button <= view.count()) item.designate(static_cast<int16_t>(button));
        return false;
    }
    if (what == property::kValue) {
        if (asked == property::kValue) {
            answerItem(result, makeToolbarButtonItem(item.ref(), item.kind(), item.button()));
            return true;
        }
        if (asked == property::kOwner) {
            // Keeps the chain by which the control was reached, as a copy because the segment
            // still belongs to the item. Without a controls segment in it, the group is built from
            // the class.
            const NotationItem* segment =
                item.findByPropertyRange(toolbar_property::kControls, toolbar_property::kControls);
            answerItem(result, segment ? segment->cloneItemChain() : makeControlsGroup(item.ref(), item.kind()));
            return true;
        }
        // An item with a property code of its own has its name answered by the common handling,
        // not from the record.
        if (asked == property::kName && item.propertyCode() != property::kNone) return false;
        return isControlField(asked) && ControlField(item, view, call, result).read(asked);
    }
    if (what == property::kAssign && isControlField(asked)) return ControlField(item, view, call, result).assign(asked);
    return false;
}

}  // namespace

ClassToolbarItem::ClassToolbarItem(const ClassRef& ref, LibraryClassKind kind, int16_t propertyCode)
    : NotationItem(ItemClass::ClassToolbar, propertyCode, kToolbarProperties), m_ref(ref), m_kind(kind) {}

bool ClassToolbarItem::sameFields(const NotationItem& other) const {
    // The kind is not compared, as the class reference alone decides which toolbar is meant. The
    // cast requires other to be a ClassToolbarItem.
    return sameClass(static_cast<const ClassToolbarItem&>(other).m_ref, m_ref);
}

void ClassToolbarItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (!answerToolbar(*this, request, call, result)) handleCommonRequest(request, call, result);
}

// The button number is stored unchecked; it counts from 1, like the records in the table.
ToolbarButtonItem::ToolbarButtonItem(const ClassRef& ref, LibraryClassKind kind, int16_t button, int16_t propertyCode)
    : NotationItem(ItemClass::ToolbarButton, propertyCode, kButtonProperties),
      m_ref(ref),
      m_kind(kind),
      m_button(button) {}

// Compares which control is designated and not its contents, so two controls with equal records
// still differ.
bool ToolbarButtonItem::sameFields(const NotationItem& other) const {
    const auto& control = static_cast<const ToolbarButtonItem&>(other);
    return sameClass(control.m_ref, m_ref) && control.m_button == m_button;
}

bool ToolbarButtonItem::appendSegmentTokens(PathWriter& out) const {
    // A control is written into a path by its number, even when it has a name.
    return appendMemberSegment(out, m_button);
}

void ToolbarButtonItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (!answerControl(*this, request, call, result)) handleCommonRequest(request, call, result);
}

std::unique_ptr<NotationItem> makeClassToolbarItem(const ClassRef& ref, LibraryClassKind kind) {
    // The toolbar is made as a child of its class item, so the chain answered starts at the class
    // and not at the toolbar.
    std::unique_ptr<NotationItem> owner = makeGenericClassItem(ref, kind);
    return NotationItem::childOf(owner, kToolbarProperty, false);
}

std::unique_ptr<NotationItem> makeToolbarButtonItem(const ClassRef& ref, LibraryClassKind kind, int16_t button) {
    return makeItem<ToolbarButtonItem>(makeControlsGroup(ref, kind), ref, kind, button);
}

}  // namespace pardo::paths

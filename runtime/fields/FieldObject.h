#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/fields/EntryMask.h"
#include "runtime/fields/GridPanes.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/memory/BitSet.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/widgets/dragging/DragParticipant.h"

namespace pardo {

class UiEvent;

class ItemList;
struct ItemDescriptor;

/// Field options of an item (attribute numbers of the item descriptor) that the field framework acts on.
namespace field_option {
constexpr int kDisabled = 17;
constexpr int kRedisplayAfterChange = 27;
constexpr int kUpperCase = 28;
constexpr int kUniqueCheck = 29;
constexpr int kUniqueExempt = 30;
}  // namespace field_option

/// The properties of a field's definition that a kind may show in place when the notation changes them.
namespace field_property {
constexpr int16_t kModeNumber = 250;
constexpr int16_t kDataName = 443;
constexpr int16_t kText = 444;
constexpr int16_t kFormat = 724;
constexpr int16_t kMask = 725;
constexpr int16_t kDataType = 726;
}  // namespace field_property

/// What the field factory reads of an item once, for the field that it makes of it.
struct FieldDefinition {
    int16_t itemKind = 0;
    int32_t identifier = 0;  ///< the child identifier: the item's identifier plus 1000
    int32_t number = 0;      ///< the field number: the item's place among the foreground items
    ScreenRect rect;
    ItemRef value;  ///< the item whose value the field shows; empty for none
    BitSet options{4};
    std::string name;       ///< the item's name
    std::string text;       ///< the data parameter as text: a button's caption, a list's line calculation
    std::string format;     ///< the display format, resolved from the library's table
    std::string mask;       ///< the entry mask, resolved from the library's table
    int32_t container = 0;  ///< the number of the grid whose column the field is; 0 for none
    DragKind dragKind = DragKind::None;
    uint32_t acceptWord = 0;  ///< the source kinds that may be dropped on the field
    int32_t icon = 0;         ///< a button's icon, the number that goes with its mode: an icon button; 0 for none
    GridPanes panes;          ///< a grid's panes and split lines; nothing for another kind
    /// The font that the field shows its text in, as its layout view draws it; none keeps the runtime's default.
    std::optional<ItemFont> font;
    /// The item's colours; a grid's background fills its body.
    ItemColours colours;
    /// The colours of an entry field's box, frame and text, as its layout view shows them.
    FieldLook look;

    bool option(int attribute) const { return options.contains(attribute); }
    /// The current item of the list, which `described` describes; its geometry as stored.
    static FieldDefinition ofCurrentItem(ItemList& items, ItemDescriptor& described);
};

/// The method that runs for a field's events in place of the window class's method of the field's number.
struct FieldMethodBinding {
    Library* library = nullptr;
    ClassNumber classNumber = 0;
    int32_t methodNumber = 0;
    uint32_t spare = 0;
    uint8_t flags = 0;

    bool isEmpty() const { return library == nullptr && classNumber == 0 && methodNumber == 0; }
    bool operator==(const FieldMethodBinding&) const = default;
};

/// Whether a field's text could be stored, and if not, why.
struct FieldCommit {
    bool stored = true;
    TextId message{0};
    std::string detail;  ///< what the message puts in for its "$"

    static FieldCommit refused(TextId message, std::string detail = {}) { return {false, message, std::move(detail)}; }
};

class FieldObject;
class ListValue;

/// A line of a list: the list and a row of it.
struct ListLine {
    ListValue* list = nullptr;
    int32_t row = 0;
};

/// What a field tells the window that holds it: its item took a new value from the user.
class FieldWindow {
public:
    virtual ~FieldWindow() = default;
    virtual void fieldValueChanged(FieldObject& field) = 0;
    /// The mouse rests on the field: the window shows the field's help, or none.
    virtual void showFieldHelp(FieldObject& /*field*/, ScreenPoint /*point*/) {}
    /// The current line of the list that a field which redisplays after a change depends on; none for a field that
    /// depends on no list.
    virtual std::optional<ListLine> precedingListRow(const FieldObject& /*field*/) { return std::nullopt; }
};

/// The base of every field of a window instance: the item whose value it shows, its display format and entry mask,
/// the two state flags that window commands set and test, and the method binding that may replace its default
/// method. A kind shows the value in its own way (redisplayValue) and stores what the user made of it (commit).
/// Its drag kind and accept word start as its definition has them; the notation may change both (the accept word is
/// the field's user value).
class FieldObject : public ScreenObject, public DragParticipant {
public:
    FieldObject(int32_t objectKind, FieldDefinition&& definition);

    bool isFieldObject() const override { return true; }

    const FieldDefinition& definition() const { return m_definition; }
    const ItemRef& valueItem() const { return m_definition.value; }
    int16_t itemKind() const { return m_definition.itemKind; }
    int32_t fieldNumber() const { return m_definition.number; }
    void setFieldNumber(int32_t number) { m_definition.number = number; }
    int32_t containerNumber() const { return m_definition.container; }
    bool redisplaysAfterChange() const { return m_definition.option(field_option::kRedisplayAfterChange); }

    // The state flags: flag A disables the field, flag B hides it, and data entry passes over a field with flag B.
    bool flagA() const { return m_flagA; }
    bool flagB() const { return m_flagB; }
    /// True when the flag changed; the field then shows its new state.
    bool setFlagA(bool on);
    bool setFlagB(bool on);
    /// Brings enabled state and drawing in line with the flags and the field's definition.
    virtual void refreshState();

    const std::optional<FieldMethodBinding>& methodBinding() const { return m_binding; }
    void setMethodBinding(std::optional<FieldMethodBinding> binding) { m_binding = binding; }

    /// The value of the field's item; empty when it names none.
    Value readValue() const;
    /// Stores into the field's item, converting to its type; false when the text is not of that type.
    FieldCommit storeText(std::string_view text);
    /// Stores the value as it is.
    void storeValue(const Value& value);
    /// Tells the window that holds the field that its item changed, so that the fields that depend on it follow.
    void valueChanged();
    /// The value as the field shows it: through its display format.
    std::string displayText() const;
    /// The value's whole text, as the user edits it: a long text is not cut.
    std::string plainText() const;

    /// Stores what the user entered; an unchanged field stores nothing. Kinds without entry store nothing.
    virtual FieldCommit commit() { return {}; }
    /// Whether the user changed the field since it last showed its value.
    bool isModified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }

    bool canEnter() const override;
    /// The window that holds the field shows its help.
    void mouseOver(ScreenPoint point, KeyCode key) override;
    /// Whether the field is a button that is checked, for the help that only such a button has.
    virtual bool isCheckedButton() const { return false; }
    /// A grid takes the field of one of its columns, whose definition names it as container; false for others.
    virtual bool adoptColumn(const FieldDefinition& /*column*/) { return false; }
    /// A container field takes the background items among `items` that its panes hold, in place of those it held
    /// before, and draws them itself; false for a field that holds none.
    virtual bool adoptBackground(std::span<const BackgroundItem> /*items*/) { return false; }
    /// The number of the field, inside this one, whose cell an event of the user's concerns: a grid's column at
    /// the event's point, or else the one being edited; 0 for none.
    virtual int32_t cellFieldNumber(const UiEvent& /*event*/) const { return 0; }
    /// The list whose lines a list-like field shows; null for other kinds.
    virtual ListValue* shownList() const { return nullptr; }
    /// A property of the field's definition changed in its window's class, which now defines the field as
    /// `changed`. A kind that shows the change in place takes it and answers true, keeping what the user was doing
    /// in it (the focus, a text being edited, the current line); false, as here, has the window make the field
    /// again.
    virtual bool handleAttribute(int16_t property, const FieldDefinition& changed);

    DragKind dragMode() const override { return m_dragKind; }
    /// False, keeping the kind, for a field in a grid, which cannot be moved or copied out of it.
    bool setDragMode(DragKind kind);
    uint32_t acceptWord() const override { return m_acceptWord; }
    void setAcceptWord(uint32_t word) { m_acceptWord = word; }
    /// The part of the field that shows: what a drag of any kind carries along.
    RectList dragRegion(DragKind mode) const override;
    ItemRef dataReference() const override { return m_definition.value; }
    void takeDragSettings(const DragParticipant& from) override;

protected:
    const EntryMask& mask() const { return m_mask; }
    /// Takes what the changed definition says of the field's value: its item, text, display format and entry mask.
    /// Its place, number, state and drag settings stay.
    void takeValueDefinition(const FieldDefinition& changed);
    /// The field takes the colours of its item's look: its body the fill, its frame the frame colour where the item
    /// has one, its text the text colour. A body without a background of its own keeps the one that it has.
    void takeItemLook();
    /// The user changed the field's text by typing, pasting or cutting: a field that shows no item, such as a text
    /// box of a template, tells its window.
    void reportUserEdit();

private:
    /// Where the field's value lies when it shows a cell of the current line of the list that it follows: that
    /// list's line and the column of the field's item. None for a field that shows its item itself.
    struct ListCell {
        ListLine line;
        int column = 0;
    };
    std::optional<ListCell> listCell() const;
    /// The value made of a text for a field of that type; false when the text is not of it.
    static bool valueOfText(std::string_view text, const TypeDesc& type, Value& value);

private:
    FieldDefinition m_definition;
    EntryMask m_mask;
    std::optional<FieldMethodBinding> m_binding;
    bool m_flagA = false;
    bool m_flagB = false;
    bool m_modified = false;
    DragKind m_dragKind = DragKind::None;
    uint32_t m_acceptWord = 0;
};

/// The field object of a screen object, or null when it is none.
FieldObject* asField(ScreenObject* object);

/// The key that an event of the keyboard carries, from the application or from a user-interface event; none for
/// any other event.
std::optional<KeyCode> keyOfEvent(Event& event);

}  // namespace pardo

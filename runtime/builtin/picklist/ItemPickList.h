#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/foundation/items/ItemScope.h"

namespace pardo {

class ListField;

/// One line of the pick list: a name as it is shown, and what the scope keeps when it is chosen (the group where the
/// name was found: 127 keeps the whole scope, 126 the class, anything else the library alone).
struct PickLine {
    std::string text;
    int32_t datum = 0;

    bool operator==(const PickLine&) const = default;
};

/// The names that begin with a typed text, one walk over the definition lists: the # items first (only for a text
/// that begins with "#"), then the method's local variables and the class's variables when the scope has them, then
/// the library's variables and the fields of its file classes. A name that is listed already is not listed again.
/// With the number option the first name found ends the list.
std::vector<PickLine> collectPickLines(const ItemScope& scope, std::string_view text, bool numberOption);
/// The first line that the pick list of a typed text would show; none when no name begins with the text.
std::optional<PickLine> nextItemWithPrefix(const ItemScope& scope, std::string_view text);

/// The scope in which a chosen line's name is resolved.
ItemScope scopeForDatum(ItemScope scope, int32_t datum);

/// Window 4002: the names that begin with what was typed into an item-name field, under the field; a double click
/// shows the chosen item in the field. It closes when it is done and does not stay behind other windows.
class ItemPickList final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 4002;
    static constexpr int32_t kList = 1;

    ItemPickList(const BuiltInWindowRow& row, Library* library, ItemNameField& field, const ItemScope& scope,
                 std::string text, bool numberOption);

    /// Opens the list for the field's typed text.
    static ItemPickList* openFor(ItemNameField& field, const ItemScope& scope, std::string_view text,
                                 bool numberOption);

    int32_t linesFound() const { return m_linesFound; }
    /// With at most one line: resolves its name, shows the item in the field and closes; false when nothing
    /// resolved (the list is then closed all the same when it was empty).
    bool takeSingleMatch();

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    ListField* list() const;
    void fill();
    void placeUnderField();
    /// Resolves the line's name and shows it in the field; false when the name no longer names an item.
    bool choose(int32_t line);

    ItemNameField& m_field;
    ItemScope m_scope;
    std::string m_text;
    bool m_numberOption;
    int32_t m_linesFound = 0;
};

/// An item-name field whose typed text is taken as the name of an item: a text that names no single item opens the
/// pick list of the names that begin with it; one that begins no name is refused with alert 822.
class PickingItemNameField final : public ItemNameField {
public:
    using ItemNameField::ItemNameField;
    /// Takes the place of a placeholder field in its parent as ItemNameField::replacePlaceholder does.
    static PickingItemNameField* replacePlaceholder(ScreenObject& placeholder);

    void processEvent(Event& event, EventSlot& slot) override;
    /// Takes the text the user typed: true when the event is used up (the pick list shows, or alert 822 was given).
    bool takeTypedText();

private:
    /// Typing into the empty field opened the catalog once already.
    bool m_catalogOpened = false;
};

}  // namespace pardo

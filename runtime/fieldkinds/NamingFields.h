#pragma once

#include <memory>
#include <optional>

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/DataType.h"

namespace pardo {

/// The list of data types that a developer chooses from: one line a type, named as people see it, the type code
/// as the line's datum. Line n is the type's list code; the item reference, which few places offer, is added on
/// request and then takes the next line.
class DataTypeList : public ListField {
public:
    explicit DataTypeList(const ControlFieldRequest& request);

    /// Makes the type's line the current one when the list has one, and draws.
    void selectType(DataType type);
    /// Selects the type as selectType does, then appends a line for it.
    void addType(DataType type);
    /// The type of the current line; none when no line is current.
    std::optional<DataType> chosenType() const;

    /// The list code of each type that the list shows from the start, in the order of its lines.
    static constexpr DataType kShownTypes[] = {
        DataType::Character, DataType::Number,  DataType::Boolean, DataType::Date, DataType::Sequence,
        DataType::Integer,   DataType::Picture, DataType::Binary,  DataType::List, DataType::Object,
    };
};

/// The text field that holds the name of an item (a variable or a field) in a scope. Reading it back resolves
/// the text in that scope. With the number option a single digit from 1 to 8 stands for the items 231 to 238 of the
/// system group, and an item without an item number shows as its group code.
class ItemNameField : public TextField {
public:
    explicit ItemNameField(const ControlFieldRequest& request);
    /// Takes the place of a placeholder field in its parent: its identifier, rectangle and font; the placeholder
    /// is deleted. Gives the new field, or null when the placeholder lies in no window.
    static ItemNameField* replacePlaceholder(ScreenObject& placeholder);

    void setScope(const ItemScope& scope) { m_scope = scope; }
    const ItemScope& scope() const { return m_scope; }
    bool numberOption() const { return m_numberOption; }
    /// Takes the scope and the option, and shows the item.
    void setItem(const ItemScope& scope, const ItemRef& item, bool numberOption);
    /// The item that the text names: empty for an empty text; none without a scope or when the text names nothing.
    std::optional<ItemRef> getItem() const;

    static constexpr size_t kMaxNameLength = 255;
    static constexpr int16_t kFirstNumberedItem = 230;
    static constexpr char kFirstDigit = '1', kLastDigit = '8';

protected:
    using FieldMaker = std::unique_ptr<ItemNameField> (*)(const ControlFieldRequest& request);
    /// What replacePlaceholder does, with the field that `make` builds: kinds derived from this one share it.
    static ItemNameField* replacePlaceholderWith(ScreenObject& placeholder, FieldMaker make);

private:
    ItemScope m_scope;
    bool m_numberOption = false;
};

}  // namespace pardo

#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "runtime/foundation/items/ItemAccess.h"

namespace pardo {

class DataClient;
class DefinitionList;

/// The names of variables, fields and constants as methods write them, and the items they stand for. A name is
/// looked for among the method's local variables, its class's variables, the library's variables, the # items, the
/// fields of the library's file classes (the class of the last field found first) and, when asked, the constants;
/// a name with the separator inside is a field qualified by its file class. Whatever is no name is read as a notation
/// path by resolveItemName().
class MethodItemNames : public ItemNames {
public:
    /// Names come from the runtime's data client, which is started on first use.
    MethodItemNames() = default;
    /// Names come from the classes of this client, which must outlive the object.
    explicit MethodItemNames(DataClient& client) : m_client(&client) {}

    CountedString getItemName(const ItemRef& item) override;
    /// A field's name is written alone only where the library names fields so and where the name alone then finds
    /// this field whatever field was found last: no variable of the scope and no other file class of its library
    /// has the name.
    CountedString writtenItemName(const ItemRef& item) override;
    std::optional<ItemRef> resolveItemName(const ItemScope& scope, std::string_view name) override;
    std::optional<ItemRef> findItemByName(const ItemScope& scope, std::string_view name, NameOptions options) override;

    /// The type of a variable, field or constant; false when its group has no definitions.
    bool getItemType(const ItemRef& item, TypeDesc& type);
    /// A plain reference exists when its group has definitions and its number is 0 or one of them.
    bool itemExists(const ItemRef& item);
    /// Name completion: the next item after `item` (from the start when it is empty) whose name is the text or, unless
    /// `exactOnly`, begins with it; the # items first, then the local, class and library variables, the fields of
    /// the file classes and the constants. A miss clears the reference.
    bool findNextName(const ItemScope& scope, std::string_view text, ItemRef& item, bool exactOnly);
    void visitNamesWithPrefix(const ItemScope& scope, std::string_view prefix, const NameVisitor& visit) override;
    /// Defines a variable of group 125, 126 or 127 by name, or changes the type of the one of that name; `item` is its
    /// number. 0, or the error: 1546 for a name that is no name, 1225 for a group without definitions, and 2893,
    /// 2868 or 2867 when group 125, 126 or 127 is full.
    int16_t defineVariable(const ItemScope& scope, int32_t group, std::string_view name, const TypeDesc& type,
                           int& item, bool& changed);

private:
    CountedString nameOf(const ItemRef& item, bool qualified);
    bool onlyFieldNamed(const ItemRef& field, std::string_view name);
    std::optional<ItemRef> findQualified(const ItemScope& scope, std::string_view className,
                                         std::string_view fieldName);
    std::optional<ItemRef> findHashItem(const ItemScope& scope, std::string_view name);
    std::optional<ItemRef> findVariable(const ItemScope& scope, std::string_view name);
    std::optional<ItemRef> findField(const ItemScope& scope, std::string_view name);
    std::optional<ItemRef> findInGroup(const ItemScope& scope, int32_t group, std::string_view name);
    std::optional<ItemRef> definePercentName(const ItemScope& scope, std::string_view name, bool asList);
    std::vector<DefinitionList*> variableLists(const ItemScope& scope, int32_t group);
    std::vector<int32_t> fileClasses(const ItemScope& scope);
    std::optional<int32_t> findFileClass(const ItemScope& scope, std::string_view name);
    /// The groups that name completion looks in, and the text to look for there.
    std::vector<int32_t> completionGroups(const ItemScope& scope, std::string_view& pattern);

    DataClient& client();

    DataClient* m_client = nullptr;
    int32_t m_lastFieldGroup = 0;  ///< the file class where a field name was last found
};

}  // namespace pardo

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemScope.h"

namespace pardo::sql {

/// The settings of the scope's library that shape described columns.
struct DescribeOptions {
    bool upperCaseNames = false;
    /// Every name must be that of an item of the scope.
    bool namesMustResolve = false;
};

/// The field definitions that a description fetch builds, one for each described column, from texts that the module
/// gives property by property: name, type name, length, scale, null flag, display width and description.
class DescribedColumns {
public:
    static constexpr int kMaxColumns = DefinitionList::kMaxDefinitions;
    /// The properties of a column, in the order of the columns of a description row.
    static constexpr int kProperties = 7;
    /// The status of a name that must name an item and does not.
    static constexpr int16_t kNameNamesNoItem = -8747;

    DescribedColumns(const ItemScope& scope, DescribeOptions options) : m_scope(scope), m_options(options) {}

    /// Property 1 to 7 of column n; 0, or the status of a name that names no item.
    int16_t describeColumnProperty(int column, int property, std::string_view text);
    /// Names that an earlier column has already get "X" added until they are unique; unnamed columns count on.
    void uniqueColumnNames();

    const DefinitionList& definitions() const { return m_definitions; }
    int count() const { return m_definitions.count(); }
    /// The display width that property 6 gave the column, in characters. A file class keeps no width of its own, so
    /// the width stays with the description.
    std::optional<int> displayWidth(int column) const;

private:
    int16_t setName(int column, std::string_view text);
    void setScale(int column, std::string_view text);
    void setDisplayWidth(int column, std::string_view text);

    ItemScope m_scope;
    DescribeOptions m_options;
    DefinitionList m_definitions;
    std::vector<int> m_unnamed;
    /// By column, from 1.
    std::vector<std::optional<int>> m_widths;
};

/// Whether a scale names a subtype that numbers and integers can have.
bool isScaleSubtype(int scale);

/// The definitions become those of the file class of the name in the scope's library, which is made when it has no
/// class of the name. 0, or an error number.
int16_t defineFileClass(const ItemScope& scope, std::string_view className, const DefinitionList& definitions);

}  // namespace pardo::sql

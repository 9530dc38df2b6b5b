/*
 * Lists, as lines of text, the items that a library's methods, window and report items, report
 * settings and row tables refer to. Two walks over the classes, one for methods and one for
 * properties, collect item references and turn them into names, and a place that refers to nothing
 * gets no line. File fields and variables are written by name instead of by stored number, so
 * libraries that number them differently can still give equal lists.
 */
#include "LibraryBindings.h"

#include <fmt/format.h>

#include <optional>
#include <span>
#include <string_view>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/code/ItemRenumbering.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace test {
namespace {

using namespace pardo;

/// Locked classes too: locking hides a class.
constexpr ClassFilter kEveryClass{.includeAll = true};

/// The file class of the library that groups its fields by the record.
std::optional<Library::ListedClass> fileClassOf(Library& library, int32_t record) {
    // The search goes on from the number of the class it found last, starting at 0, and ends at
    // the first file class whose record matches.
    for (auto listed = library.findClassOfKind(0, LibraryClassKind::File, kEveryClass); listed;
         listed = library.findClassOfKind(listed->number, LibraryClassKind::File, kEveryClass))
        if (static_cast<int32_t>(library.fileClassRecord(listed->number)) == record) return listed;
    // Callers write "?" for this, so a reference to a file class that is not there still shows in
    // the list.
    return std::nullopt;
}

std::string fileClassName(Library& library, int32_t record) {
    const auto file = fileClassOf(library, record);
    return file ? std::string(file->name.view()) : "?";
}

// Gives "?" without a file class and, for a class named Orders, "Orders.?" when the field cannot
// be selected. The name is that of the selected field, so select has to run before getName.
std::string fieldName(Library& library, int32_t record, int field) {
    const auto file = fileClassOf(library, record);
    if (!file) return "?";
    ClassDefinitions fields(library, file->number);
    return fmt::format("{}.{}", file->name.view(), fields.select(field) ? fields.getName(true) : "?");
}

/// A field by its file class and name, a variable by its kind and name: names that do not depend on the library.
std::string boundName(Library& library, const ItemRef& item) {
    // For a field of a file class the group code is the class's record, which is what fileClassOf
    // looks for. An item with a live object is kept out of that branch and written as a path,
    // whatever its group.
    const int32_t group = item.groupCode();
    if (item_group::isFileClass(group) && !item.liveObject()) return fieldName(library, group, item.itemNumber());
    const CountedString name = itemNames().getItemName(item);
    if (item.liveObject()) return fmt::format("path {}", name.view());
    switch (group) {
        case item_group::kLocalVariables: return fmt::format("local {}", name.view());
        case item_group::kClassVariables: return fmt::format("class {}", name.view());
        case item_group::kLibraryVariables: return fmt::format("library {}", name.view());
        default: return fmt::format("{} {}", group, name.view());
    }
}

/// The items that a line's values and main parameter name, in that order.
std::vector<ItemRef> lineItems(const CommandLine& line, const ItemScope& scope) {
    // The order is fixed as first value, second value, main parameter, because the names are
    // joined in this order and a change would alter the resulting lines.
    std::vector<ItemRef> items;
    const auto add = [&](const std::optional<Parameter>& parameter) {
        if (!parameter || parameter->empty()) return;
        for (ItemRef& item : parameterItems(scope, parameter->kind, parameter->bytes)) items.push_back(std::move(item));
    };
    for (const bool second : {false, true}) {
        ItemRef value = second ? line.getValue2(scope) : line.getValue(scope);
        // A value that is a single item is taken as it is. Otherwise its calculation is searched
        // for items, and an absent or empty calculation adds nothing.
        if (!value.isEmpty())
            items.push_back(std::move(value));
        else
            add(second ? line.getCalculationParameter2() : line.getCalculationParameter());
    }
    add(line.getParameter(0, false));
    return items;
}

/// The names of the items, behind a blank each.
std::string boundNames(Library& library, std::span<const ItemRef> items) {
    // The leading blank separates the names from each other and also from the colon that addLine
    // writes.
    std::string names;
    for (const ItemRef& item : items) names += " " + boundName(library, item);
    return names;
}

void addLine(std::vector<std::string>& out, std::string_view where, const std::string& names) {
    if (!names.empty()) out.push_back(fmt::format("{}:{}", where, names));
}

void addMethodBindings(std::vector<std::string>& out, Library& library, const Library::ListedClass& owner) {
    MethodList methods(library, owner.number);
    for (int index = 0; index < methods.rowCount(); ++index) {
        // The code, the method number and the local variables read below are those of the selected
        // row.
        methods.selectRow(index);
        MethodEditBuffer code;
        // A method whose code does not load adds no lines, and the walk goes on with the next one.
        if (code.load(methods.codeBytes()) != MethodError::None) continue;
        // The scope is given the method's own number, while the output shows its row, counted from
        // 0.
        MethodScope scope(&library, owner.number, methods.methodNumber());
        scope.setLocalVariables(methods.localVariables());
        EditableCommandLine line;
        for (int n = 1; n <= code.lastLine(); ++n) {
            code.loadLine(n, line);
            addLine(out, fmt::format("{} {} line {}", owner.name.view(), index, n),
                    boundNames(library, lineItems(line, scope.itemScope())));
        }
    }
}

// Serves windows and reports alike. The sort fields and the main file at the end are for reports
// alone.
void addItemBindings(std::vector<std::string>& out, Library& library, const Library::ListedClass& owner) {
    const bool report = owner.kind == LibraryClassKind::Report;
    ItemList items(library, owner.number, report);
    const auto addItem = [&](int item) {
        items.selectItem(item);
        ItemDescriptor described;
        items.describeItem(described, false);
        std::vector<ItemRef> named;
        if (!described.dataName.isEmpty()) named.push_back(described.dataName);
        const ItemList::ItemData data = items.getItemData();
        // Text data is not searched for items, nor is the data of a grid, which can add only its
        // data name here.
        if (data.kind != parameter_kind::kText && described.kind != item_kind::kGrid)
            for (ItemRef& item : parameterItems(items.getScope(), data.kind, data.bytes)) named.push_back(item);
        addLine(out, fmt::format("{} item {}", owner.name.view(), item), boundNames(library, named));
    };
    for (int item = 1; item <= items.foregroundCount(); ++item) addItem(item);
    // Background items are selected by their number plus the base, and the output shows that sum.
    for (int item = 1; item <= items.backgroundCount(); ++item) addItem(ItemList::kBackgroundBase + item);
    if (!report) return;
    const ReportSettings settings = items.readClassSettings();
    std::vector<ItemRef> sorted;
    for (const ReportSortField& field : settings.sortFields)
        if (!field.field.isEmpty()) sorted.push_back(field.field);
    addLine(out, fmt::format("{} sort", owner.name.view()), boundNames(library, sorted));
    // The main file is stored as an item whose group code is the file class's record. Its name
    // gets the leading blank here because it does not pass through boundNames.
    if (!settings.mainFile.isEmpty())
        addLine(out, fmt::format("{} main", owner.name.view()),
                " " + fileClassName(library, settings.mainFile.groupCode()));
}

// A row gives the item it names first and then those in its calculation. Rows count from 1, and
// setCurrentRow decides which row both reads see.
void addSearchBindings(std::vector<std::string>& out, Library& library, const Library::ListedClass& owner) {
    RowTableSource table(library, owner.number);
    for (int line = 1; line <= table.lastUsedRow(false); ++line) {
        table.setCurrentRow(line);
        std::vector<ItemRef> named;
        if (const RowRecord record = table.readRow(); !record.name.isEmpty()) named.push_back(record.name);
        // Calculations of other kinds are passed over. The kind is handed on as a plain number
        // because parameterItems also serves the parameters of method lines.
        if (const Calculation selection = table.calculation(); selection.kind == CalculationKind::Tokens) {
            for (ItemRef& item :
                 parameterItems(table.classScope(), static_cast<uint8_t>(selection.kind), selection.tokens))
                named.push_back(item);
        }
        addLine(out, fmt::format("{} line {}", owner.name.view(), line), boundNames(library, named));
    }
}

// Names the kinds to leave out, so a kind added later would be searched for methods unless it is
// listed here.
bool holdsMethods(LibraryClassKind kind) {
    return kind != LibraryClassKind::File && kind != LibraryClassKind::SystemTable && kind != LibraryClassKind::Header;
}

}  // namespace

std::vector<std::string> methodBindings(Library& library) {
    std::vector<std::string> out;
    // The walk starts at 0, continues from the last class number and includes locked classes.
    for (auto listed = library.nextClass(0, kEveryClass); listed;
         listed = library.nextClass(listed->number, kEveryClass))
        if (holdsMethods(listed->kind)) addMethodBindings(out, library, *listed);
    return out;
}

std::vector<std::string> propertyBindings(Library& library) {
    std::vector<std::string> out;
    for (auto listed = library.nextClass(0, kEveryClass); listed;
         listed = library.nextClass(listed->number, kEveryClass)) {
        // Classes of other kinds add nothing to this list.
        if (listed->kind == LibraryClassKind::Window || listed->kind == LibraryClassKind::Report)
            addItemBindings(out, library, *listed);
        if (listed->kind == LibraryClassKind::RowTable) addSearchBindings(out, library, *listed);
    }
    return out;
}

}  // namespace test

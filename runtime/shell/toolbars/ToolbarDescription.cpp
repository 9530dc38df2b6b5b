/*
 * Turns the toolbar stored in a class's data into a ToolbarDescription and back. Reading and
 * writing share one layout, a one-column list whose rows are numbered by DescriptionRow, with the
 * controls as a list nested in one of its cells. The library functions bring in the class data
 * through ClassDataUse and hand its row to read() or write(). Writing changes the row in memory
 * first and then has the library store the class data.
 */
#include "runtime/shell/toolbars/ToolbarDescription.h"

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/shell/toolbars/ToolbarItemList.h"

namespace pardo {
namespace {

constexpr int kDescriptionColumn = 14;
constexpr int kValueColumn = 1;

/// The rows of the description list.
enum DescriptionRow : int32_t { kDock = 1, kTitle, kFloatable, kControlCount, kControls, kTooltips };
// Rows count from 1, so the last row's number is also the row count, 6. The numbers are part of
// the stored form: reordering them would misread descriptions already stored, and a row added at
// the end must move this constant along.
constexpr int32_t kRowCount = kTooltips;

std::unique_ptr<ListValue> describedControls(const std::vector<ToolbarItem>& controls) {
    auto list = std::make_unique<ListValue>();
    ToolbarItemList::defineColumns(*list);
    for (const ToolbarItem& item : controls) {
        // A row that cannot be added ends the list early. The control count written beside it may
        // then be too high, which read() allows for.
        if (list->appendRow() != ErrorCode::None) break;
        ToolbarItemList::writeRow(*list, list->rowCount(), item);
    }
    return list;
}

}  // namespace

std::optional<ToolbarDescription> ToolbarDescription::read(RowValue& classData) {
    Value* cell = classData.cellValue(kDescriptionColumn);
    if (!cell || cell->type() != DataType::List) return std::nullopt;
    ListValue& rows = cell->getList();
    // Five rows are enough, so a list that ends before the tooltips row still counts as a
    // description.
    if (rows.rowCount() < kControls) return std::nullopt;
    ToolbarDescription description;
    const int32_t dock = rows.copyOfCell(kDock, kValueColumn).getInt();
    description.dock = dock == 0 ? ToolbarPosition::Top : static_cast<ToolbarPosition>(dock);
    // The copy has a name so that it outlives the text pointer taken from it until the string is
    // built.
    Value title = rows.copyOfCell(kTitle, kValueColumn);
    description.title = std::string(title.textPointer(true));
    description.floatable = rows.copyOfCell(kFloatable, kValueColumn).getInt() == 1;
    description.tooltips = rows.copyOfCell(kTooltips, kValueColumn).getInt() == 1;
    const int32_t count = rows.copyOfCell(kControlCount, kValueColumn).getInt();
    Value* controls = rows.cellAt(kControls, kValueColumn);
    if (controls && controls->type() == DataType::List) {
        ListValue& list = controls->getList();
        // The smaller of the two counts wins: a count of 8 over a list of 5 rows reads 5 controls,
        // and a count of 3 reads the first 3. A count of 0 or less reads none.
        for (int32_t row = 1; row <= std::min(count, list.rowCount()); ++row)
            description.controls.push_back(ToolbarItemList::readRow(list, row));
    }
    return description;
}

void ToolbarDescription::write(RowValue& classData) const {
    auto rows = std::make_unique<ListValue>();
    // The column is untyped because its cells hold numbers, a text and a list side by side.
    rows->defineColumn(0, {}, {DataType::Untyped});
    if (rows->setRowCount(kRowCount) != ErrorCode::None) return;
    rows->setCellAt(kDock, kValueColumn, Value::ofInt(static_cast<int32_t>(dock)));
    rows->setCellAt(kTitle, kValueColumn, Value::ofText(title));
    rows->setCellAt(kFloatable, kValueColumn, Value::ofInt(floatable ? 1 : 0));
    rows->setCellAt(kControlCount, kValueColumn, Value::ofInt(static_cast<int32_t>(controls.size())));
    Value list;
    list.setList(describedControls(controls));
    rows->setCellAt(kControls, kValueColumn, std::move(list));
    rows->setCellAt(kTooltips, kValueColumn, Value::ofInt(tooltips ? 1 : 0));
    Value cell;
    cell.setList(std::move(rows));
    // The class data is touched only here, once the list is complete; leaving early above keeps
    // the earlier description.
    classData.setCell(kDescriptionColumn, std::move(cell));
}

// A class of another kind counts as not found, even though its name matches.
std::optional<Library::ListedClass> findToolbarClass(Library& library, std::string_view name) {
    auto found = library.findClass(name, {});
    if (found && (found->kind == LibraryClassKind::Menu || found->kind == LibraryClassKind::Window)) return found;
    return std::nullopt;
}

std::optional<ToolbarDescription> readToolbarDescription(Library& library, ClassNumber number) {
    const ClassDataUse use(library, number);
    if (use.error() != DataFileError::None) return std::nullopt;
    return ToolbarDescription::read(use.row());
}

DataFileError writeToolbarDescription(Library& library, ClassNumber number, const ToolbarDescription& description) {
    {
        // The use lasts for this block only, so it has ended before writeClassData() runs. If the
        // class data cannot be had, its error is returned and nothing is written.
        const ClassDataUse use(library, number);
        if (use.error() != DataFileError::None) return use.error();
        description.write(use.row());
    }
    return library.writeClassData(number, std::nullopt);
}

}  // namespace pardo

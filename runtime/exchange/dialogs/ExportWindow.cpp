#include "runtime/exchange/dialogs/ExportWindow.h"

#include <fmt/format.h>

#include <memory>
#include <string>

#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/exchange/engine/ExchangeFiles.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;
constexpr int32_t kFirstShownError = 100;
constexpr TextId kFirstFormatName{10001};
constexpr int32_t kFormatCount = 8;
constexpr TextId kUnknownFileClass{6201};
/// The application command that asks for a data file.
constexpr int32_t kOpenDataFileCommand = 52;
/// Where a column line puts its sort mark and its item's name.
constexpr size_t kSortMarkAt = 3;
constexpr std::string_view kUnknownItemName = "#???";

const BuiltInWindowRow kExportRow{
    .windowId = ExportWindow::kWindowId, .templateId = ExportWindow::kWindowId, .opener = OpenerRule::OnePerLibrary};

void alertIfShown(int32_t result) {
    if (result >= kFirstShownError) alertMessage(result);
}

/// The file class of the library whose records the reference's group is; nothing when none is.
std::optional<Library::ListedClass> fileClassOf(Library& library, const ItemRef& fileClass) {
    for (auto listed = library.findClassOfKind(0, LibraryClassKind::File, {}); listed;
         listed = library.findClassOfKind(listed->number, LibraryClassKind::File, {})) {
        if (static_cast<int32_t>(library.fileClassRecord(listed->number)) == fileClass.groupCode()) return listed;
    }
    return std::nullopt;
}

}  // namespace

ExportWindow::ExportWindow(const BuiltInWindowRow& row, Library* library, ExchangeSpec& spec)
    : BuiltInWindow(row, library), m_spec(spec) {}

ListField* ExportWindow::list(int32_t id) const {
    return dynamic_cast<ListField*>(&control(id));
}

void ExportWindow::build() {
    placeAfterLabel(kColumnItem);
    m_item = ItemNameField::replacePlaceholder(control(kColumnItem));
    fillFormats();
    std::optional<Library::ListedClass> fileClass;
    if (library() && !m_spec.fileClass.isEmpty()) fileClass = fileClassOf(*library(), m_spec.fileClass);
    setControlText(kFileClass, fileClass ? fileClass->name.view() : std::string_view());
    setChecked(kAskSearch, m_spec.askSearch);
    fillColumns();
    m_column = 0;
    moveToColumn(1);
}

void ExportWindow::fillFormats() {
    ListField* formats = list(kFormats);
    if (!formats) return;
    formats->clear();
    for (int32_t number = 1; number <= kFormatCount; ++number) {
        const std::string_view name = resourceText(kFirstFormatName + (number - 1));
        if (name.empty()) break;
        (void)formats->insertLine(number, name, number);
    }
    formats->setCurrentLine(std::max(formats->findLineByDatum(m_spec.format), 1));
}

std::string ExportWindow::columnLine(int16_t column) const {
    std::string line = fmt::format("{:<{}}", column, kSortMarkAt);
    line += column == m_spec.sortColumn ? '*' : ' ';
    const ItemRef& item = m_spec.columns[static_cast<size_t>(column)];
    if (item.isEmpty()) return line;
    const CountedString name = itemNames().getItemName(item);
    // A name that no longer leads to an item is not shown.
    if (name.view().find(kUnknownItemName) == std::string_view::npos) line += name.view();
    return line;
}

void ExportWindow::fillColumns() {
    ListField* columns = list(kColumns);
    if (!columns) return;
    columns->setUpdateMode(false);
    columns->clear();
    for (int16_t column = 1; column <= ExchangeSpec::kMaxColumns; ++column)
        (void)columns->insertLine(column, columnLine(column), column);
    columns->setUpdateMode(true);
}

void ExportWindow::storeColumn() {
    if (m_column < 1) return;
    const std::optional<ItemRef> item = m_item ? m_item->getItem() : std::nullopt;
    m_spec.columns[static_cast<size_t>(m_column)] = item.value_or(ItemRef());
    const int16_t oldSort = m_spec.sortColumn;
    if (isChecked(kSortColumn))
        m_spec.sortColumn = m_column;
    else if (m_spec.sortColumn == m_column)
        m_spec.sortColumn = 0;
    ListField* columns = list(kColumns);
    if (!columns) return;
    if (oldSort != m_spec.sortColumn && oldSort > 0) (void)columns->setLine(oldSort, columnLine(oldSort), oldSort);
    (void)columns->setLine(m_column, columnLine(m_column), m_column);
}

void ExportWindow::showColumn() {
    const ItemScope scope = library() ? ItemScope{library(), 0, 0} : ItemScope{};
    if (m_item) m_item->setItem(scope, m_spec.columns[static_cast<size_t>(m_column)], false);
    setChecked(kSortColumn, m_column > 0 && m_column == m_spec.sortColumn);
}

void ExportWindow::moveToColumn(int16_t column) {
    storeColumn();
    m_column = column >= 1 && column <= ExchangeSpec::kMaxColumns ? column : 0;
    if (ListField* columns = list(kColumns); columns && m_column > 0) columns->setCurrentLine(m_column);
    showColumn();
}

bool ExportWindow::takeFileClassName() {
    const std::string name = controlText(kFileClass);
    if (name.empty()) {
        m_spec.fileClass = {};
        return true;
    }
    const auto found = library() ? library()->findClass(name, {}) : std::nullopt;
    if (!found || found->kind != LibraryClassKind::File) {
        alertMessage(static_cast<int32_t>(kUnknownFileClass));
        setCurrentField(&control(kFileClass));
        return false;
    }
    m_spec.fileClass = {{library(), 0, 0}, static_cast<int32_t>(library()->fileClassRecord(found->number)), 0};
    return true;
}

void ExportWindow::runExport() {
    storeColumn();
    if (!takeFileClassName()) return;
    if (const ExchangeResult checked = checkExchangeSpec(m_spec, ExchangeFormat::Direction::Write);
        checked != ExchangeResult::Done) {
        alertIfShown(static_cast<int32_t>(checked));
        return;
    }
    std::unique_ptr<ExchangeFormat> format;
    if (const ExchangeResult made = makeRuntimeFormat(format, m_spec.format); made != ExchangeResult::Done) {
        alertIfShown(static_cast<int32_t>(made));
        return;
    }
    format->setSpec(ExchangeFormat::Direction::Write, &m_spec);
    // The dialog shows the errors of the export itself and offers itself again after them.
    (void)runExportWithSaveDialog(*format);
}

bool ExportWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        runExport();
        return true;
    }
    if (action.isClickOn(kFormats)) {
        if (ListField* formats = list(kFormats); formats && formats->currentLine() > 0)
            m_spec.format = formats->getLineDatum(formats->currentLine());
        return true;
    }
    if (action.isClickOn(kColumns)) {
        if (ListField* columns = list(kColumns)) moveToColumn(static_cast<int16_t>(columns->currentLine()));
        return true;
    }
    if (action.isClickOn(kAskSearch)) {
        checkBoxClicked(kAskSearch);
        m_spec.askSearch = isChecked(kAskSearch);
        return true;
    }
    if (action.isClickOn(kSortColumn)) {
        checkBoxClicked(kSortColumn);
        storeColumn();
        return true;
    }
    if (action.control == kColumnItem &&
        (action.is(WindowAction::Kind::Edited) || action.is(WindowAction::Kind::LeftForwards))) {
        storeColumn();
        return false;
    }
    if (action.control == kFileClass && action.is(WindowAction::Kind::LeftForwards)) return !takeFileClassName();
    return false;
}

int16_t openExportDialog(Library* library) {
    if (nextOpenDataFile(nullptr) == nullptr) {
        // Posted to the front: the data file is asked for first, and the window opens after it.
        mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(ExportWindow::kWindowId));
        mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(kOpenDataFileCommand));
        return kDone;
    }
    ExchangeSpec& spec = exchangeState().interactiveSpec();
    return BuiltInWindow::openWindow<ExportWindow>(kExportRow, library, spec) ? kDone : kNotDone;
}

}  // namespace pardo

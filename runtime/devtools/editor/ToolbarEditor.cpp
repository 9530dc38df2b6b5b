#include "runtime/devtools/editor/ToolbarEditor.h"

#include <fmt/format.h>

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/ToolbarPalette.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/notation/PathText.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/toolbars/IconFile.h"

namespace pardo {
namespace {

constexpr TextId kToolbarTitle{15701};
constexpr TextId kSeparatorName{16150};
constexpr TextId kComboName{16151};

const PlaceholderRow kToolbarPlaceholders[] = {
    {ToolbarEditorWindow::kPalette, ControlFieldKind::List},
    {ToolbarEditorWindow::kItems, ControlFieldKind::List},
};

const BuiltInWindowRow kToolbarRow{.windowId = ToolbarEditorWindow::kWindowId,
                                   .templateId = ToolbarEditorWindow::kWindowId,
                                   .opener = OpenerRule::Fresh,
                                   .placeholders = kToolbarPlaceholders};

}  // namespace

ToolbarEditorWindow::ToolbarEditorWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number)
    : BuiltInWindow(row, library), m_number(number) {}

std::unique_ptr<ScreenObject> ToolbarEditorWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                        const ScreenRect& rect) {
    const ControlFieldRequest request = placeholderRequest(placeholder, rect, PlaceholderFrame::Border);
    if (placeholder.control == kPalette) return std::make_unique<ToolbarPalette>(request);
    return std::make_unique<ListField>(request);
}

void ToolbarEditorWindow::build() {
    const std::string className(library()->className(m_number).view());
    m_description = readToolbarDescription(*library(), m_number).value_or(ToolbarDescription{.title = className});
    addDesignBand();
    if (NativeWindow* native = nativeWindow())
        native->setTitle(paths::fillMarks(resourceText(kToolbarTitle), {className}));
    showItems(items().count() > 0 ? 1 : 0);
}

void ToolbarEditorWindow::addDesignBand() {
    auto band = ToolbarBand::forDesign(m_description.title, ClassRef{library(), m_number}, m_description.controls);
    const ScreenRect client = rect();
    band->setRectQuiet({client.left, client.bottom - band->bandSize(), client.right, client.bottom});
    m_band = band.get();
    (void)insertChild(std::move(band));
    designToolbar().setSelectionListener([this](int selected) { showItems(selected); });
    if (auto* palette = dynamic_cast<ToolbarPalette*>(findChild(kPalette, false)))
        palette->setDropTarget([this]() { return m_band->placeContainer() ? &designToolbar() : nullptr; });
}

void ToolbarEditorWindow::itemsChanged(int current) {
    designToolbar().rebuild();
    designToolbar().selectItem(current);
}

ListField* ToolbarEditorWindow::itemList() const {
    return dynamic_cast<ListField*>(findChild(kItems, false));
}

std::string ToolbarEditorWindow::itemText(const ToolbarItem& item) {
    if (item.isSeparator()) return std::string(resourceText(kSeparatorName));
    std::string text(item.isComboBox() ? resourceText(kComboName) : std::string_view());
    if (item.isButton()) {
        const std::optional<icon_file::Icon> icon = icon_file::readIcon(item.icon, icon_file::kSmallest);
        text = icon ? icon->name : std::to_string(item.icon);
    }
    if (!item.name.view().empty()) text = fmt::format("{}  {}", text, item.name.view());
    return text;
}

void ToolbarEditorWindow::showItems(int current) {
    ListField* list = itemList();
    if (!list) return;
    list->setUpdateMode(false);
    list->clear();
    for (const ToolbarItem& item : items().items()) (void)list->insertLine(0, itemText(item));
    if (current >= 1 && current <= list->lineCount()) list->setCurrentLine(current);
    list->setUpdateMode(true);
    m_band->invalidate(true, false);
}

bool ToolbarEditorWindow::insertFromPalette(int32_t line) {
    const auto* palette = dynamic_cast<const ToolbarPalette*>(findChild(kPalette, false));
    const std::optional<ToolbarItem> item = palette ? palette->itemOfLine(line) : std::nullopt;
    if (!item) return false;
    const ListField* list = itemList();
    const int chosen = list && list->currentLine() >= 1 ? list->currentLine() : items().count();
    items().insertItem(chosen + 1, *item);
    itemsChanged(chosen + 1);
    return true;
}

int16_t ToolbarEditorWindow::store() {
    m_description.controls = items().items();
    return static_cast<int16_t>(writeToolbarDescription(*library(), m_number, m_description));
}

bool ToolbarEditorWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    using Kind = WindowAction::Kind;
    const ListField* list = itemList();
    const int chosen = list ? list->currentLine() : 0;
    if (action.is(Kind::DoubleClick) && action.control == kPalette) {
        const ListField* palette = dynamic_cast<const ListField*>(findChild(kPalette, false));
        if (!palette || !insertFromPalette(palette->currentLine())) beep();
        return true;
    }
    if (action.is(Kind::Click) && action.control == kRemove) {
        if (chosen < 1) return beep(), true;
        items().deleteItem(chosen);
        itemsChanged(std::min(chosen, items().count()));
        return true;
    }
    if (action.is(Kind::Click) && action.control == kUndo) {
        items().swapWithSaved();
        itemsChanged(std::min(std::max(chosen, 1), items().count()));
        return true;
    }
    if (action.is(Kind::Accept)) {
        if (const int16_t error = store(); error != 0) alertMessage(error);
        closeWindow();
        return true;
    }
    if (action.is(Kind::Cancel)) {
        closeWindow();
        return true;
    }
    return false;
}

int16_t openMethodTablePopup(Library& library, ClassNumber number) {
    return BuiltInWindow::openWindow<ToolbarEditorWindow>(kToolbarRow, &library, number) ? 0 : 1;
}

}  // namespace pardo

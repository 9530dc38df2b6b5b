/*
 * Lets the user pick a file class or a report from a list and fills the shared interactive
 * description of the exchange from it. A flag fixed at construction decides the title, the classes
 * listed and how the choice becomes columns. The choice is written to the description first, then
 * the owner is told to show it, and only then does the chooser close. The owner is kept as a
 * window id and looked up when needed, so a choice still takes effect when no such window is
 * found.
 */
#include "runtime/exchange/dialogs/ClassChooser.h"

#include "runtime/exchange/dialogs/ColumnsWindow.h"
#include "runtime/exchange/dialogs/ExchangeColumns.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"

namespace pardo {
namespace {

constexpr TextId kFileClassesTitle{17001};
constexpr TextId kReportsTitle{17002};

const BuiltInWindowRow kChooserRow{.windowId = ClassChooserWindow::kWindowId,
                                   .templateId = ClassChooserWindow::kWindowId,
                                   .opener = OpenerRule::OnePerProcess};

LibraryClassKind listedKind(bool reports) {
    return reports ? LibraryClassKind::Report : LibraryClassKind::File;
}

}  // namespace

ClassChooserWindow::ClassChooserWindow(const BuiltInWindowRow& row, Library* library, int32_t ownerId, bool reports)
    : BuiltInWindow(row, library), m_ownerId(ownerId), m_reports(reports) {}

void ClassChooserWindow::build() {
    if (NativeWindow* native = nativeWindow())
        native->setTitle(resourceText(m_reports ? kReportsTitle : kFileClassesTitle));
    auto* list = dynamic_cast<ListField*>(&control(kClasses));
    if (!list || !library()) return;
    int32_t line = 0;
    const LibraryClassKind kind = listedKind(m_reports);
    // Each search goes on from the number of the class just found, beginning with 0. Lines count
    // from 1 without gaps, and the class number goes along as the line's datum.
    for (auto found = library()->findClassOfKind(0, kind, {}); found;
         found = library()->findClassOfKind(found->number, kind, {}))
        (void)list->insertLine(++line, found->name.view(), static_cast<int32_t>(found->number));
    if (line > 0) list->setCurrentLine(1);
}

bool ClassChooserWindow::choose() {
    const auto* list = dynamic_cast<ListField*>(&control(kClasses));
    const int32_t line = list ? list->currentLine() : 0;
    if (line < 1 || !library()) return false;
    // The lookup by the line's text is not limited to one kind, so the kind is tested before the
    // description is touched.
    const auto found = library()->findClass(list->lineText(line), {});
    if (!found || found->kind != listedKind(m_reports)) return false;
    ExchangeSpec& spec = exchangeState().interactiveSpec();
    if (m_reports)
        exchange_columns::takeReport(spec, *library(), found->number);
    else
        exchange_columns::takeFileClass(spec, *library(), found->number);
    if (auto* owner = find<ColumnsWindow>(m_ownerId)) owner->notify(kColumnsChosen, 0, 0);
    return true;
}

bool ClassChooserWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (!action.accepts()) return false;
    // A failed choice, such as no line selected, leaves the window open for another try.
    if (choose())
        closeWindow();
    else
        beep();
    return true;
}

int16_t openClassChooser(int32_t ownerId, Library* library, bool reports) {
    // Owner and kind are fixed when a chooser is built, so one already shown cannot serve a new
    // request and is closed first.
    if (auto* shown = BuiltInWindow::find<ClassChooserWindow>(ClassChooserWindow::kWindowId)) shown->closeWindow();
    return BuiltInWindow::openWindow<ClassChooserWindow>(kChooserRow, library, ownerId, reports) ? kWindowOpened
                                                                                                 : kWindowNotOpened;
}

}  // namespace pardo

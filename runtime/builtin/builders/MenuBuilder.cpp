/*
 * Lets the user pick window and report classes from two lists, previews the menu they would make
 * and writes it as a menu class when the window is accepted. build fills the lists, and
 * rebuildPreview makes the preview from their selected lines, again after each click. accepted
 * reads the title and the name and calls writeMenuClass, which collects the selection anew.
 * Preview and class share the line prefixes and the gap between windows and reports, so the two
 * have to change together.
 */
#include "runtime/builtin/builders/MenuBuilder.h"

#include "runtime/builtin/builders/DefaultMethods.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

const BuiltInWindowRow kMenuBuilderRow{.windowId = MenuBuilderWindow::kWindowId, .templateId = 3950};

constexpr TextId kDefaultTitle{935};
constexpr TextId kDefaultName{995};
constexpr TextId kOtherName{936};
constexpr TextId kWindowLinePrefix{982};
constexpr TextId kReportLinePrefix{992};
// This and the next begin runs of texts that writeDefaultMethod reads up to the first empty one,
// so an empty text has to stand between 960 and 969.
constexpr TextId kWindowLineMethod{960};
constexpr TextId kReportLineMethod{969};
/// The preview's lines are given to the pop-up menu as one text.
constexpr char kLineSeparator = '+';

std::string lineText(TextId prefix, const std::string& className) {
    return std::string(resourceText(prefix)) + className;
}

}  // namespace

MenuBuilderWindow::MenuBuilderWindow(const BuiltInWindowRow& row, Library* library)
    : ClassBuilderWindow(row, library, false), m_title(resourceText(kDefaultTitle)) {
    // Only the first name is looked up, and without a library it counts as free. The other name is
    // offered unchecked; writeMenuClass deals with a class that has it.
    const bool taken =
        library && library->findClass(resourceText(kDefaultName), {.includeOrdinary = true, .includeAll = true});
    m_className = resourceText(taken ? kOtherName : kDefaultName);
}

ListField* MenuBuilderWindow::list(int32_t id) const {
    return dynamic_cast<ListField*>(&control(id));
}

void MenuBuilderWindow::build() {
    fillList(kWindows, LibraryClassKind::Window);
    fillList(kReports, LibraryClassKind::Report);
    setControlText(kTitle, m_title);
    setControlText(kClassName, m_className);
    rebuildPreview();
}

void MenuBuilderWindow::fillList(int32_t id, LibraryClassKind kind) {
    ListField* lines = list(id);
    if (!lines || !library()) return;
    lines->setSeveralSelectable(true);
    lines->setUpdateMode(false);
    lines->clear();
    int32_t line = 0;
    // Each search goes on from the number of the class just found, and that number becomes the
    // line's datum.
    for (auto found = library()->findClassOfKind(0, kind, {}); found;
         found = library()->findClassOfKind(found->number, kind, {}))
        (void)lines->insertLine(++line, found->name.view(), static_cast<int32_t>(found->number));
    if (line > 0) lines->setCurrentLine(1, false);
    lines->setUpdateMode(true);
    lines->refresh();
}

MenuBuilderWindow::Chosen MenuBuilderWindow::chosenClasses() const {
    Chosen chosen;
    const auto collect = [&](int32_t id, std::vector<std::string>& names) {
        const ListField* lines = list(id);
        for (int32_t line = 1; lines && line <= lines->lineCount(); ++line)
            if (lines->isLineSelected(line)) names.push_back(lines->lineText(line));
    };
    collect(kWindows, chosen.windows);
    collect(kReports, chosen.reports);
    return chosen;
}

// Windows A and B with report R give four lines: A, B, an empty one and R, each name behind its
// prefix. With windows alone or reports alone there is no empty line.
void MenuBuilderWindow::rebuildPreview() {
    const Chosen chosen = chosenClasses();
    m_preview.clear();
    for (const std::string& name : chosen.windows) m_preview.push_back(lineText(kWindowLinePrefix, name));
    if (!chosen.windows.empty() && !chosen.reports.empty()) m_preview.emplace_back();
    for (const std::string& name : chosen.reports) m_preview.push_back(lineText(kReportLinePrefix, name));

    ScreenObject& place = control(kPreview);
    FieldDefinition definition;
    definition.itemKind = item_kind::kPopupMenu;
    definition.identifier = kPreview;
    definition.rect = place.rect();
    for (size_t i = 0; i < m_preview.size(); ++i) {
        if (i > 0) definition.text += kLineSeparator;
        definition.text += m_preview[i];
    }
    // The field is built anew and takes the old one's place, so place must not be used after
    // replaceChild. It gets the same number, by which the next control(kPreview) finds it.
    auto preview = std::make_unique<PopupMenuField>(std::move(definition));
    preview->setNumber(kPreview);
    preview->setDisabled(m_preview.empty());
    (void)replaceChild(std::move(preview), place);
}

bool MenuBuilderWindow::handleAction(const WindowAction& action, Event& event, EventSlot& slot) {
    if (action.is(WindowAction::Kind::Click) || action.is(WindowAction::Kind::LeftForwards)) {
        m_title = controlText(kTitle);
        rebuildPreview();
        return false;
    }
    return ClassBuilderWindow::handleAction(action, event, slot);
}

void MenuBuilderWindow::accepted() {
    // Read again here, since a title typed after the last click has not reached m_title yet; the
    // name's field is read nowhere else.
    m_title = controlText(kTitle);
    m_className = controlText(kClassName);
    (void)writeMenuClass();
}

int32_t MenuBuilderWindow::writeMenuClass() {
    const Chosen chosen = chosenClasses();
    // Nothing chosen counts as success: no class is made, and an existing one of that name stays.
    if ((chosen.windows.empty() && chosen.reports.empty()) || !library()) return 0;
    Library& target = *library();
    if (const auto existing = target.findClass(m_className, {.includeOrdinary = true, .includeAll = true})) {
        if (existing->kind != LibraryClassKind::Menu) {
            alertMessage(ClassGenerator::kNameInUse);
            return ClassGenerator::kNameInUse;
        }
        // Reached only for a menu class. Its menu is removed before the class is deleted, and both
        // come before createClass, which needs the name.
        ClassRef old{&target, existing->number};
        (void)doClassOperation(old, class_operation::kRemoveMenu);
        (void)doClassOperation(old, class_operation::kDelete);
    }
    ClassNumber made = 0;
    int32_t error = classGenerator().createClass(target, LibraryClassKind::Menu, m_className, made);
    if (error == 0) error = writeMethods(made, chosen);
    if (error == 0) {
        classMade(made, false);
        ClassRef ref{&target, made};
        error = doClassOperation(ref, class_operation::kDefault);
    }
    // kShown marks an error that has had its alert already, so it is only given back.
    if (error != 0 && error != class_operation_error::kShown) alertMessage(error);
    return error;
}

int32_t MenuBuilderWindow::writeMethods(ClassNumber made, const Chosen& chosen) {
    const ClassRef owner{library(), made};
    MethodList methods(*library(), made);
    int32_t error = writeDefaultMethod(methods, owner, 0, std::nullopt, m_title);
    // Method 0 gets just the title. With windows A and B and report R the lines become methods 1,
    // 2 and 4: number 3 is left out where the preview has its empty line.
    int method = 1;
    const auto writeLines = [&](const std::vector<std::string>& names, TextId prefix, TextId lines) {
        for (const std::string& name : names) {
            if (error != 0) return;
            m_workText = name;
            error = writeDefaultMethod(methods, owner, method++, lines, lineText(prefix, name), name);
        }
    };
    writeLines(chosen.windows, kWindowLinePrefix, kWindowLineMethod);
    if (!chosen.windows.empty()) ++method;
    writeLines(chosen.reports, kReportLinePrefix, kReportLineMethod);
    if (error == 0) error = static_cast<int32_t>(library()->saveChangedClasses());
    return error;
}

int16_t openMenuBuilder(Library* library) {
    constexpr int16_t kDone = 0, kNotDone = 1;
    if (!library) return kNotDone;
    return BuiltInWindow::openWindow<MenuBuilderWindow>(kMenuBuilderRow, library) ? kDone : kNotDone;
}

}  // namespace pardo

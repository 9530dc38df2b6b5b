#include "runtime/library/windows/ClassBrowser.h"

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/windows/LibraryWindowsCommon.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

using Kind = LibraryClassKind;
using library_windows::kEveryClass;
using library_windows::showError;

const BuiltInWindowRow kBrowserRow{.windowId = ClassBrowser::kWindowId,
                                   .templateId = ClassBrowser::kWindowId,
                                   .opener = OpenerRule::OnePerProcess,
                                   .owner = OwnerRule::None};
const BuiltInWindowRow kDialogRow{.windowId = ClassNameDialog::kWindowId,
                                  .templateId = ClassNameDialog::kWindowId,
                                  .opener = OpenerRule::OnePerProcess};

/// The kinds in the order of the palette's lines, each with the title that the browser takes for it.
struct KindLine {
    Kind kind;
    TextId title;
};
constexpr KindLine kKindLines[] = {{Kind::Menu, TextId{15020}},
                                   {Kind::Window, TextId{15021}},
                                   {Kind::Report, TextId{15022}},
                                   {Kind::File, TextId{15800}},
                                   {Kind::RowTable, TextId{15801}}};
/// The status line of each kind: its own text, then the one that all share.
struct StatusTexts {
    Kind kind;
    int32_t own;
};
constexpr StatusTexts kStatusTexts[] = {
    {Kind::Menu, 15060}, {Kind::Window, 15061}, {Kind::Report, 15062}, {Kind::RowTable, 15063}, {Kind::File, 0}};
constexpr TextId kSharedStatus{15069};
constexpr const char* kStatusGap = "   ";

constexpr TextId kConfirmClassDelete{1542};
constexpr TextId kHiddenDuplicate{1558};
constexpr TextId kKindNameBase{1510};
constexpr TextId kCreateClassTitle{1544};
constexpr TextId kRenameClassTitle{1543};
constexpr TextId kDuplicateClassTitle{1553};
constexpr TextId kCopyDescription{1557};
constexpr int32_t kSameNameAlert = 1554;
constexpr int32_t kNameTakenAlert = 1547;
constexpr int32_t kLockedAlert = 1028;
/// A line is two marks, then the name, a tab and the description.
constexpr std::string_view kUnmarked = "  ";

TextId kindName(Kind kind) {
    return kKindNameBase + static_cast<int>(kind);
}

const KindLine* kindLine(Kind kind) {
    for (const KindLine& line : kKindLines)
        if (line.kind == kind) return &line;
    return nullptr;
}

ListField* listOf(const BuiltInWindow& window, int32_t id) {
    return dynamic_cast<ListField*>(window.findChild(id));
}

bool isHidden(Library& library, ClassNumber number) {
    return (library.classFlags(number) & class_flag::kHidden) != 0;
}

}  // namespace

// The browser.

ClassBrowser::ClassBrowser(const BuiltInWindowRow& row, Library* library) : BuiltInWindow(row, library) {}

ClassBrowser* ClassBrowser::openClassBrowser(Library* library) {
    if (ClassBrowser* browser = shown()) {
        if (NativeWindow* native = browser->nativeWindow()) native->bringToFront(true);
        return browser;
    }
    return library ? openWindow<ClassBrowser>(kBrowserRow, library) : nullptr;
}

ClassBrowser* ClassBrowser::shown() {
    return find<ClassBrowser>(kWindowId);
}

void ClassBrowser::build() {
    setKindFilter(m_kind);
}

void ClassBrowser::setKindFilter(Kind kind) {
    m_kind = kind;
    if (NativeWindow* native = nativeWindow())
        if (const KindLine* line = kindLine(kind)) native->setTitle(resourceText(line->title));
    std::string status;
    for (const StatusTexts& texts : kStatusTexts)
        if (texts.kind == kind && texts.own != 0) status = std::string(resourceText(TextId{texts.own})) + kStatusGap;
    setControlText(kStatus, status + std::string(resourceText(kSharedStatus)));
    refill();
}

void ClassBrowser::refill(ClassNumber chosen) {
    ListField* list = listOf(*this, kList);
    if (!list) return;
    Library& shownLibrary = *library();
    list->setUpdateMode(false);
    list->clear();
    for (auto listed = shownLibrary.findClassOfKind(0, m_kind, {}); listed;
         listed = shownLibrary.findClassOfKind(listed->number, m_kind, {})) {
        const std::string line = std::string(kUnmarked) + std::string(listed->name.view()) + '\t' +
                                 std::string(shownLibrary.classDescription(listed->number).view());
        (void)list->insertLine(0, line, static_cast<int32_t>(listed->number));
    }
    const int32_t line = chosen != 0 ? list->findLineByDatum(static_cast<int32_t>(chosen)) : 0;
    if (list->lineCount() > 0) list->setCurrentLine(line != 0 ? line : 1);
    list->setUpdateMode(true);
}

ClassNumber ClassBrowser::currentClass() const {
    const ListField* list = listOf(*this, kList);
    const int32_t line = list ? list->currentLine() : 0;
    return line != 0 ? static_cast<ClassNumber>(list->getLineDatum(line)) : 0;
}

bool ClassBrowser::chooseClass(ClassNumber number) {
    ListField* list = listOf(*this, kList);
    const int32_t line = list ? list->findLineByDatum(static_cast<int32_t>(number)) : 0;
    if (line == 0) return false;
    list->setCurrentLine(line);
    return true;
}

bool ClassBrowser::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::DoubleClick) && action.control == kList) {
        runButton(kDesign);
        return true;
    }
    if (action.is(WindowAction::Kind::Click) && action.control >= kCreate && action.control <= kDesign) {
        runButton(action.control);
        return true;
    }
    return false;
}

void ClassBrowser::runButton(int32_t button) {
    ClassRef ref{library(), button == kCreate ? 0 : currentClass()};
    if (button != kCreate && ref.number == 0) return beep();
    const std::string name(library()->className(ref.number).view());
    switch (button) {
        case kCreate:
            (void)ClassNameDialog::ask(class_operation::kCreateBase + static_cast<int>(m_kind), ref, this);
            return;
        case kRename: (void)ClassNameDialog::ask(class_operation::kRename, ref, this); return;
        case kDuplicate:
            if (isHidden(*library(), ref.number)) return alertMessage(0, fillText(kHiddenDuplicate, name).view());
            (void)ClassNameDialog::ask(class_operation::kDuplicate, ref, this);
            return;
        case kDelete: {
            if (!askYesNo(0, fillText(kConfirmClassDelete, name).view())) return;
            const int16_t error = doClassOperation(ref, class_operation::kDelete);
            refill();
            return showError(error);
        }
        case kDesign: {
            const int16_t error = doClassOperation(ref, class_operation::kDesignAlone);
            return showError(error);
        }
        default: return;
    }
}

// The name dialog.

ClassNameDialog::ClassNameDialog(const BuiltInWindowRow& row, Library* library, int code, ClassNumber number,
                                 ClassBrowser* browser)
    : BuiltInWindow(row, library), m_code(code), m_number(number), m_browser(browser) {}

ClassNameDialog* ClassNameDialog::ask(int code, const ClassRef& ref, ClassBrowser* browser) {
    if (ClassNameDialog* previous = shown()) previous->closeWindow();
    return openWindow<ClassNameDialog>(kDialogRow, ref.library, code, ref.number, browser);
}

ClassNameDialog* ClassNameDialog::shown() {
    return find<ClassNameDialog>(kWindowId);
}

bool ClassNameDialog::isCreate() const {
    return m_code >= class_operation::kFirstCreate && m_code <= class_operation::kLastCreate;
}

void ClassNameDialog::build() {
    const std::string name(m_number != 0 ? library()->className(m_number).view() : std::string_view());
    std::string title;
    std::string description;
    if (isCreate()) {
        const auto kind = static_cast<Kind>(m_code - class_operation::kCreateBase);
        title = std::string(fillText(kCreateClassTitle, resourceText(kindName(kind))).view());
    } else if (m_code == class_operation::kDuplicate) {
        title = std::string(fillText(kDuplicateClassTitle, name).view());
        description = std::string(fillText(kCopyDescription, name).view());
    } else {
        title = std::string(fillText(kRenameClassTitle, name).view());
        description = std::string(library()->classDescription(m_number).view());
    }
    if (NativeWindow* native = nativeWindow()) native->setTitle(title);
    showControl(kWithReferences,
                m_code == class_operation::kRename || m_code == class_operation::kRenameWithReferences);
    if (auto* field = dynamic_cast<TextField*>(&control(kName)))
        field->setMaxLength(library_windows::kLongestClassName);
    if (auto* field = dynamic_cast<TextField*>(&control(kDescription))) field->setMaxLength(kLongestDescription);
    setControlText(kName, name);
    setControlText(kDescription, description);
}

bool ClassNameDialog::accept() {
    const std::string name = controlText(kName);
    if (name.empty()) {
        beep();
        return false;
    }
    if (!library()->beginUpdate()) {
        alertMessage(kLockedAlert);
        return false;
    }
    library()->endUpdate();
    ClassRef ref{library(), m_number};
    if (!isCreate() && !library()->classExists(m_number)) {
        if (m_browser) m_browser->refill();
        beep();
        return true;
    }
    if (m_code == class_operation::kDuplicate && name == library()->className(m_number).view()) {
        alertMessage(kSameNameAlert);
        return false;
    }
    const auto other = library()->findClass(name, kEveryClass);
    if (other && (isCreate() || m_code == class_operation::kDuplicate || other->number != m_number)) {
        if (m_browser) m_browser->refill(m_number);
        alertMessage(kNameTakenAlert);
        return false;
    }
    const int operation = m_code == class_operation::kRename && isChecked(kWithReferences)
                              ? class_operation::kRenameWithReferences
                              : m_code;
    if (const int16_t error = doClassOperation(ref, operation, name); error != 0) {
        showError(error);
        return false;
    }
    (void)doClassOperation(ref, class_operation::kDescribe, controlText(kDescription));
    if (m_browser) m_browser->refill(ref.number);
    if (isCreate()) showError(doClassOperation(ref, class_operation::kDesignAlone));
    return true;
}

bool ClassNameDialog::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.isClickOn(WindowAction::kCancelButton)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(kWithReferences)) {
        checkBoxClicked(kWithReferences);
        return true;
    }
    if (!action.is(WindowAction::Kind::Accept) && !action.isClickOn(WindowAction::kDefaultButton)) return false;
    if (accept()) closeWindow();
    return true;
}

}  // namespace pardo

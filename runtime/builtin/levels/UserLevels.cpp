#include "runtime/builtin/levels/UserLevels.h"

#include <array>

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/shell/app/AppLibraries.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;

/// A password is kept in upper case, cut to this length.
constexpr size_t kPasswordLength = 15;
constexpr int kMasterLevel = 0;

namespace text {
constexpr TextId kLogOnTitle{25109};
constexpr TextId kLevelsTitle{25110};
constexpr TextId kPasswordLabel{301};
constexpr TextId kAtMasterLevel{302};
constexpr TextId kAtLevel{303};
constexpr TextId kLevelsPasswordLabel{304};
constexpr TextId kMasterLevelLine{305};
constexpr TextId kLevelLine{306};
}  // namespace text

constexpr int32_t kLogOnPasswordLabel = 910;
constexpr int32_t kLevelsPasswordLabel = 901;
constexpr int32_t kClassesLabel = 990;

/// The permission boxes of window 31 and the bits of the permission word that they show.
struct PermissionBox {
    int32_t box;
    int bit;
};
constexpr std::array<PermissionBox, 7> kPermissionBoxes{{{2, 0}, {3, 7}, {4, 6}, {5, 1}, {6, 5}, {7, 2}, {8, 3}}};

constexpr PlaceholderRow kLevelsPlaceholders[] = {{UserLevelsWindow::kClasses, ControlFieldKind::List}};
const BuiltInWindowRow kLevelsRow{.windowId = UserLevelsWindow::kWindowId,
                                  .templateId = 31,
                                  .opener = OpenerRule::OnePerLibrary,
                                  .placeholders = kLevelsPlaceholders};

/// The file classes of a level: a press turns the selection of its line on or off and leaves the others as they
/// are, since a level may use any number of classes.
class ClassAccessList final : public ListField {
public:
    using ListField::ListField;

    void mouseAction(int code, ScreenPoint /*point*/, int32_t /*column*/, int32_t row, KeyCode /*key*/,
                     bool /*secondButton*/, EventSlot& /*reply*/) override {
        const int32_t line = row + 1;
        if ((code != kPressed && code != kPressedWithShift) || line < 1 || line > lineCount()) return;
        selectLine(line, !isLineSelected(line));
        setCurrentLine(line, false);
    }
};
const BuiltInWindowRow kLogOnRow{
    .windowId = LogOnWindow::kWindowId, .templateId = 30, .opener = OpenerRule::OnePerLibrary};

std::string password(std::string_view typed) {
    std::string upper(typed.substr(0, kPasswordLength));
    for (char& character : upper) character = upperChar(character);
    return upper;
}

/// The entry shows one sign a character and holds at most a password's length.
void makePasswordEntry(ScreenObject& field) {
    auto* entry = dynamic_cast<TextField*>(&field);
    if (!entry) return;
    entry->setMasked(true);
    entry->setMaxLength(kPasswordLength);
}

/// The first level whose password the text is.
int levelOfPassword(Library& library, std::string_view typed) {
    const std::string wanted = password(typed);
    for (int level = kMasterLevel; level < UserLevelsWindow::kLevelCount; ++level)
        if (password(library.headerName(level).view()) == wanted) return level;
    return LogOnWindow::kNoLevel;
}

/// The level in force of a library that the application has open.
class OpenLibraryLevel final : public LevelInForce {
public:
    explicit OpenLibraryLevel(OpenLibrary& library) : m_library(library) {}
    std::string libraryName() const override { return m_library.name(); }
    int level() const override { return m_library.passwordLevel(); }
    void setLevel(int level) override { m_library.setPasswordLevel(level); }

private:
    OpenLibrary& m_library;
};

OpenLibrary* openLibraryOf(const Library* library) {
    Application* app = application();
    return app && library ? app->findByFile(library) : nullptr;
}

}  // namespace

UserLevelsWindow::UserLevelsWindow(const BuiltInWindowRow& row, Library* library, std::string libraryName)
    : BuiltInWindow(row, library), m_libraryName(std::move(libraryName)) {}

void UserLevelsWindow::build() {
    nativeWindow()->setTitle(fillText(text::kLevelsTitle, m_libraryName).view());
    setControlText(kLevelsPasswordLabel, resourceText(text::kLevelsPasswordLabel));
    makePasswordEntry(control(kPassword));
    if (auto* levels = dynamic_cast<ListField*>(&control(kLevels))) {
        (void)levels->insertLine(0, resourceText(text::kMasterLevelLine));
        for (int level = 1; level < kLevelCount; ++level)
            (void)levels->insertLine(0, fillText(text::kLevelLine, std::to_string(level)).view());
        levels->setCurrentLine(1);
    }
    if (auto* classes = dynamic_cast<ListField*>(&control(kClasses))) {
        for (auto listed = library()->findClassOfKind(0, LibraryClassKind::File, {}); listed;
             listed = library()->findClassOfKind(listed->number, LibraryClassKind::File, {}))
            (void)classes->insertLine(0, listed->name.view(), static_cast<int32_t>(listed->number));
    }
    showLevel(kMasterLevel);
}

std::unique_ptr<ScreenObject> UserLevelsWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                     const ScreenRect& rect) {
    return std::make_unique<ClassAccessList>(placeholderRequest(placeholder, rect, PlaceholderFrame::BorderAndScroll));
}

int UserLevelsWindow::chosenLevel() const {
    auto* levels = dynamic_cast<ListField*>(&control(kLevels));
    const int line = levels ? levels->currentLine() : 0;
    return line >= 1 && line <= kLevelCount ? line - 1 : m_shownLevel;
}

void UserLevelsWindow::showLevel(int level) {
    m_shownLevel = level;
    setControlText(kPassword, library()->headerName(level).view());
    const bool withRights = level != kMasterLevel;
    for (const PermissionBox& permission : kPermissionBoxes) showControl(permission.box, withRights);
    showControl(kClasses, withRights);
    showControl(kClassesLabel, withRights);
    if (!withRights) return;
    const uint16_t word = library()->headerNumber(level);
    for (const PermissionBox& permission : kPermissionBoxes)
        setChecked(permission.box, (word & (1u << permission.bit)) == 0);
    auto* classes = dynamic_cast<ListField*>(&control(kClasses));
    if (!classes) return;
    for (int32_t line = 1; line <= classes->lineCount(); ++line) {
        ClassDefinitions definitions(*library(), static_cast<ClassNumber>(classes->getLineDatum(line)));
        classes->selectLine(line, (definitions.slotMask() & (1u << level)) != 0);
    }
}

void UserLevelsWindow::storeLevel(int level) {
    (void)library()->setHeaderName(level, password(controlText(kPassword)));
    if (level == kMasterLevel) return;
    // Bits that no box shows are kept as they are.
    uint16_t word = library()->headerNumber(level);
    for (const PermissionBox& permission : kPermissionBoxes) {
        const auto bit = static_cast<uint16_t>(1u << permission.bit);
        word = isChecked(permission.box) ? static_cast<uint16_t>(word & ~bit) : static_cast<uint16_t>(word | bit);
    }
    (void)library()->setHeaderNumber(level, word);
    storeClassAccess(level);
}

void UserLevelsWindow::storeClassAccess(int level) {
    auto* classes = dynamic_cast<ListField*>(&control(kClasses));
    if (!classes) return;
    const auto bit = static_cast<uint16_t>(1u << level);
    bool changed = false;
    for (int32_t line = 1; line <= classes->lineCount(); ++line) {
        ClassDefinitions definitions(*library(), static_cast<ClassNumber>(classes->getLineDatum(line)));
        const uint16_t access = definitions.slotMask();
        if (((access & bit) != 0) == classes->isLineSelected(line)) continue;
        definitions.setSlotMask(static_cast<uint16_t>(access ^ bit));
        definitions.save(true);
        changed = true;
    }
    if (changed) (void)library()->saveChangedClasses();
}

bool UserLevelsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.accepts()) {
        // Accepting and cancelling alike keep what is shown, as closing does.
        closeWindow();
        return true;
    }
    if (action.isClickOn(kLevels)) {
        if (const int chosen = chosenLevel(); chosen != m_shownLevel) {
            storeLevel(m_shownLevel);
            showLevel(chosen);
        }
        return true;
    }
    if (action.isClickOn(kShowAsStored)) {
        showLevel(chosenLevel());
        return true;
    }
    for (const PermissionBox& permission : kPermissionBoxes) {
        if (!action.isClickOn(permission.box)) continue;
        checkBoxClicked(permission.box);
        return true;
    }
    return false;
}

void UserLevelsWindow::activationChanged(bool active) {
    if (!active) closeWindow();
}

void UserLevelsWindow::windowClosing() {
    storeLevel(m_shownLevel);
    BuiltInWindow::windowClosing();
}

LogOnWindow::LogOnWindow(const BuiltInWindowRow& row, Library* library, std::unique_ptr<LevelInForce> inForce)
    : BuiltInWindow(row, library), m_inForce(std::move(inForce)), m_levelFound(m_inForce->level()) {}

void LogOnWindow::build() {
    nativeWindow()->setTitle(fillText(text::kLogOnTitle, m_inForce->libraryName()).view());
    setControlText(kLogOnPasswordLabel, resourceText(text::kPasswordLabel));
    makePasswordEntry(control(kPassword));
    showLevelFound();
}

void LogOnWindow::showLevelFound() {
    if (m_levelFound == kMasterLevel)
        setControlText(kLevelLabel, resourceText(text::kAtMasterLevel));
    else if (m_levelFound == kNoLevel)
        setControlText(kLevelLabel, {});
    else
        setControlText(kLevelLabel, fillText(text::kAtLevel, std::to_string(m_levelFound)).view());
    showControl(kUserLevels, m_levelFound == kMasterLevel);
}

bool LogOnWindow::checkTypedText(bool accepting) {
    const std::string typed = controlText(kPassword);
    // At the master level an empty text keeps it, so that the user levels can be opened without the password.
    const bool keepsMaster = !accepting && control(kUserLevels).isShown() && typed.empty();
    m_levelFound = keepsMaster ? kMasterLevel : levelOfPassword(*library(), typed);
    showLevelFound();
    if (m_levelFound != kNoLevel) return true;
    beep();
    ScreenObject& entry = control(kPassword);
    setCurrentField(&entry);
    if (auto* field = dynamic_cast<TextField*>(&entry)) field->setSelection(0, typed.size());
    return false;
}

bool LogOnWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.accepts()) {
        if (checkTypedText(true)) closeWindow();
        return true;
    }
    // A text that is no level's keeps the focus in its box; otherwise the user goes where the key or press leads.
    if (action.editedOrLeft() && action.control == kPassword) return !checkTypedText(false);
    if (action.isClickOn(kUserLevels)) {
        if (!checkTypedText(false)) return true;
        Library& shown = *library();
        const std::string name = m_inForce->libraryName();
        closeWindow();
        (void)openUserLevels(shown, name);
        return true;
    }
    return false;
}

void LogOnWindow::windowClosing() {
    if (m_levelFound != kNoLevel) m_inForce->setLevel(m_levelFound);
    BuiltInWindow::windowClosing();
}

int16_t openUserLevels(Library& library, std::string libraryName) {
    return BuiltInWindow::openWindow<UserLevelsWindow>(kLevelsRow, &library, std::move(libraryName)) ? kDone : kNotDone;
}

int16_t openUserLevels(Library& library) {
    const OpenLibrary* open = openLibraryOf(&library);
    return openUserLevels(library, open ? open->name() : std::string());
}

int16_t openLogOn(Library* library) {
    if (!library) library = currentLibrary();
    OpenLibrary* open = openLibraryOf(library);
    if (!open) return kNotDone;
    return openLogOn(*library, std::make_unique<OpenLibraryLevel>(*open));
}

int16_t openLogOn(Library& library, std::unique_ptr<LevelInForce> inForce) {
    return BuiltInWindow::openWindow<LogOnWindow>(kLogOnRow, &library, std::move(inForce)) ? kDone : kNotDone;
}

}  // namespace pardo

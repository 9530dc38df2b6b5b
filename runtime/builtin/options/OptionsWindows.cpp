/*
 * Fills two option windows from the library's preferences and the process-wide runtime options,
 * and writes the choices back once they are accepted. In the library's window, build records the
 * opening state of the boxes, and Accept sends the changed ones through applyBox in a fixed order,
 * because a name check reads preferences that an earlier box may have switched. Three boxes go to
 * the name checks, which can ask, refuse or rename. The help window leaves its work to
 * windowClosing, where m_accepted decides whether the boxes count. The open functions answer 0 for
 * an opened window and 1 otherwise.
 */
#include "runtime/builtin/options/OptionsWindows.h"

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/app/AppLibraries.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/objects/AutomationHook.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/windows/ReportOutput.h"

namespace pardo {
namespace {

constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;

enum Box : int32_t {
    kCatalogOnTyping = 101,
    kPreference7 = 102,
    kOemText = 103,
    kPreference3 = 104,
    kRuntimeOption105 = 105,
    kUniqueFieldNames = 106,
    // The reverse of preference 4: checked means that names may be in mixed case, so the
    // preference is off.
    kMixedCaseNames = 107,
    kPreference5 = 108,
    kClassNamesDifferInCase = 109,
    kRuntimeOption110 = 110,
    kZoomFields = 111,
    kZoomFonts = 112,
    kEventReporter = 113,
    // Shown to nobody and absent from kApplyOrder, so it has no effect on the options.
    kAlwaysOn = 114,
};

/// The order in which OK applies the boxes: a preference before those whose checks depend on it.
constexpr int32_t kApplyOrder[] = {kCatalogOnTyping,  kPreference7,      kOemText,          kPreference3,
                                   kRuntimeOption105, kPreference5,      kUniqueFieldNames, kClassNamesDifferInCase,
                                   kMixedCaseNames,   kRuntimeOption110, kZoomFonts,        kZoomFields,
                                   kEventReporter};

/// The label of the automation switch: the two texts joined.
constexpr TextId kAutomationLabel{24950};
constexpr TextId kAutomationLabelEnd{24951};

namespace preference {
constexpr int kThree = 3;
constexpr int kFive = 5;
constexpr int kSeven = 7;
constexpr int kZoomFields = 19;
constexpr int kStoredWidth = 20;
constexpr int kStoredHeight = 21;
constexpr int kZoomFonts = 22;
}  // namespace preference

/// Windows hear that the text files' character set changed.
constexpr int32_t kOemChanged = 26;

const BuiltInWindowRow kHelpOptionsRow{
    .windowId = HelpOptionsWindow::kWindowId, .templateId = 29000, .opener = OpenerRule::OnePerLibrary};

const BuiltInWindowRow kOptionsRow{
    .windowId = LibraryOptionsWindow::kWindowId, .templateId = 4000, .opener = OpenerRule::OnePerLibrary};

}  // namespace

// Finds the open library by the address of its file object, not by a name. The answer is null
// without an application or when the library is not among its open ones, so callers must test it.
LibraryPreferences* preferencesOf(Library& library) {
    Application* app = application();
    if (!app) return nullptr;
    for (const auto& open : app->libraries())
        if (&open->file() == &library) return &open->preferences();
    return nullptr;
}

// One instance for the whole process, made at the first call. Its options apply to all libraries
// alike, unlike the preferences beside them in the window.
RuntimeOptions& runtimeOptions() {
    static RuntimeOptions options;
    return options;
}

LibraryOptionsWindow::LibraryOptionsWindow(const BuiltInWindowRow& row, Library* library,
                                           LibraryPreferences& preferences)
    : BuiltInWindow(row, library), m_preferences(preferences) {}

void LibraryOptionsWindow::build() {
    const RuntimeOptions& options = runtimeOptions();
    // Sets the box and records the same state as its opening value, in the slot counted from
    // kFirstBox. A box filled without this helper would have no matching record.
    auto show = [&](int32_t box, bool on) {
        setChecked(box, on);
        m_initial[static_cast<size_t>(box - kFirstBox)] = on;
    };
    show(kCatalogOnTyping, options.catalogOnTyping);
    show(kPreference7, m_preferences.flag(preference::kSeven));
    show(kOemText, reportOutput().oemOption());
    show(kPreference3, m_preferences.flag(preference::kThree));
    show(kRuntimeOption105, options.optionOf105);
    show(kUniqueFieldNames, m_preferences.flag(name_preference::kUniqueFieldNames));
    show(kMixedCaseNames, !m_preferences.flag(name_preference::kUpperCaseNames));
    show(kPreference5, m_preferences.flag(preference::kFive));
    show(kClassNamesDifferInCase, m_preferences.flag(name_preference::kClassNamesDifferInCase));
    show(kRuntimeOption110, options.optionOf110);
    show(kZoomFields, m_preferences.flag(preference::kZoomFields));
    show(kZoomFonts, m_preferences.flag(preference::kZoomFonts));
    // The automation switch shows only where its interface opens.
    AutomationHook* automation = AutomationHook::instance();
    // The null test comes first and protects the calls behind it. An empty answer from tryOpening
    // counts as success; otherwise the box is hidden and unchecked.
    const bool automationOffered = automation && automation->tryOpening().empty();
    show(kEventReporter, automationOffered && automation->automationSwitch());
    showControl(kEventReporter, automationOffered);
    if (automationOffered)
        setControlText(kEventReporter,
                       std::string(resourceText(kAutomationLabel)) + std::string(resourceText(kAutomationLabelEnd)));
    show(kAlwaysOn, true);
    showControl(kAlwaysOn, false);
    // Comes last because it reads boxes set above. It may clear the box of preference 5 after its
    // opening state was recorded.
    updateControls();
}

void LibraryOptionsWindow::updateControls() {
    enableControl(kZoomFonts, isChecked(kZoomFields));
    // Preference 5 goes with mixed-case names: without them its box is cleared as well as
    // disabled. Allowing mixed case again enables the box but does not bring the check mark back.
    // The fonts box above is only disabled and keeps its mark.
    if (!isChecked(kMixedCaseNames)) setChecked(kPreference5, false);
    enableControl(kPreference5, isChecked(kMixedCaseNames));
}

bool LibraryOptionsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        // Applied before closing, since apply reads the state of the boxes from the window.
        apply();
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Click) && action.control >= kFirstBox && action.control <= kLastBox) {
        checkBoxClicked(action.control);
        return true;
    }
    return false;
}

void LibraryOptionsWindow::apply() {
    // Follows kApplyOrder and not the box numbers. Unique field names come before mixed case,
    // because the upper-case job reads preference 2 to choose between clashes across the library
    // and within one file class.
    for (const int32_t box : kApplyOrder)
        if (changed(box)) applyBox(box);
}

// Call this only for a changed box. The three name checks do not receive the new state: they
// toggle what is stored, so a call for an unchanged box would switch its preference the wrong way.
void LibraryOptionsWindow::applyBox(int32_t box) {
    RuntimeOptions& options = runtimeOptions();
    const bool on = isChecked(box);
    Library& target = *library();
    // Not silent, so the checks may ask the user and show alerts while the window is still open.
    LibraryNameChecks checks(target, m_preferences, false);
    switch (box) {
        case kCatalogOnTyping: options.catalogOnTyping = on; break;
        case kPreference7: m_preferences.set(preference::kSeven, on); break;
        case kOemText:
            reportOutput().setOemOption(on);
            // Sent after the option is set, so a window that reads it on hearing the message finds
            // the new value.
            broadcastToWindows(kOemChanged, 0, 0);
            break;
        case kPreference3: m_preferences.set(preference::kThree, on); break;
        case kRuntimeOption105: options.optionOf105 = on; break;
        case kPreference5: m_preferences.set(preference::kFive, on); break;
        // The result is dropped here and in the next two cases: a refused switch leaves the
        // preference as it was, and the check itself has told the user why.
        case kUniqueFieldNames: (void)checks.switchUniqueFieldNames(); break;
        case kClassNamesDifferInCase: (void)checks.checkClassNameCase(); break;
        // Clearing this box while preference 4 is off starts the check for clashes and the
        // renaming; checking it again later only asks for confirmation.
        case kMixedCaseNames: (void)checks.switchUpperCaseNames(); break;
        case kRuntimeOption110: options.optionOf110 = on; break;
        case kZoomFonts: m_preferences.set(preference::kZoomFonts, on); break;
        case kEventReporter:
            // A refusal of the interface leaves the switch off.
            if (AutomationHook* automation = AutomationHook::instance()) (void)automation->setSwitch(on);
            break;
        case kZoomFields: {
            m_preferences.set(preference::kZoomFields, on);
            // Switching off leaves the stored screen size alone. Switching on replaces it with the
            // size of the present screen, as preferences 20 and 21.
            if (!on) break;
            const Desktop::Metrics screen = Service<Desktop>::get().metrics();
            m_preferences.set(preference::kStoredWidth, screen.screenWidth);
            m_preferences.set(preference::kStoredHeight, screen.screenHeight);
            break;
        }
        default: break;
    }
}

HelpOptionsWindow::HelpOptionsWindow(const BuiltInWindowRow& row, Library* library) : BuiltInWindow(row, library) {}

void HelpOptionsWindow::build() {
    setChecked(kHelpShown, HelpManager::instance().isHelpLineShown());
    setChecked(kSecondOption, runtimeOptions().secondHelpOption);
}

bool HelpOptionsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.is(WindowAction::Kind::Accept)) {
        // Set before closing, because windowClosing goes by it.
        m_accepted = action.is(WindowAction::Kind::Accept);
        closeWindow();
        return true;
    }
    if (action.isClickOn(kHelpShown) || action.isClickOn(kSecondOption)) {
        checkBoxClicked(action.control);
        return true;
    }
    return false;
}

void HelpOptionsWindow::activationChanged(bool active) {
    // Losing the activation closes the window without touching m_accepted, so this path does not
    // itself accept the choices.
    if (!active) closeWindow();
}

void HelpOptionsWindow::windowClosing() {
    if (m_accepted) {
        // The boxes are read before the base class does its part of the closing.
        runtimeOptions().secondHelpOption = isChecked(kSecondOption);
        HelpManager::instance().updateHelpLine(isChecked(kHelpShown));
    }
    BuiltInWindow::windowClosing();
}

int16_t openHelpOptionsWindow(Library* library) {
    // The current library stands in for a missing one; a null that remains is handed on to
    // openWindow.
    if (!library) library = currentLibrary();
    return BuiltInWindow::openWindow<HelpOptionsWindow>(kHelpOptionsRow, library) ? kDone : kNotDone;
}

int16_t openLibraryOptionsWindow(Library& library, LibraryPreferences& preferences) {
    return BuiltInWindow::openWindow<LibraryOptionsWindow>(kOptionsRow, &library, preferences) ? kDone : kNotDone;
}

int16_t openLibraryOptionsWindow(Library* library) {
    // Falls back to the current library. If there is none, or it is not open in the application,
    // there are no preferences to edit and the answer is 1.
    if (!library) library = currentLibrary();
    LibraryPreferences* preferences = library ? preferencesOf(*library) : nullptr;
    return preferences ? openLibraryOptionsWindow(*library, *preferences) : kNotDone;
}

}  // namespace pardo

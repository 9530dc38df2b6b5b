// The method editor's menu: installed while the editor is the current window, its items' states following the
// editor's, and its choices sent to the editor itself.
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/events/ObjectCallEvent.h"

namespace pardo {
namespace {

constexpr int32_t kMenuNumber = 200;
/// The editor's menu comes before the menus of the library's classes.
constexpr int32_t kInstallKey = 299;
constexpr int32_t kWindowClassMenu = 4200;
constexpr int32_t kWindowClassItems = 4250;
constexpr int32_t kOtherClassMenu = 2820;
constexpr int32_t kOtherClassItems = 2821;
constexpr TextId kShowAsText{4300};
constexpr TextId kShowAsList{4301};
constexpr int32_t kFirstRuledItem = 2200;
constexpr int kRuledItems = 20;

}  // namespace

void MethodEditorWindow::installMenus(bool on) {
    if (!on) {
        m_menu.install(0);
        m_menu.release();
        return;
    }
    const bool windowClass = m_edited->library().classKind(m_edited->classNumber()) == LibraryClassKind::Window;
    const int32_t title = windowClass ? kWindowClassMenu : kOtherClassMenu;
    m_menu.create(kMenuNumber, resourceText(TextId{title}));
    m_menu.clearItems();
    m_menu.buildFromTexts(windowClass ? kWindowClassItems : kOtherClassItems, false);
    for (int32_t command = 0; m_menu.nextCommand(command);)
        m_menu.setItemEvent(command, std::make_unique<ObjectCallEvent>(*this, command));
    m_menu.install(kInstallKey);
    updateMenus();
}

void MethodEditorWindow::updateMenus() {
    if (m_menu.empty()) return;
    for (int n = 1; n <= kRuledItems; ++n)
        if (const std::optional<bool> enabled = itemEnabled(n)) m_menu.enableItem(kFirstRuledItem + n, *enabled);
    using namespace editor_command;
    m_menu.checkItem(kParameterArea, !m_parameterAreaHidden);
    m_menu.setItemText(kTextMode, resourceText(m_textMode ? kShowAsList : kShowAsText));
    m_menu.checkItem(kShowMethodList, m_showMethodList);
    m_menu.checkItem(kDebugMode, m_debugMode);
    m_menu.enableItem(kInsertHelpCommand, m_textMode && commandHelpOpen());
    m_menu.enableItem(kZoom, parameterShown(editor_control::kCalculation) && !m_parameterAreaHidden);
    if (m_edited->library().classKind(m_edited->classNumber()) == LibraryClassKind::Window) {
        // The design view's modes, of which the method editor is the one shown.
        constexpr int32_t kLayoutMode = 2404, kPropertiesMode = 2405;
        m_menu.checkItem(kLayoutMode, false);
        m_menu.checkItem(kPropertiesMode, false);
        m_menu.checkItem(editor_command::kMethodsShown, true);
    }
}

}  // namespace pardo

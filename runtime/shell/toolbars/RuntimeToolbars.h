#pragma once

#include <vector>

#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/DockedArea.h"
#include "runtime/shell/toolbars/ToolbarHost.h"
#include "runtime/shell/toolbars/ToolbarManager.h"

namespace pardo {

class NativeDrawing;

/// Puts the parameters of a toolbar event (a click on control `control`) at the head of the method queue, ahead
/// of the method that the control runs.
void postToolbarEvent(int control);

/// The toolbars' answers in the running program: the main window's client area and look, command events on the
/// main queue and methods through the method engine.
class RuntimeToolbarHost final : public ToolbarHost {
public:
    explicit RuntimeToolbarHost(ToolbarManager& manager) : m_manager(manager) {}
    ~RuntimeToolbarHost() override;
    RuntimeToolbarHost(const RuntimeToolbarHost&) = delete;
    RuntimeToolbarHost& operator=(const RuntimeToolbarHost&) = delete;

    ScreenRect workArea() const override;
    bool newLook() const override;
    int toolbarStyle() const override { return m_style; }
    bool setToolbarStyle(int style) override {
        m_style = style;
        return true;
    }
    bool isFrontWindowVisible() const override;
    int captionHeight() const override;
    /// Measured in the toolbars' font on the window that the tooltip timer runs on; estimated while none shows.
    int toolbarTextWidth(std::string_view text) const override;
    int tooltipFontHeight() const override;
    /// Every window of the two window lists moves, minimised and maximised ones too.
    void moveWindows(int dx, int dy) override;
    /// The command dispatcher's menu state of the command.
    bool isCommandAvailable(int command) override;
    void postCommand(int command) override;
    void postMethod(const ClassRef& owner, int32_t method, int control) override;
    /// Shows every visible dock, floating frame and the tooltip in a window of its own, as it now lies, and has the
    /// tooltip timer run on the first of them while a toolbar with tooltips exists. A toolbar window that showed
    /// before keeps its window and its object, which makes its toolbars' objects again; the windows of those that
    /// have gone or are hidden close.
    void toolbarsChanged() override;
    NativeWindow* hoverWindow() const override;
    NativeWindow* windowOf(const ToolbarWindow& window) const override;

private:
    /// The drawing of a shown toolbar window, through which texts are measured; null while none shows.
    NativeDrawing* measuringDrawing() const;

    struct Shown {
        const ToolbarWindow* container = nullptr;
        WindowId window = 0;
    };
    void closeWindows();
    /// The toolbar windows that show, in the order their windows stack, the lowest first.
    std::vector<const ToolbarWindow*> showingContainers() const;
    void showWindow(const ToolbarWindow& window, WindowId shownBefore);

    ToolbarManager& m_manager;
    std::vector<Shown> m_windows;
    int m_style = 0;
};

/// The room that the manager's visible docks leave to windows, and which windows are the manager's.
class ManagerDockedArea final : public DockedArea {
public:
    explicit ManagerDockedArea(const ToolbarManager& manager) : m_manager(manager) {}
    ScreenRect freeClientArea(const ScreenRect& mainClient) const override {
        return m_manager.excludeDocks(mainClient);
    }
    bool isToolbarWindow(const NativeWindow* window) const override {
        return m_manager.isShownDockWindow(window) || m_manager.isFloatingWindow(window);
    }

private:
    const ToolbarManager& m_manager;
};

/// The one toolbar manager of the program, from start-up to shutdown, with its host installed.
class RuntimeToolbars {
public:
    RuntimeToolbars() = default;
    RuntimeToolbars(const RuntimeToolbars&) = delete;
    RuntimeToolbars& operator=(const RuntimeToolbars&) = delete;

private:
    ToolbarManager m_manager;
    Service<ToolbarManager>::Scope m_managerScope{m_manager};
    RuntimeToolbarHost m_host{m_manager};
    Service<ToolbarHost>::Scope m_hostScope{m_host};
    ManagerDockedArea m_area{m_manager};
    Service<DockedArea>::Scope m_areaScope{m_area};
};

/// The program's toolbar manager; one without docks shown while no program installed one.
inline ToolbarManager& toolbarManager() {
    return Service<ToolbarManager>::get();
}

}  // namespace pardo

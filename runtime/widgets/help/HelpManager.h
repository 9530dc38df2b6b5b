#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/system/KeyCode.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/widgets/help/HelpCode.h"

namespace pardo {

/// Where help texts are found by their keys: the help data file's class. Without one, keys show as they are.
class HelpTextSource {
public:
    virtual ~HelpTextSource() = default;
    virtual std::optional<std::string> find(std::string_view key) = 0;
};

/// What the help manager asks of the platform layer: the help files and their viewer, and the settings. The
/// defaults answer for a runtime without help files.
class HelpHost {
public:
    virtual ~HelpHost() = default;
    virtual bool helpFileExists(HelpFileChoice /*file*/) const { return false; }
    /// Shows the topic of the code in the file's viewer; false when it cannot.
    virtual bool showHelpContext(uint32_t /*context*/, HelpFileChoice /*file*/) { return false; }
    /// Hands the viewer a request of its own with its data text; false when it cannot.
    virtual bool callHelp(HelpFileChoice /*file*/, uint32_t /*command*/, std::string_view /*data*/) { return false; }
    /// The runtime is the active application and may show help.
    virtual bool isActive() const { return true; }
    /// Help is switched off for the application.
    virtual bool suppressesHelp() const { return false; }
    /// The numbers of keys are shown with their texts.
    virtual bool showsHelpKeys() const { return false; }
};

inline HelpHost& helpHost() {
    return Service<HelpHost>::get();
}

/// The help line's font, as a text gives it: a face, then ";" and a size in points (8 without one). Its pitch and
/// family are those of the display's font of that face, variable-pitch sans serif when the display has none.
struct HelpFont {
    std::string face;
    int points = kDefaultPoints;
    uint8_t pitchAndFamily = kVariableSwiss;

    static HelpFont fromText(std::string_view text);
    /// The face, ";" and the size.
    std::string text() const;

    static constexpr int kDefaultPoints = 8;
    static constexpr size_t kMaxFaceLength = 27;
};

/// Where the help manager shows its texts: the help line of the main window, and the tip near the mouse.
class HelpDisplay {
public:
    virtual ~HelpDisplay() = default;
    virtual void showLineText(std::string_view /*text*/) {}
    virtual void setLineShown(bool /*shown*/) {}
    /// The help line takes the manager's font, and its strip the font's height.
    virtual void lineFontChanged() {}
    virtual void showHelpTip(std::string_view /*text*/, ScreenPoint /*mouse*/) {}
    virtual void closeTip() {}
};

/// The runtime's one help manager: the context of what lies under the mouse becomes a key, the key a help text,
/// and the text shows on the help line or, after a click in help mode, in the tip; in help mode a click asks the
/// platform's help for the topic instead. For the runtime's one thread.
class HelpManager {
public:
    static HelpManager& instance();

    void setTextSource(HelpTextSource* source) { m_source = source; }
    void setDisplay(HelpDisplay* display) { m_display = display; }

    /// A field's value is the key of kind 5; a resource text number (in `a`) that of kind 6.
    void setContext(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags, ScreenPoint point, KeyCode key = {},
                    std::string_view fieldValue = {});
    void clearContext(ScreenPoint mouse = {});
    /// Shows a text on the help line as it stands.
    void setText(std::string_view text);
    const std::string& currentText() const { return m_current; }
    /// The help text of a context, as setContext would show it; empty when there is none.
    std::string helpTextOf(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags, std::string_view fieldValue) const;

    // The help line.
    void showHelpLine();
    void hideHelpLine();
    /// Shows or hides the help line as the application wants it, and lays the toolbar docks out again.
    void updateHelpLine(bool wanted);
    bool isHelpLineShown() const { return m_lineShown; }
    const HelpFont& lineFont() const { return m_font; }
    /// A text of the form "face;size" sets the help line's font; an empty one the font that resource text 29000
    /// names.
    void setHelpLineFont(std::string_view text);
    bool isAvailable() const;
    bool helpAvailable() const;
    bool secondFileExists() const { return helpHost().helpFileExists(HelpFileChoice::Design); }
    /// The help manager's own help file, which the application may name.
    void setHelpFileName(std::string_view name) { m_helpFileName = std::string(name.substr(0, kMaxFileName)); }
    const std::string& helpFileName() const { return m_helpFileName; }

    // Help mode.
    void startHelpMode(bool tip);
    bool isHelpMode() const { return m_helpMode; }
    /// A click happened in help mode: the next context asks for its topic, or shows in the tip.
    void noteHelpClick() { m_helpClick = true; }
    bool hadHelpClick() const { return m_helpClick; }
    void endHelpMode();

    /// The platform help shows the topic of a context.
    void showTopic(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags);
    /// The help commands 29051 to 29061 show their standard topics.
    void helpCommand(int32_t command);
    /// A help command of the menus: those of `helpCommand`, and 29062, which starts help mode.
    void runCommand(int32_t command);
    /// A request of the application to the platform help, on the file that the application named.
    bool callHelp(uint32_t command, std::string_view data);

    /// Forgets everything, as at start.
    void reset();

private:
    std::string keyTextOf(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags, std::string_view fieldValue) const;
    std::string lookUp(const std::string& key, uint8_t flags) const;
    void show(const std::string& text, ScreenPoint point, HelpKind kind);

    HelpTextSource* m_source = nullptr;
    HelpDisplay* m_display = nullptr;
    bool m_lineShown = false;
    bool m_helpMode = false;
    bool m_helpClick = false;
    bool m_tip = false;
    ScreenPoint m_lastPoint;
    HelpKind m_lastKind = HelpKind::None;
    HelpKind m_lastShownKind = HelpKind::None;
    std::string m_current;
    std::string m_previous;
    std::string m_helpFileName;
    HelpFont m_font = standardFont();
    static HelpFont standardFont();
    static constexpr size_t kMaxFileName = 255;
};

/// The help manager for the life of the runtime: it answers the shell's questions about help and finds its texts
/// in the help data file, when there is one.
class HelpManagerService final : public HelpService {
public:
    HelpManagerService();
    ~HelpManagerService() override;
    HelpManagerService(const HelpManagerService&) = delete;
    HelpManagerService& operator=(const HelpManagerService&) = delete;

    bool isHelpAvailable() override { return HelpManager::instance().isAvailable(); }
    void clearHelpContext() override { HelpManager::instance().clearContext(); }
    void endHelpMode() override { HelpManager::instance().endHelpMode(); }

private:
    Service<HelpService>::Scope m_scope;
    std::unique_ptr<HelpTextSource> m_texts;
};

}  // namespace pardo

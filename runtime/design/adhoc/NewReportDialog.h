#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/design/adhoc/Templates.h"

namespace pardo {

class ClassEditorFrame;

/// Window 7191: the templates of the template library, one of which a new document is made from, or which replaces
/// the layout of the frame's document, and the data source of a new document: the data files or an SQL session.
/// With a frame the first line keeps the current layout and only makes the report again. OK (or a double click on a
/// template) applies the chosen template; a failure beeps and keeps the dialog open. The dialog owns the template
/// library.
class NewReportDialog final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 7191;
    static constexpr int32_t kTemplate = 2250;
    enum Control : int32_t {
        kTemplates = 1,
        kTemplateText = 2,
        kDataFiles = 4,
        kSql = 5,
        kSessionLabel = 6,
        kSessions = 7,
        kSourceLabel = 254,
        kOk = 256,
        kCancel = 257,
    };
    /// The datum of the line that keeps the frame's layout.
    static constexpr int32_t kKeepLayout = -1;

    NewReportDialog(const BuiltInWindowRow& row, Library* library, std::unique_ptr<TemplateLibrary> templates,
                    ClassEditorFrame* frame);
    ~NewReportDialog() override;

    int32_t currentLine() const { return m_currentLine; }
    /// The frame whose document the dialog changes; null for a new document.
    const ClassEditorFrame* frame() const;
    /// Makes the line current and shows its template's text.
    void selectLine(int32_t line);
    /// OK: applies the current line. True when the dialog may close.
    bool accept();

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    void fillTemplates();
    /// Shows or hides the sessions, the named one (else the one chosen before, else the first) selected.
    void showSessions(bool shown, std::string_view session = {});
    std::string chosenSession() const;
    /// A new untitled document made from the template, in a frame of its own.
    int16_t newDocument(ClassNumber templateClass);
    int16_t keepLayout();

    std::unique_ptr<TemplateLibrary> m_templates;
    Handle<ScreenObject> m_frame;
    int32_t m_currentLine = 0;
    bool m_sqlMode = false;
};

/// Opens the dialog for a new document (no frame) or for the frame's document. 0, kNoTemplateLibrary when the
/// template library cannot be opened.
int16_t newReportFromTemplate(ClassEditorFrame* frame);

/// Command 356: a new document from the template named in the text, in data-file mode or, after a "/", bound to an
/// SQL session; the document opens in a frame. Sets the flag on success. 0 or the error.
int16_t runCreateReportCommand(std::string_view text);

/// The number that the next untitled document takes: one more than the highest of the open frames'.
int16_t nextUntitledNumber();

/// Registers command 356 with the command table.
void registerAdhocCommands();

}  // namespace pardo

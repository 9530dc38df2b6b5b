#pragma once

#include <cstdint>

#include "runtime/builtin/searchlines/SearchLineEditor.h"
#include "runtime/design/adhoc/LineEditorPart.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

/// Window 600's query as the add-fields and variables panes see it: the row operations are those of the line editor
/// that fills the window. It is a hidden child of the window, made when a pane first opens, and goes with it.
class SearchClassQuery final : public LineEditorPart {
public:
    static constexpr int32_t kPartNumber = 7101;

    explicit SearchClassQuery(SearchLineEditor& editor);

    SearchLineEditor& lineEditor() override { return m_editor; }

    /// The window's query, made on first use.
    static SearchClassQuery& of(WindowObject& window, SearchLineEditor& editor);

private:
    SearchLineEditor& m_editor;
};

/// Opens pane 7201 in a mode (0 add, 1 row) or pane 7210 over a query whose file classes and variables the document
/// holds; false for another pane.
bool openQueryPane(LineEditorPart& query, Library& document, int32_t pane, int32_t mode, bool sqlText);

/// The panes of design mode as the stand-alone search class window opens them: the row-limit pane for the number of
/// its settings, the add-fields pane over the file classes of the class's library and the variables pane. The
/// program keeps one; it installs itself.
class SearchClassPanes final : public SearchLinePanes {
public:
    bool openSettingsNumber(Library& library, ClassNumber number) override;
    bool openLinePane(WindowObject& window, SearchLineEditor& editor, int32_t pane, int32_t mode) override;
    void closeLinePanes(WindowObject& window) override;

private:
    Service<SearchLinePanes>::Scope m_installed{*this};
};

}  // namespace pardo

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/builtin/classwindow/ClassWindow.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo {

class SearchLinesList;
class SearchTermWindow;

/// The kinds of search term that the term editor shows, within the kinds of the row table's lines: comparisons of
/// a field with a calculation, tests of a field alone, a calculation alone and the two connectors.
namespace search_term {
inline constexpr int32_t kFirstComparison = row_line::kEqual;
inline constexpr int32_t kLastComparison = row_line::kGreaterOrEqual;
inline constexpr int32_t kFirstNamed = row_line::kEqual;
inline constexpr int32_t kLastNamed = row_line::kCalculationFalse;
/// An empty term that the user selects shows as this comparison.
inline constexpr int32_t kShownForEmpty = row_line::kLessOrEqual;

inline bool hasName(int32_t kind) {
    return kind >= kFirstNamed && kind <= kLastNamed;
}
inline bool hasCalculation(int32_t kind) {
    return kind == row_line::kText || (kind >= kFirstComparison && kind <= kLastComparison);
}
}  // namespace search_term

/// Window 600 for a search class of terms: the (at most 50) terms of its row table, one line each with its
/// number, field, kind and calculation. While it is in front, window 601 shows the current term with a control for
/// each property, and menu 600 saves, reverts, inserts, deletes, clears and prints. Every change is preceded by a
/// snapshot of the class data, which undo puts back. One editor per class; it holds the class as its owner while
/// open, so that a term still being typed goes into the class whenever the library writes it.
class SearchTermEditor final : public ClassWindow, public ClassOwner {
public:
    static constexpr int32_t kWindowId = 600;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kMaxLines = 50;

    /// The editor's own commands of menu 600.
    enum Command : int32_t {
        kSave = 2,
        kRevert = 3,
        kInsertLine = 5,
        kDeleteLine = 6,
        kClearLines = 7,
        kNextLine = 11
    };

    SearchTermEditor(const BuiltInWindowRow& row, Library* library, ClassNumber number, int line);
    ~SearchTermEditor() override;

    static SearchTermEditor* findFor(const Library& library, ClassNumber number) {
        return ClassWindow::findFor<SearchTermEditor>(library, number);
    }

    RowTableSource& table() { return *m_table; }
    SearchLinesList& list() const;
    /// 0 for none, else 1 to 50.
    int32_t currentLine() const { return m_currentLine; }
    /// The term window while it serves this editor.
    SearchTermWindow* lineWindow() const;
    bool hasSnapshot() const { return !m_snapshot.empty(); }

    void setCurrentLine(int32_t line);
    void selectLineIfValid(int32_t line);
    /// Builds the texts of lines first to last and makes `select` current.
    void redisplayLines(int32_t first, int32_t last, int32_t select);
    std::string formatLine(int32_t line);
    void layoutColumns(bool heading, bool redisplay);
    void redisplayAll() { redisplayLines(1, kMaxLines, m_currentLine); }
    void refreshCurrentLine();
    bool lastLineFree() const;
    void clearLine(bool refresh);
    void copyLine();
    void pasteLine();
    void takeUndoSnapshot();
    void undo();
    /// Writes the rows back; with `current` the class also becomes the application's current search class.
    void save(bool current) override;
    void menuCommand(int32_t command) { runMenuCommand(command); }

    void notify(int32_t code, int32_t a, int32_t b) override;
    void windowClosing() override;
    /// Wide enough for the line, field and kind columns, high enough for the heading and a few lines.
    void minimumSize(int& width, int& height) const override;

    // ClassOwner
    void storePendingChanges(Library& library, ClassNumber number) override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

    bool editCommand(int32_t code) override;
    void runOwnCommand(int32_t command) override;

private:
    void saveCurrentLine();
    void holdClass(bool held);
    /// The focus goes to the term window's first field, or its last with `backwards`.
    void focusTermWindow(bool backwards);

    int32_t m_firstLine;
    std::unique_ptr<RowTableSource> m_table;
    int32_t m_currentLine = 0;
    /// Where the columns begin, in characters: line number, field, kind, calculation.
    std::vector<int> m_columns;
    MemHandle m_snapshot;
    bool m_holdsClass = false;
};

/// Window 601: the current term of the search term editor in front, a control for each of its properties. One
/// serves whichever editor is active.
class SearchTermWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 601;
    enum Control : int32_t {
        kCompare = 10,
        kCalculationTerm = 11,
        kAnd = 12,
        kOr = 13,
        kRestore = 16,
        kFirstComparison = 20,
        kLastKind = 27,
        kName = 30,
        kCalculation = 31,
        kNameLabel = 930,
        kCalculationLabel = 931,
    };
    /// What applyControl() answers when the line changed.
    static constexpr int kLineChanged = 2;

    SearchTermWindow(const BuiltInWindowRow& row, Library* library, SearchTermEditor* editor);

    SearchTermEditor* editor() const { return m_editor; }
    void bindTo(SearchTermEditor* editor) { m_editor = editor; }

    /// Shows the editor's current line; with `keep` it is also kept for the restore button.
    void showLine(bool keep);
    void showControl(const RowRecord& record, int32_t control);
    /// Takes what the control shows into the line; 2 when the line changed, 0 when not, -1 when refused.
    int applyControl(int32_t control, bool alert);
    /// A comparison without a field or a calculation is an empty term again.
    void tidyLine();

    /// Notification 25: the library's names changed case, so names are typed in upper case or as they come.
    void notify(int32_t code, int32_t a, int32_t b) override;
    /// 344 horizontal dialog units wide; 80 vertical ones and a pixel high below the caption.
    void minimumSize(int& width, int& height) const override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    RowRecord currentRecord();
    void writeRecord(const RowRecord& record);
    /// The name field takes typed names in upper case while the library's names are.
    void followNameCase();

    SearchTermEditor* m_editor;
    std::optional<RowRecord> m_kept;
};

/// The opener of code 600: the line editor for a class whose table holds lines, else the term editor. 0, or 101
/// when a message was shown instead.
int openSearchClassEditor(Library& library, ClassNumber number, int line);
/// Window 601 for the editor, made or bound to it.
SearchTermWindow* openSearchTermWindow(SearchTermEditor& editor);

}  // namespace pardo

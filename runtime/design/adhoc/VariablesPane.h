#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class EditorPartWindow;

/// Window 7210: the variables of a report document's query class, each a name, a data type and a calculation
/// (runtime calculations, or SQL text for a document bound to an SQL session). The pane edits a copy of the class's
/// variables; what a line holds is checked and kept as the user leaves it, and the copy is written into the class
/// whenever the pane comes to the front or leaves it. A variable can be added to the query as a row.
class VariablesPane final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 7210;
    static constexpr int32_t kTemplate = 2240;
    enum Control : int32_t {
        kVariables = 1,
        kName = 22,
        kType = 23,
        kCalculation = 24,
        kAdd = 31,
        kAddAndClose = 32,
        kRevert = 33,
        kClose = 34,
        kFrame = 991,
    };
    /// A defined variable lost its name; another variable has the name.
    static constexpr int16_t kNameEmptied = 22053;
    static constexpr int16_t kNameTaken = 22054;

    VariablesPane(const BuiltInWindowRow& row, Library* library, ClassNumber queryClass, EditorPartWindow& queryPart,
                  bool sqlMode);

    int32_t currentLine() const { return m_currentLine; }
    const DefinitionList& variables() const { return m_variables; }
    /// Keeps what the current line holds, then makes line n current. 0, or the error of the line left.
    int16_t selectLine(int32_t line);
    /// The query part whose class's variables the pane edits; null once it has gone.
    EditorPartWindow* queryPart() const;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;
    /// The type chooser in place of control 23.
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    void fillList();
    int16_t storeLine();
    void showLine();
    void addToQuery();
    /// The copy goes into the class, which counts as changed; the query shows the variables again.
    void writeVariables();

    ClassNumber m_queryClass;
    ItemScope m_scope;
    Handle<ScreenObject> m_queryPart;
    bool m_sqlMode;
    DefinitionList m_variables;
    int32_t m_currentLine = 0;
};

/// Opens the pane on the query class of the library.
void openVariablesPane(Library& library, ClassNumber queryClass, EditorPartWindow& queryPart, bool sqlMode);

}  // namespace pardo

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/fieldkinds/TextField.h"

namespace pardo {

/// The entry field of the query's current row (control 2 of the query part): the text or calculation of the row.
/// An edit can keep a copy of the text it began with, which ending the edit with `restore` puts back, as the query
/// part's undo does. The arrow keys and Return belong to the owning window first, which moves between the rows.
class QueryTextField final : public TextField {
public:
    explicit QueryTextField(const ControlFieldRequest& request);

    /// Whether the user changed the text since the edit began.
    bool isModified() const { return m_changes != m_changesAtBegin; }
    /// Begins an edit; with `keepCopy` the text as it is now is kept for endEdit().
    void beginEdit(bool keepCopy);
    /// Ends the edit; with `restore` the kept copy, when there is one, replaces what the user typed.
    void endEdit(bool restore);
    using TextField::endEdit;
    bool holdsCopy() const { return m_savedText.has_value(); }
    /// Shows the whole text again from its start, the caret there, as after another row's text came in.
    void resetText();

    void processEvent(Event& event, EventSlot& slot) override;

protected:
    void userEdited() override;

private:
    std::optional<std::string> m_savedText;
    uint32_t m_changes = 0;
    uint32_t m_changesAtBegin = 0;
};

}  // namespace pardo

#pragma once

#include <cstdint>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"

namespace pardo {

class ListField;

/// Windows 660 to 664: one of a library's tables of 30 entries, its date formats (660) or its number, boolean, text
/// formats and entry masks (661 to 664), in a list beside an entry field for the current entry. Choosing another line
/// keeps the text typed for the current entry, when it is valid. Accepting or leaving the window writes the table
/// into the library; cancelling reads it back, dropping the edits.
class FormatEditorWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kDateFormats = 660;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kEntry = 2;

    /// `type` 0 for the date formats, else the format table's type 1 to 4.
    FormatEditorWindow(const BuiltInWindowRow& row, Library* library, int type);

    int type() const { return m_type; }
    int currentEntry() const { return m_current; }

    void windowClosing() override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;
    void updateControls() override;

private:
    std::string tableName() const;
    std::string entryText(int n) const;
    std::string lineOf(int n) const;
    void reload();
    void fill();
    void showEntry(int n);
    void storeEntry(int n);
    /// Whether the entry field's text is a valid entry; with `tell` an invalid one is told to the user, once.
    bool validateEntry(bool tell);
    ListField* list() const;

    int m_type;
    int m_current = 0;
    bool m_saveOnClose = true;
    std::string m_refusedText;
};

/// Application command 660: the date formats of `library` (null: the current library), after the user agrees.
/// The library's refusal to change the table is the result.
int16_t openDateFormatEditor(Library* library);
/// Application commands 661 to 664: format table `type` (1 to 4).
int16_t openFormatTableEditor(int type, Library* library);

}  // namespace pardo

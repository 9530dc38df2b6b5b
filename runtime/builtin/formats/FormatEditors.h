#pragma once

#include <cstdint>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/datafiles/DataFileError.h"

namespace pardo {

class ListField;

/// Windows 660 to 664: one of a library's tables of 30 entries in a list beside an entry field for the current
/// entry. Choosing another line keeps the text typed for the current entry, when it is valid. Accepting or leaving
/// the window writes the table into the library; cancelling reads it back, dropping the edits. The kinds of table
/// differ in how an entry is read, stored and checked, which `DateFormatEditorWindow` and `FormatTableEditorWindow`
/// supply.
class FormatEditorWindow : public BuiltInWindow {
public:
    static constexpr int32_t kDateFormats = 660;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kEntry = 2;
    static constexpr int32_t kEntryLabel = 902;
    static constexpr int kEntryCount = 30;

    int currentEntry() const { return m_currentEntry; }
    /// Set while the window is open; cancel clears it, and the edits are then dropped on closing.
    bool saveOnClose() const { return m_saveOnClose; }
    /// The outcome of the last check of an entry, by any editor.
    static bool lastEntryValid();

    void windowClosing() override;

protected:
    FormatEditorWindow(const BuiltInWindowRow& row, Library* library);

    /// Writes `text` into entry n of the table and into list line n.
    virtual void storeEntry(const std::string& text, int n);
    /// Puts entry n's text into the entry field and makes line n current.
    virtual void showEntry(int n);
    /// Checks the entry field's text; with `tell` a refused one is told to the user.
    virtual bool validateEntry(bool tell);
    /// The text of entry n as the entry field shows it.
    virtual std::string entryText(int n) const = 0;
    virtual void reloadTable() = 0;
    virtual DataFileError saveTable() = 0;
    virtual int maxEntryLength() const = 0;

    /// List line n: the number, then the entry's text in the column of the tab code.
    std::string lineOf(int n) const;
    ListField* list() const;

    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;
    void updateControls() override;

private:
    /// Checks the entry and keeps the outcome for every editor.
    bool checkEntry(bool tell);
    void fill();

    bool m_saveOnClose = true;
    int m_currentEntry = 0;
};

/// Window 660: the date formats, each shown and stored as the user writes it.
class DateFormatEditorWindow final : public FormatEditorWindow {
public:
    static constexpr int kMaxTextLength = 31;

    DateFormatEditorWindow(const BuiltInWindowRow& row, Library* library);

    void windowClosing() override;

protected:
    void storeEntry(const std::string& text, int n) override;
    std::string entryText(int n) const override;
    void reloadTable() override;
    DataFileError saveTable() override;
    int maxEntryLength() const override { return kMaxTextLength; }
};

/// Windows 661 to 664: the number, boolean and text formats and the entry masks; an entry that does not read as one
/// of its kind is refused with the reason.
class FormatTableEditorWindow final : public FormatEditorWindow {
public:
    FormatTableEditorWindow(const BuiltInWindowRow& row, Library* library, int type);

    /// 1 to 4: numbers, booleans, texts, masks.
    int tableType() const { return m_tableType; }
    int maxTextLength() const { return m_maxTextLength; }
    /// The list column of the entries' texts.
    int textColumn() const { return m_textColumn; }
    int entryCount() const { return m_entryCount; }

protected:
    void storeEntry(const std::string& text, int n) override;
    bool validateEntry(bool tell) override;
    std::string entryText(int n) const override;
    void reloadTable() override;
    DataFileError saveTable() override;
    int maxEntryLength() const override { return m_maxTextLength; }

private:
    std::string tableName() const;

    int m_tableType;
    int m_maxTextLength;
    int m_textColumn;
    int m_entryCount;
    /// The refused text that was told last, so that choosing lines does not tell it again.
    std::string m_refusedText;
};

/// Application command 660: the date formats of `library` (null: the current library), after the user agrees.
/// The library's refusal to change the table is the result.
int16_t openDateFormatEditor(Library* library);
/// Application commands 661 to 664: format table `type` (1 to 4).
int16_t openFormatTableEditor(int type, Library* library);

}  // namespace pardo

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class EditorPartWindow;
class ListField;
class TempLibraryFile;

/// Window 7201: the file classes that a query can read (list 1) and the fields of the chosen one (list 2), which become
/// rows of the query through the query part's row operations. The files that the query uses are marked. The query is
/// a report document's, whose file classes are those of the working copy and of the current library, or a search
/// class's in window 600, whose file classes are its library's. In the add form several fields are added at once; in
/// the row form the field clicked becomes the field of the query's current row, and buttons 35 and 36 step through the
/// field rows.
class AddFieldsPane final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 7201;
    static constexpr int32_t kTemplate = 2220;
    enum class Form : uint8_t { Add = 0, Row = 1 };
    enum Control : int32_t {
        kFiles = 1,
        kFields = 2,
        kAddFile = 20,
        kRemoveFile = 21,
        kSelectAll = 30,
        kAdd = 31,
        kAddAndClose = 32,
        kRevert = 33,
        kClose = 34,
        kNextRow = 35,
        kPreviousRow = 36,
    };

    AddFieldsPane(const BuiltInWindowRow& row, Library* library, bool newDocument, Form form,
                  EditorPartWindow& queryPart, Library& document);

    Form form() const { return m_form; }
    ListField& files() const;
    ListField& fields() const;
    /// The file class whose fields list 2 shows (its group code), 0 for none.
    int32_t currentFile() const { return m_currentFile; }
    /// Adds the fields selected in list 2 as rows of the query, the file first when the query does not use it. True
    /// when a row was inserted.
    bool addChosenFields();
    /// The query part whose rows the pane adds; null once it has gone.
    EditorPartWindow* queryPart() const;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    /// Whether the query uses the file of that datum: its line is marked.
    bool isUsed(int32_t datum) const;
    void fillFiles();
    void fillFields(int16_t selected);
    void updateButtons();
    /// The query starts to use the file; a class of the current library becomes one of the document first. The
    /// file's group code, 0 when it cannot be used.
    int32_t addFile(int32_t file);
    int32_t takeIntoDocument(int32_t file);
    /// SQL mode: the table of the datum becomes a file class of the document, or takes the one made of it before.
    int32_t takeTable(int32_t file);
    /// The list-1 line of the datum goes by the document's class from now on; its file class number.
    int32_t becomesDocumentClass(int32_t file, ClassNumber number);
    /// The class of a list-1 datum: the document's file class of that group, or the current library's class.
    ClassRef classOf(int32_t datum) const;
    /// The file name of list 1's line of the datum: the class's or, in SQL mode, the table's.
    std::string fileName(int32_t datum) const;
    /// SQL mode: lists the session's tables that the query does not use, each with the datum -(its place).
    void addTables(const std::vector<std::string>& used);
    /// SQL mode: list 2 shows the table's columns, none a definition yet.
    void fillColumns(std::string_view table);
    /// SQL mode: the table's columns that the document's class of it lacks become its definitions; list 2's lines of
    /// those columns take their definition numbers.
    void takeColumns(ClassNumber number, std::string_view table);
    void toggleFile();
    void showCurrentRow();
    void setRowField();
    void placeBesideQuery();

    bool m_newDocument;
    Form m_form;
    /// The document reads its records through an SQL session: list 1 offers its tables.
    bool m_sqlMode;
    /// The tables that list 1 offers, by place.
    std::vector<std::string> m_tables;
    Handle<ScreenObject> m_queryPart;
    Library& m_document;
    /// The document as a report document's working copy; null for a search class's library.
    TempLibraryFile* m_workingCopy;
    int32_t m_currentFile = 0;
};

/// Opens the pane on the document's query part.
void openAddFieldsPane(bool newDocument, AddFieldsPane::Form form, EditorPartWindow& queryPart, Library& document);

}  // namespace pardo

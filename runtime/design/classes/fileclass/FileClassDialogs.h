#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class FileClassEditor;
class ListField;

/// The base of the file-class editor's small dialogs: each edits one thing of the editor's class and applies it
/// when it closes accepted. Cancel clears the accept flag and closes; accept closes.
class FileClassDialog : public BuiltInWindow {
public:
    FileClassDialog(const BuiltInWindowRow& row, Library* library, ClassNumber number);

    ClassNumber classNumber() const { return m_class; }
    bool accepted() const { return m_accepted; }
    void windowClosing() override;

protected:
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    /// The dialog's own handling of an action that neither accepts nor cancels.
    virtual bool handleDialogAction(const WindowAction& /*action*/) { return false; }
    virtual void apply() = 0;
    virtual void cancelled() {}
    /// The open editor of the class, when there is one.
    FileClassEditor* editor() const;

private:
    ClassNumber m_class;
    bool m_accepted = true;
    bool m_closed = false;
};

/// Window 306: a mask of 31 bits as check boxes, of the editor's current field or of the whole class.
class MaskDialog final : public FileClassDialog {
public:
    static constexpr int32_t kWindowId = 306;
    static constexpr int32_t kAll = 100;
    static constexpr int32_t kNone = 101;
    static constexpr int kBoxes = 31;

    MaskDialog(const BuiltInWindowRow& row, Library* library, ClassNumber number, int field);

protected:
    void build() override;
    bool handleDialogAction(const WindowAction& action) override;
    void apply() override;

private:
    int m_field;
};

/// Window 301: the other file classes of the library, the linked ones marked; at most 12 may be.
class LinkedClassesDialog final : public FileClassDialog {
public:
    static constexpr int32_t kWindowId = 301;
    static constexpr int32_t kClasses = 1;
    static constexpr int kMostLinked = 12;

    using FileClassDialog::FileClassDialog;

    ListField* classList() const;
    bool isMarked(int32_t line) const;

protected:
    void build() override;
    bool handleDialogAction(const WindowAction& action) override;
    void apply() override;

private:
    void toggle(int32_t line);
};

/// Window 302: the file class's mode, one radio button a mode.
class FileClassModeDialog final : public FileClassDialog {
public:
    static constexpr int32_t kWindowId = 302;

    using FileClassDialog::FileClassDialog;

protected:
    void build() override;
    bool handleDialogAction(const WindowAction& action) override;
    void apply() override;
};

/// Window 303: the expected number of records, stored as soon as it is typed, with the estimate of the data file's
/// size; a cancel puts the number back.
class RecordCountDialog final : public FileClassDialog {
public:
    static constexpr int32_t kWindowId = 303;
    static constexpr int32_t kCount = 1;
    static constexpr int32_t kEstimate = 902;

    using FileClassDialog::FileClassDialog;

protected:
    void build() override;
    bool handleDialogAction(const WindowAction& action) override;
    void apply() override {}
    void cancelled() override;

private:
    void showEstimate();

    int32_t m_openingCount = 0;
};

/// The openers; `forField` gives the mask of the editor's current field, else the class's.
void openMaskDialog(FileClassEditor& editor, bool forField);
void openLinkedClassesDialog(FileClassEditor& editor);
void openFileClassModeDialog(FileClassEditor& editor);
void openRecordCountDialog(FileClassEditor& editor);

}  // namespace pardo

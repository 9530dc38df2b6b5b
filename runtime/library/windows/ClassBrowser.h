#pragma once

#include <cstdint>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

/// Window 1500: the classes of one kind of a library, a line each with the class's description, and the operations
/// on them: create, rename, delete, duplicate and open in design. New, renamed and duplicated classes get their
/// names in the name dialog (window 1502). The browser lists again after every operation that it runs; line n
/// carries its class number as its datum.
class ClassBrowser final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1500;
    static constexpr int32_t kList = 2;
    static constexpr int32_t kStatus = 903;
    static constexpr int32_t kCreate = 10;
    static constexpr int32_t kRename = 11;
    static constexpr int32_t kDelete = 12;
    static constexpr int32_t kDuplicate = 13;
    static constexpr int32_t kDesign = 15;

    ClassBrowser(const BuiltInWindowRow& row, Library* library);

    /// Brings the browser to the front, or makes it for the library; null without a library.
    static ClassBrowser* openClassBrowser(Library* library);
    static ClassBrowser* shown();

    LibraryClassKind kindFilter() const { return m_kind; }
    /// Lists the classes of the kind, titles the window after it and says in the status line what can be done.
    void setKindFilter(LibraryClassKind kind);
    /// Lists again, the line of the class chosen when it is listed, else the first.
    void refill(ClassNumber chosen = 0);
    /// The class of the current line; 0 for none.
    ClassNumber currentClass() const;
    bool chooseClass(ClassNumber number);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    void runButton(int32_t button);

    LibraryClassKind m_kind = LibraryClassKind::Window;
};

/// Window 1502: the name and description of a class that is created (codes 101 to 113), renamed (70, or 71 with
/// its check box) or duplicated (73). OK runs the operation and closes the dialog; an error is shown and the dialog
/// stays.
class ClassNameDialog final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1502;
    static constexpr int32_t kName = 3;
    static constexpr int32_t kDescription = 4;
    static constexpr int32_t kWithReferences = 10;
    static constexpr size_t kLongestDescription = 240;

    ClassNameDialog(const BuiltInWindowRow& row, Library* library, int code, ClassNumber number, ClassBrowser* browser);

    /// Closes an open dialog first. Null when the window cannot be made.
    static ClassNameDialog* ask(int code, const ClassRef& ref, ClassBrowser* browser);
    static ClassNameDialog* shown();

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    bool isCreate() const;
    /// False when the dialog is to stay.
    bool accept();

    int m_code;
    ClassNumber m_number;
    ClassBrowser* m_browser;
};

}  // namespace pardo

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/library/windows/ClassBrowserLines.h"

namespace pardo {

/// Window 1500, the general class browser, and windows 1553 and 1554, the browsers of the classes of kinds 3 and 4:
/// the classes of one kind of the open libraries, a line each with its marks and description, or the open
/// libraries, or the open data files; and the operations on what a line names. The operations run as the controls of
/// the tools palette (window 1501), which is bound to the browser in front; the browser's own controls of the same
/// numbers act the same. New, renamed and duplicated classes get their names in the name dialog (window 1502).
class ClassBrowser final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1500;
    static constexpr int32_t kReportsWindowId = 1553;
    static constexpr int32_t kSearchClassesWindowId = 1554;
    static constexpr int32_t kStatus = 903;

    /// The controls of the browser and of the palette, by what they do.
    enum Control : int32_t {
        kList = 2,
        kCreate = 10,
        kRename = 11,
        kDelete = 12,
        kDuplicate = 13,
        kKindAction = 14,
        kDesign = 15,
        kSecondAction = 16,
        kThirdAction = 17,
        kFourthAction = 18,
        kCloseDesign = 20,
        kCloseAllDesign = 21,
        kKeepEditors = 22,
        kMethodDesign = 23,
        kMakeCurrent = 30,
        kOpen = 31,
        kNew = 32,
        kClose = 33,
        kMakeDataFileCurrent = 34,
    };

    ClassBrowser(const BuiltInWindowRow& row, Library* library, int32_t filter);
    ~ClassBrowser() override;

    /// Brings the general browser to the front, or makes it for the library, with the filter chosen last; null
    /// without a library.
    static ClassBrowser* openClassBrowser(Library* library);
    /// The same for the browser of kind 3 or 4 classes (application commands 1553 and 1554).
    static ClassBrowser* openSingleKindBrowser(LibraryClassKind kind, Library* library);
    /// The general browser.
    static ClassBrowser* shown();
    /// Every open browser, the general one first.
    static std::vector<ClassBrowser*> openBrowsers();

    /// The palette's check box: design windows of other classes stay open when a class opens in design alone.
    static bool keepsEditors();
    static void setKeepsEditors(bool keep);

    int32_t filter() const { return m_filter; }
    /// The kind of the listed classes; None while libraries or data files are listed.
    LibraryClassKind kindFilter() const;
    bool isSingleKind() const { return row().windowId != kWindowId; }
    /// Titles the window after the filter, lists what it names and shows the palette's controls for it. A single-kind
    /// browser keeps its kind.
    void setFilter(int32_t filter);
    void setKindFilter(LibraryClassKind kind) { setFilter(static_cast<int32_t>(kind)); }
    /// With it the classes of every open library are listed, the browser's own first.
    void setListsAllLibraries(bool all);
    /// The library whose classes come first.
    Library* browsedLibrary() const { return m_library; }

    /// Lists again, the line of the class chosen when it is listed, else the first marked line, else the first.
    void refill(ClassNumber chosen = 0);
    /// The class of the current line; 0 for none.
    ClassNumber currentClass() const;
    const BrowserLine* currentLine() const;
    bool chooseClass(ClassNumber number);
    bool chooseLine(int32_t line);
    const std::vector<BrowserLine>& lines() const { return m_lines; }
    /// The status line that the filter shows.
    std::string statusText() const;

    /// Runs what a control does for the filter; the list's double-click is control kList, told with Shift or not.
    void runControl(int32_t control, bool shift = false);
    /// Whether the browser closes after a successful operation of the control. The flag says that it should.
    bool closesAfter(int32_t control, int operation, bool flag) const;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    /// The control that a double-click on the list stands for.
    int32_t doubleClickControl(bool shift) const;
    /// The operation of the class operations that a control runs for the filter; 0 for none.
    int operationOf(int32_t control) const;
    void runClassControl(int32_t control, int operation);
    void runLibraryControl(int32_t control);
    void runDataFileControl(int32_t control);
    bool classChangesRefused() const;
    /// Whether the library is the browser's own or one that the application holds open.
    bool isStillOpen(const Library* shown) const;
    /// A library that the browser was switched to and that has closed since gives way to the browser's own.
    void forgetClosedLibrary();

    int32_t m_filter;
    Library* m_library;
    bool m_allLibraries = false;
    uint8_t m_tabStop = kNarrowestTabStop;
    std::vector<BrowserLine> m_lines;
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
    /// The browser that asked, while it is open.
    ClassBrowser* openBrowser() const;
    /// False when the dialog is to stay.
    bool accept();

    int m_code;
    ClassNumber m_number;
    ClassBrowser* m_browser;
};

}  // namespace pardo

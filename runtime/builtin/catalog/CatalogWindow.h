#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"

namespace pardo {

class ListField;

/// A window of a group list beside an entry list: choosing a group fills the entries, a double click pastes an
/// entry into the current field of the window behind, and a change of the open libraries fills both again. The
/// window says what the groups and entries are.
class TwoListBrowserWindow : public BuiltInWindow {
public:
    static constexpr int32_t kGroupList = 1;
    static constexpr int32_t kEntryList = 2;

    using BuiltInWindow::BuiltInWindow;

    ListField& groups() const;
    ListField& entries() const;
    /// The library of the window behind this one, else the current library; null when none is open.
    Library* context() const;

    void notify(int32_t code, int32_t a, int32_t b) override;

protected:
    virtual void refillGroups(int32_t groupLine, int32_t entryLine) = 0;
    virtual void refillEntries(int32_t entryLine) = 0;
    /// A click or a change in a control; true when the window took it.
    virtual bool groupListAction(int32_t control, const WindowAction& action) = 0;
    /// The text that pasting the current line of the list inserts; empty for none.
    virtual std::string pasteText(int32_t list) = 0;
    virtual bool keepsOpen() const = 0;
    /// The lists have to show the libraries as they are now.
    virtual void librariesChanged() = 0;

    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    /// Lists 1 and 2 side by side from `top` to the bottom, `gap` apart, the first `groupWidth` wide.
    void createLists(int top, int gap, int groupWidth, const ScreenRect& savedGroups, const ScreenRect& savedEntries);
    /// The second button on a line of one of the lists.
    virtual void contextClick(int32_t list, int32_t line, ScreenPoint point) = 0;
    /// Inserts the text at the caret of the current field of the window behind this one.
    void pasteEntry(int32_t list);
};

/// Window 60, the catalog: the names of variables, the fields of file classes, the functions, the constants and
/// the words of the language, by group, for pasting into the field behind it. Its page, lines and keep-open choice
/// last for the whole run.
class CatalogWindow final : public TwoListBrowserWindow {
public:
    static constexpr int32_t kWindowId = 60;
    static constexpr int32_t kPageChoice = 7;
    static constexpr int32_t kKeepOpen = 23;
    static constexpr int32_t kSplitter = 24;

    enum Page : int32_t { kVariables = 1, kFunctions, kConstants, kWords };

    CatalogWindow(const BuiltInWindowRow& row, Library* library);

    int32_t page() const;
    /// Makes another page current, as choosing it does.
    void choosePage(int32_t page);
    void windowClosing() override;

protected:
    void build() override;
    void refillGroups(int32_t groupLine, int32_t entryLine) override;
    void refillEntries(int32_t entryLine) override;
    bool groupListAction(int32_t control, const WindowAction& action) override;
    std::string pasteText(int32_t list) override;
    bool keepsOpen() const override;
    void librariesChanged() override;
    /// The class menu of a file class, the menu of a group of variables, or the item menu of an entry.
    void contextClick(int32_t list, int32_t line, ScreenPoint point) override;

private:
    /// What a line of the group list stands for: a file class of a library, or a fixed line or group by number.
    struct GroupKey {
        Library* library = nullptr;
        int32_t number = 0;
    };

    void addGroup(std::string_view text, GroupKey key);
    void addVariableEntries(int32_t group);
    void addHashEntries();
    void addFieldEntries(Library& library, int32_t fileClass);
    void addWordEntries(int32_t key);
    void dragSplitter();

    std::vector<GroupKey> m_keys;
    /// The library for which the group list was built.
    Library* m_builtFor = nullptr;
};

/// The catalog comes to the front, or opens. Gives 0.
int openCatalogWindow();

/// One group of the catalog: its name and its entries, each a text number, or an offset into the externals'
/// function catalogue with kExternalEntry added.
struct CatalogGroup {
    static constexpr uint16_t kExternalEntry = 0x8000;
    std::string name;
    std::vector<uint16_t> entries;
};

using CatalogGroupList = std::vector<CatalogGroup>;

/// The groups of the function page (built-in functions and those of the externals) or of the constant page, in
/// name order; made once for the run.
const CatalogGroupList& functionGroups();
const CatalogGroupList& constantGroups();
/// The groups of texts `first` to `last`, each text "group~name...", a text without "~" in the group before it;
/// with a catalogue, its entries (a length byte, then "group~name", "~name" or "name") join the groups.
CatalogGroupList buildCatalogGroups(int32_t first, int32_t last, std::string_view catalogue);
/// What an entry of a group shows: the text after "~" up to ":", a function's in lower case with "(".
std::string catalogEntryText(uint16_t entry, bool functions, std::string_view catalogue);

}  // namespace pardo

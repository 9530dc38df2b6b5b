#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/library/Library.h"
#include "runtime/library/views/ItemList.h"

/// The readable form of a library: its variables and its classes with their variables and methods, as method text.
/// See docs/library-text.md.
namespace pardo::library_text {

/// A part of the text that is compiled as method text, with the place of its first line in the file.
struct TextBlock {
    std::string text;
    int firstLine = 0;  ///< of the file, from 1
    int indent = 0;     ///< the columns taken off each line
};

struct MethodEntry {
    int index = 0;
    int32_t number = 0;
    std::string name;
    int line = 0;  ///< of the method's header
    TextBlock lines;
};

/// A field or background object of a window or report.
struct ItemEntry {
    int16_t kind = 0;
    int16_t top = 0;
    int16_t left = 0;
    int16_t height = 0;
    int16_t width = 0;
    std::vector<int> options;  ///< the attribute numbers that are on
    std::string dataName;      ///< the name of the item whose value a field shows; empty for none
    int32_t container = 0;     ///< the field number of the grid whose column the field is; 0 for none
    int32_t icon = 0;          ///< a button's icon, the number that goes with the item's mode; 0 for none
    int32_t mode = 0;          ///< a button's mode, which its icon number goes with
    int32_t style = 0;         ///< an entry field's entry style, 1 to 4; 0 for none
    int32_t floats = 0;        ///< the edges that the item follows when its window grows; 0 for none
    int32_t formatKind = 0;    ///< the kind of the item's format
    std::string format;        ///< as stored: "0" and a table entry's number, or "1" and the text
    int32_t group = 0;         ///< numbered from 1 in the order in which the text names them; 0 for none
    bool locked = false;       ///< the item stays where it is in design
    /// The appearance attributes that the item has otherwise than a new item: attribute number and stored value.
    std::vector<std::pair<int, uint32_t>> look;
    std::array<int16_t, 5> section{};  ///< a section marker's kind and words
    /// The text below the item is a calculation, stored as its tokens in the class's scope.
    bool calculated = false;
    TextBlock text;
    int line = 0;
};

/// The bars of a window along its edges: a menu bar, a status bar, the edge of its toolbar band (0 none, 1 top,
/// 2 bottom, 3 left, 4 right) and whether the band's buttons are large.
struct WindowBarsEntry {
    bool menuBar = false;
    bool statusBar = false;
    int toolbarEdge = 0;
    bool largeButtons = false;
    int line = 0;
};

/// The toolbar that a menu or window class describes: its header's numbers and title, and its controls' lines.
struct ToolbarEntry {
    int dock = 0;
    bool floatable = false;
    bool tooltips = false;
    std::string title;
    TextBlock controls;
    int line = 0;
};

/// A field of a file class: its name, the text of its type and the flags of its definition.
struct FieldEntry {
    std::string name;
    std::string type;
    bool indexed = false;
    uint8_t keyLength = 0;  ///< of the index; 0 for the whole field
    bool unique = false;
    bool nullable = false;
    bool emptyAsNull = false;
    /// Of the field's own index: its component is kept in descending order, and its name.
    bool descending = false;
    std::string indexName;
    /// The field's mask; none keeps it unset, which reads as every bit.
    std::optional<uint32_t> mask;
    /// The access value that the clients of a database give the field; 0 for none.
    int32_t access = 0;
    std::string description;
    int line = 0;
};

/// An index of a file class other than a field's own of that field alone: its fields by name, in order.
struct IndexEntry {
    std::vector<std::string> fields;
    uint8_t keyLength = 0;  ///< of the first field
    bool unique = false;
    bool descending = false;
    std::string name;
    int line = 0;
};

/// What a file class keeps beside its fields and indexes; none keeps what a new class has.
struct FileClassSettings {
    std::optional<int32_t> mode;
    std::optional<int32_t> records;
    std::optional<uint32_t> mask;
    /// The names of the other file classes that it is linked to.
    std::vector<std::string> linked;
};

/// A line of a search class: its kind, the item it names, its place among the sort fields, its flags, a connector's
/// level and its two texts; its content (a pattern, a calculation or a comment) is the text below it.
struct SearchLineEntry {
    int32_t kind = 0;
    std::string name;
    int32_t sort = 0;
    int32_t flags = 0;
    std::optional<int32_t> level;
    std::string text4;
    std::string text5;
    TextBlock content;
    int line = 0;
};

/// The settings of a search class, the file classes it lists by name, whether the line editor edits it and its lines.
struct SearchEntry {
    struct Settings {
        bool first = false;
        bool second = false;
        double number = 0;
    };
    std::optional<Settings> settings;
    std::vector<std::string> files;
    int filesLine = 0;
    /// Given by a `form` line; a text without one is told by its lines.
    std::optional<bool> lineForm;
    std::vector<SearchLineEntry> lines;
};

/// One of a report's sort fields: the name of the field it sorts on and the numbers, 1 to 4, of its flags that are on.
struct SortFieldEntry {
    std::string field;
    std::vector<int> flags;
    int line = 0;
};

/// A report's left, top and bottom margins, in thousandths of an inch.
using ReportMargins = std::array<int16_t, 3>;

struct ClassEntry {
    LibraryClassKind kind = LibraryClassKind::Menu;
    std::string name;
    int line = 0;
    /// Its `locked` line: the class is built locked, which the library stores as its hidden flag.
    bool locked = false;
    /// Its `listed` line: the class is always listed, hidden or not.
    bool listed = false;
    /// Its `description` and `note` lines: the texts that the class directory keeps with it; empty for none.
    std::string description;
    std::string note;
    TextBlock variables;
    std::vector<MethodEntry> methods;
    std::vector<ItemEntry> items;
    std::optional<ToolbarEntry> toolbar;
    /// A window's own bars, as its `bars` line gives them; none leaves the class's.
    std::optional<WindowBarsEntry> bars;
    /// A window's place and size, as its `bounds` line gives them; none leaves the class's.
    std::optional<ItemList::Bounds> bounds;
    /// A window's menu list, as its `menus` line gives it.
    std::optional<std::vector<std::string>> menus;
    /// A window's status bar description, as its `statusbar` line gives it.
    std::optional<ClassStatusBar> statusBar;
    std::vector<FieldEntry> fields;
    std::vector<IndexEntry> indexes;
    FileClassSettings fileSettings;
    /// The exchange format that a report writes its records in instead of printing them; none for a printing one.
    std::optional<int16_t> exportFormat;
    /// A report's left, top and bottom margins; none leaves the class's.
    std::optional<ReportMargins> margins;
    /// The file class that a report prints the records of, by name, and the line that names it.
    std::string mainFile;
    int mainFileLine = 0;
    std::vector<SortFieldEntry> sortFields;
    SearchEntry search;
    /// A system table's block, in hexadecimal.
    std::optional<TextBlock> tableBlock;
};

struct LibraryEntry {
    TextBlock variables;
    std::vector<ClassEntry> classes;
};

/// Where a text or a library could not be read or written, and why.
struct Problem {
    int line = 0;
    int column = 0;
    std::string message;

    explicit operator bool() const { return !message.empty(); }
};

/// The word at the front of the text, which is then what follows it, without the spaces between.
std::string_view takeWord(std::string_view& text);

/// Reads the structure of the text; the method text in it is not compiled yet.
Problem parse(std::string_view text, LibraryEntry& entry);

/// Adds the classes of the entry to an empty library, compiling every block of method text. The first line that
/// does not compile stops the building.
Problem build(Library& library, const LibraryEntry& entry);

/// The text of a library's variables and of its classes of the kinds that the text knows. A method whose code cannot
/// be read (damaged, or too long) is left out, and so is a class of a kind that the text cannot hold; when asked,
/// `unreadable` gets a line for each such method and class.
std::string dump(Library& library, std::vector<std::string>* unreadable = nullptr);

}  // namespace pardo::library_text

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/programs/pardolib/LibraryText.h"

/// The fields and background objects of windows and reports in a library's text: a line
/// `item KIND TOP LEFT HEIGHT WIDTH OPTION... [calculation] [data NAME] ... [locked] [look A=V...]` with the numbers of
/// the options that are on and the name of the item whose value a field shows, and below it, when the item has one, its
/// text, or with `calculation` the text of its calculation.
namespace pardo::library_text {

inline constexpr std::string_view kItemHeader = "item";
inline constexpr std::string_view kDataNameWord = "data";
inline constexpr std::string_view kContainerWord = "in";
/// A button's icon follows it: the number that goes with the item's mode.
inline constexpr std::string_view kIconWord = "icon";
/// A button's mode follows it, an entry field's entry style and the float flags of an item that grows with its window.
inline constexpr std::string_view kModeWord = "mode";
inline constexpr std::string_view kStyleWord = "style";
inline constexpr std::string_view kFloatWord = "float";
/// Last on the line, the kind of the item's format and its stored text in quotes, a quote in it doubled.
inline constexpr std::string_view kFormatWord = "format";
/// Between the format's kind and its text when the text holds a control character: the text is then written with
/// the escapes of the free texts, a quote in it as `\x22`.
inline constexpr std::string_view kEscapedWord = "escaped";
/// The item's appearance attributes that differ from a new item's follow it, each as `ATTRIBUTE=VALUE`, colours in
/// hexadecimal.
inline constexpr std::string_view kLookWord = "look";
/// The number of the item's group follows it: the groups of a class are numbered from 1 in the order of the text.
inline constexpr std::string_view kGroupWord = "group";
/// The item is locked in place.
inline constexpr std::string_view kLockedWord = "locked";
/// A section marker's kind and its four words follow it.
inline constexpr std::string_view kSectionWord = "section";
/// The item's text is a calculation, which the class's names resolve.
inline constexpr std::string_view kCalculationWord = "calculation";

/// The name of a field or variable as the text writes it where `scope` reads it back: a field alone only where its
/// name alone finds that field there, whatever was looked up before.
std::string writtenName(const ItemScope& scope, const ItemRef& item);

/// `main CLASS`, inside a report, names the file class whose records it prints unless told otherwise.
inline constexpr std::string_view kMainFileHeader = "main";
/// Gives the report its main file: the file class of the name; a name that is no file class's is refused.
Problem buildMainFile(Library& library, ClassNumber number, const ClassEntry& entry);
/// The main line of a report that has a main file, indented by `indent`.
void dumpMainFile(std::string& out, Library& library, ClassNumber number, int indent);

/// `sort FIELD FLAG...`, inside a report, is one of its sort fields, in order, with the numbers of its flags that
/// are on.
inline constexpr std::string_view kSortHeader = "sort";

/// `export FORMAT`, inside a report, names the exchange format that the report writes its records in.
inline constexpr std::string_view kExportHeader = "export";

/// The number of the exchange format of the name, in any case; none for a name that is no format's.
std::optional<int16_t> exportFormatNamed(std::string_view name);
/// Puts a report into export mode in its format, as its settings keep it.
void buildExportFormat(Library& library, ClassNumber number, int16_t format);
/// The export line of a report that exports, indented by `indent`; nothing for one that prints.
void dumpExportFormat(std::string& out, Library& library, ClassNumber number, int indent);

/// `margins LEFT TOP BOTTOM`, inside a report, gives the margins that it prints inside, in thousandths of an inch.
inline constexpr std::string_view kMarginsHeader = "margins";
/// Nothing unless the rest of the line is three numbers from 0 to 30000.
std::optional<ReportMargins> parseMarginsLine(std::string_view rest);
void buildMargins(Library& library, ClassNumber number, const ReportMargins& margins);
/// The margins line of a report whose margins are not all 0, indented by `indent`.
void dumpMargins(std::string& out, Library& library, ClassNumber number, int indent);

/// Nothing when the rest of the line is not a field name followed by flag numbers from 1 to 4.
std::optional<SortFieldEntry> parseSortLine(std::string_view rest);
/// Gives the report its sort fields; a field name must name an item in the report's scope.
Problem buildSortFields(Library& library, ClassNumber number, const ClassEntry& entry);
/// The sort lines of a report, indented by `indent`.
void dumpSortFields(std::string& out, Library& library, ClassNumber number, int indent);

/// `menus NAME | NAME...`, inside a window, is its menu list: the names of menu classes of the library, and "*" and
/// the number of a standard menu, at most 24.
inline constexpr std::string_view kMenusHeader = "menus";
/// Nothing when a name is empty or there are too many.
std::optional<std::vector<std::string>> parseMenusLine(std::string_view rest);
void buildMenus(Library& library, ClassNumber number, std::span<const std::string> names);
/// The menus line of a window that has a menu list, indented by `indent`.
void dumpMenus(std::string& out, Library& library, ClassNumber number, int indent);

/// `statusbar CURRENT SIZE FLAGS/WIDTH... FONT`, inside a window, is its status bar description: its current pane
/// (-1 for none), its font's size and each pane's flag word and width, then the font's face name, which may be empty.
inline constexpr std::string_view kStatusBarHeader = "statusbar";
/// Nothing when the rest of the line is not that description, or gives more than 20 panes.
std::optional<ClassStatusBar> parseStatusBarLine(std::string_view rest);
void buildStatusBar(Library& library, ClassNumber number, const ClassStatusBar& bar);
/// The statusbar line of a window that has a status bar description, indented by `indent`.
void dumpStatusBar(std::string& out, Library& library, ClassNumber number, int indent);

/// `bars MENU STATUS TOOLBAR LARGE`, inside a window, gives its own bars: 1 or 0 for a menu bar and a status bar,
/// the edge of its toolbar band (0 none, 1 top, 2 bottom, 3 left, 4 right) and 1 or 0 for large toolbar buttons.
inline constexpr std::string_view kBarsHeader = "bars";
/// Nothing when the rest of the line is not those four numbers.
std::optional<WindowBarsEntry> parseBarsLine(std::string_view rest);
/// Sets the window's bars in its class, keeping the other options of the class.
void buildBars(Library& library, ClassNumber number, const WindowBarsEntry& bars);
/// The bars line of a window that has any, indented by `indent`.
void dumpBars(std::string& out, Library& library, ClassNumber number, int indent);

/// `bounds TOP LEFT BOTTOM RIGHT`, inside a window, gives the place and size that its windows open at, in pixels,
/// the top counted from the top of the work area. A window without the line opens at the runtime's default place.
inline constexpr std::string_view kBoundsHeader = "bounds";
/// Nothing when the rest of the line is not four numbers of a rectangle that is not empty.
std::optional<ItemList::Bounds> parseBoundsLine(std::string_view rest);
void buildBounds(Library& library, ClassNumber number, const ItemList::Bounds& bounds);
/// The bounds line of a window that has bounds, indented by `indent`.
void dumpBounds(std::string& out, Library& library, ClassNumber number, int indent);

/// Nothing when the rest of the line is not five numbers and option numbers, with at most a data name behind them.
std::optional<ItemEntry> parseItemLine(std::string_view rest);
/// Adds the items to the window or report class.
Problem buildItems(Library& library, ClassNumber number, const ClassEntry& entry);
/// The lines of the class's items, indented by `indent`.
void dumpItems(std::string& out, Library& library, ClassNumber number, LibraryClassKind kind, int indent);

}  // namespace pardo::library_text

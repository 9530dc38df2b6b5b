#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pardo {

class AppEvent;
class ClassEditorFrame;
class DesktopObject;
class EventSlot;
class Library;
class MenuRef;

/// How the application reaches the class editor frames: all of them at once, found by walking the native windows
/// of id 7000 front to back; the editor keeps no list of its own.
namespace editor_application {

/// The window list numbers the frames from this command; at most kListed of them stand in it.
constexpr int32_t kFirstListCommand = 7050;
constexpr int32_t kListed = 40;

/// The application commands that the editor carries out.
enum Command : int32_t {
    kNewDocument = 7001,
    kOpenDocument = 7002,
    kPrintDocument = 7003,
    kPrintDocumentAsking = 7004,
    kFirstFrameCommand = 7105,
    kLastFrameCommand = 7111,
};
/// The answer to a command the editor does not know, and to those it passes to the front frame.
constexpr int16_t kNotOwn = 1;

}  // namespace editor_application

/// Steps `frame` to the next frame after it in window order, from the front when it is null; false with `frame`
/// cleared at the end.
bool nextEditorWindow(ClassEditorFrame*& frame);
/// Whether the front window is a frame.
bool frontWindowIsEditor();
/// Appends the frames to the window list, front to back, each under its title, and gives each its list command;
/// the front frame's document says whether it can be saved and reverted.
void buildEditorWindowList(MenuRef& menu);
/// The menu that lists the frames shows them as they are now.
void refreshEditorMenu();
/// A menu is about to open: the front frame's own menus take the states of its view and its query's current line.
void prepareEditorMenus();
/// Application events that no layer handled: as the last library closes, and as everything closes, every frame
/// closes, a changed document asking only Yes or No; as design mode ends or is refreshed, the menu is too.
void handleEditorAppEvent(AppEvent& event, EventSlot& slot);
/// Application commands 7000 to 7999; 0 or an error number.
int16_t runEditorCommand(int32_t command, bool shift);
/// Closes the frames front to back, each after its save question with Cancel; a frame is taken when `owner` is
/// null or owns its window, and `except` is null or does not. False when a question was cancelled: the frames
/// closed before it stay closed.
bool closeEditorWindows(DesktopObject* owner, DesktopObject* except);
/// Opens the report document of the file: for 7003 and 7004 it prints its report (7004 asking where to), else it
/// opens in a frame. A document that a frame edits already is not opened twice: its frame comes to the front and,
/// for 7003 and 7004, prints. 0 or the error; `TempLibraryFile::kNotAReport` when a library without a report is to
/// be printed, before any destination is asked for.
int16_t openReportDocumentFile(int32_t command, const std::string& path);
/// Every frame's document renames its file class of the old name.
void renameFileClassInDocuments(std::string_view oldName, std::string_view newName);

/// Whether a document in SQL mode lists every table that its session can see (the module's catalogue option) and
/// not only the user's own. A document keeps its own choice in its library property 23; a new untitled document
/// takes the process-wide default, which starts off.
bool defaultSqlListOption();
void setDefaultSqlListOption(bool on);
bool listsEveryTable(Library& document);
void setListsEveryTable(Library& document, bool on);

}  // namespace pardo

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

/// The operations of doClassOperation(); 101 to 113 create a class of kind code - 100.
namespace class_operation {
enum : int16_t {
    kOpenDataWindow = 10,
    kOpenInstance = 20,
    kCloseInstances = 21,
    kCloseAllInstances = 22,
    kPrint = 30,
    kFirstOutput = 31,
    kSecondOutput = 32,
    kMakeCurrentForItems = 33,
    kMakeSearchClass = 40,
    kClearSearchClass = 41,
    kInstallMenu = 50,
    kRemoveMenu = 51,
    kRemoveLastMenu = 52,
    kRemoveAllMenus = 53,
    kDesign = 60,
    kDesignAlone = 61,
    kMethodDesign = 62,
    kMethodDesignAlone = 63,
    kCloseDesign = 64,
    kCloseAllDesign = 65,
    kDefault = 66,
    kRename = 70,
    kRenameWithReferences = 71,
    kDescribe = 72,
    kDuplicate = 73,
    kDelete = 74,
    kDeleteClosingWindows = 75,
    kCreateBase = 100,
    kFirstCreate = 101,
    kLastCreate = 113,
};
}  // namespace class_operation

/// What doClassOperation() gives besides 0 and the library's own errors.
namespace class_operation_error {
enum : int16_t {
    kShown = 101,  ///< a message was shown already
    kNoClass = 230,
    kNotAvailable = 233,
    kOpenModeProtects = 228,
    kMenuInstalled = 1540,
    kBadFileClassName = 1546,
    kHidden = 1551,
    kMethodRunning = 1559,
    kNameExists = 1562,
    kNameTaken = 1563,
    kWindowOpen = 1564,
    kFileClassNeedsClosing = 1565,
    kNoMethodDesign = 1566,
    kDataFileLocked = 1571,
    kHiddenDelete = 1572,
    kNoName = 8182,
};
}  // namespace class_operation_error

/// Every change to the set of classes of a library: creating, opening, printing, installing, designing, renaming,
/// describing, duplicating and deleting classes, and closing what shows them. It checks names and states, keeps the
/// data client and the application's current classes in step, and refreshes the class browsers. A created or
/// duplicated class's number goes into `ref`. Answers 0, an error number, or 101 after it showed a message itself.
int16_t doClassOperation(ClassRef& ref, int code, const std::optional<std::string>& name = std::nullopt,
                         int position = -1, bool skipCheck = false);

/// Shows the message with the class's name in place of its "$", and answers 101.
int16_t formatClassMessage(int16_t message, Library& library, ClassNumber number);

/// The outcome of a class command of the method language: its error, and whether its flag is set.
struct ClassCommandResult {
    int16_t error = 0;
    bool flag = false;
};

/// Runs class command 380 to 387, 394, 420, 427 to 429, 444, 484 or 485 on its parameter's text, in the library and
/// scope of the running method.
ClassCommandResult runClassCommand(int command, std::string_view parameter, bool option2, const ClassRef& current,
                                   const ItemScope& scope);

/// The two parts of a class command's parameter, split at its last "/" that is not one of a doubled "//", each
/// trimmed of blanks; nothing when there is no such "/".
std::optional<std::pair<std::string, std::string>> splitClassParameter(std::string_view parameter);

}  // namespace pardo

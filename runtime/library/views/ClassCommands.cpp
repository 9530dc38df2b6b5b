// The class commands of the method language, which reach the class operations by name.

#include <algorithm>
#include <cctype>

#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/ClassTransfer.h"
#include "runtime/methods/code/MethodReferences.h"

namespace pardo {
namespace {

namespace command {
// Create to duplicate must stay consecutive: runClassCommand tests that range to decide which
// commands split their parameter into two parts.
enum : int {
    kCreate = 380,
    kRename = 381,
    kDescribe = 382,
    kDuplicate = 383,
    kDelete = 384,
    kDesign = 385,
    kCloseDesign = 386,
    kCloseAllDesign = 387,
    kMethodDesign = 394,
    kWrite = 420,
    kForget = 427,
    kWriteInstance = 428,
    kMakeCurrentLibrary = 429,
    kPrintListing = 444,
    kFirstOutput = 484,
    kSecondOutput = 485,
};
}  // namespace command

namespace command_error {
constexpr int16_t kNoParameter = 8180;
constexpr int16_t kNoSecondPart = 8181;
constexpr int16_t kUnknownKind = 8183;
constexpr int16_t kNoSuchLibrary = 25204;
constexpr int16_t kNoOpenInstance = 8214;
}  // namespace command_error

// The name of kind k is text 1511 + (k - 1), so kind 3 is looked up as text 1513 and the last of
// the twenty as 1530.
constexpr TextId kFirstKindName{1511};
constexpr int kKindNameCount = 20;
constexpr TextId kEscapeText{712};
constexpr size_t kEscapeStart = 4;
constexpr TextId kNoSuchClass{8109};
constexpr int kFirstOutputCommand = 610;
constexpr int kSecondOutputCommand = 620;

// Only blanks are cut, so a tab stays. Text of blanks alone gives an empty string. For "  ab " the
// first hit is 2 and the last is 3, which keeps two characters.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

/// Takes the runtime's escape text out of a part.
std::string unescaped(std::string text) {
    // The first four characters of the text are no part of what is searched for. The minimum keeps
    // substr within range when the text is shorter; the escape is then empty and the part comes
    // back unchanged.
    const std::string_view escape =
        resourceText(kEscapeText).substr(std::min(kEscapeStart, resourceText(kEscapeText).size()));
    if (escape.empty()) return text;
    // The search resumes where the erased text began, because what followed has moved up to that
    // place.
    for (size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at))
        text.erase(at, escape.size());
    return text;
}

/// The kind whose name, upper-cased, is the text; 0 for none.
int kindOfName(std::string_view name) {
    std::string sought(name);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char from 128 on may have.
    std::ranges::transform(sought, sought.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (int kind = 1; kind <= kKindNameCount; ++kind) {
        std::string candidate(resourceText(kFirstKindName + (kind - 1)));
        std::ranges::transform(candidate, candidate.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // A kind without a name text is passed over, so an empty name matches nothing. If two
        // kinds shared a name, the lower one would win.
        if (!candidate.empty() && candidate == sought) return kind;
    }
    return 0;
}

/// The class that the name gives, or the shown message's result.
struct Resolved {
    // Meaningful only while error is 0; a failed resolve leaves it empty.
    ClassRef ref;
    int16_t error = 0;
};

Resolved resolve(std::string_view name, const ClassRef& current, const ItemScope& scope) {
    const ClassResolution found = resolveClassName(name, current, scope, {});
    if (found.result == MethodError::None && found.owner.library) return {found.owner, 0};
    const std::string message =
        found.message.empty() ? std::string(fillText(kNoSuchClass, name).view()) : found.message;
    classOperationHost().showMessage(static_cast<int16_t>(kNoSuchClass), message);
    return {{}, class_operation_error::kShown};
}

/// Command 428: the open instance of the window class, as it lies now, becomes the data of the target class (the
/// window class itself when none is named).
int16_t writeOpenInstance(const ClassRef& window, const std::string& target, const ItemScope& scope) {
    constexpr int kStoredNotice = 31;
    std::vector<uint8_t> block;
    // Captured before the target name is looked at, so a window class without an open instance
    // gives 8214 even when the target would not resolve.
    if (!classOperationHost().captureOpenInstance(window, block)) return command_error::kNoOpenInstance;
    ClassRef into = window;
    if (!target.empty()) {
        const Resolved resolved = resolve(target, window, scope);
        if (resolved.error != 0) return resolved.error;
        into = resolved.ref;
    }
    const std::optional<LibraryClassKind> kind = window.library->classKind(window.number);
    if (kind != LibraryClassKind::Window) return transfer_error::kRefused;
    // The captured block is in stored form, while classFromTransfer below takes the transfer form,
    // so the conversion has to come first.
    if (const DataFileError error = toTransferForm(*kind, *window.library, block); error != DataFileError::None)
        return static_cast<int16_t>(error);
    if (const int16_t error = classFromTransfer(into, block); error != 0) return error;
    // Sent only after the class has its new data, so a window that reads the class on this notice
    // finds the new state.
    classOperationHost().notifyWindows(kStoredNotice, into);
    return 0;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> splitClassParameter(std::string_view parameter) {
    // A run of slashes is read as pairs from its start; an odd one out, the run's last slash, splits. The last run
    // that has one gives the split.
    for (size_t end = parameter.size(); end > 0;) {
        // "a/b//c" first meets the run at 3 to 4, whose length 2 is even, and moves on to the
        // single slash at 1: the parts are "a" and "b//c". "a///b" has one run of three, so its
        // last slash splits and the parts are "a//" and "b". Paired slashes stay as they are.
        const size_t last = parameter.find_last_of('/', end - 1);
        if (last == std::string_view::npos) break;
        const size_t before = parameter.find_last_not_of('/', last);
        const size_t first = before == std::string_view::npos ? 0 : before + 1;
        if ((last - first + 1) % 2 == 1)
            return std::pair{trimmed(parameter.substr(0, last)), trimmed(parameter.substr(last + 1))};
        // Continues before the run just seen. A run at the very start makes this 0 and ends the
        // loop, which also keeps end - 1 from wrapping round.
        end = first;
    }
    return std::nullopt;
}

// Checks the parameter, splits it where the command takes two parts, deals with the commands that
// name no existing class, and only then resolves the class for the rest. Errors come back in the
// result and are not thrown.
ClassCommandResult runClassCommand(int commandNumber, std::string_view parameter, bool option2, const ClassRef& current,
                                   const ItemScope& scope) {
    using namespace class_operation;
    // Success is tied to error 0 here. The branches that return {0, false} directly report neither
    // an error nor success.
    const auto outcome = [](int16_t error) { return ClassCommandResult{error, error == 0}; };
    const bool needsParameter = commandNumber != command::kCloseAllDesign;
    if (needsParameter && trimmed(parameter).empty()) return outcome(command_error::kNoParameter);

    const bool splits = (commandNumber >= command::kCreate && commandNumber <= command::kDuplicate) ||
                        commandNumber == command::kWriteInstance;
    // Commands that do not split take the whole parameter as the class name, slashes included.
    std::string classPart = trimmed(parameter);
    std::string second;
    if (splits) {
        auto parts = splitClassParameter(parameter);
        if (!parts) {
            // Two commands can do without a second part: describing then sets an empty
            // description, and writing an instance goes to the window class itself.
            if (commandNumber != command::kDescribe && commandNumber != command::kWriteInstance)
                return outcome(command_error::kNoSecondPart);
            parts = std::pair{trimmed(parameter), std::string()};
        }
        classPart = parts->first;
        second = parts->second;
        // Creation has the kind first and the new name second, so here the escape text is taken
        // out of the kind. The other splitting commands have the class first and lose it from
        // their second part.
        if (commandNumber == command::kCreate)
            classPart = unescaped(classPart);
        else
            second = unescaped(second);
    }

    if (commandNumber == command::kCreate) {
        const int kind = kindOfName(classPart);
        if (kind == 0) return outcome(command_error::kUnknownKind);
        // Number 0 stands for a class yet to be made. The dispatcher writes the new number into
        // this local reference, and it is not passed on.
        ClassRef target{current.library, 0};
        const char separator = classNameHost().libraryNameSeparator();
        if (const auto at = second.find(separator); at != std::string::npos) {
            // The text before the separator counts as a library only if an open library has that
            // name. Otherwise the separator stays in the class name and the class goes into the
            // current library.
            if (Library* named = classNameHost().findOpenLibrary(second.substr(0, at))) {
                target.library = named;
                second = second.substr(at + 1);
            }
        }
        return outcome(doClassOperation(target, kCreateBase + kind, second));
    }
    if (commandNumber == command::kCloseAllDesign) {
        // A reference without a library is enough, since the rule for this operation needs
        // nothing. It is a named variable because doClassOperation takes a reference it may
        // change.
        ClassRef all{};
        return outcome(doClassOperation(all, kCloseAllDesign));
    }
    // The parameter names a library here, so this must be settled before resolve would look for a
    // class of that name.
    if (commandNumber == command::kMakeCurrentLibrary) {
        Library* named = classNameHost().findOpenLibrary(trimmed(parameter));
        if (!named) return outcome(command_error::kNoSuchLibrary);
        classOperationHost().makeCurrentLibrary(*named);
        return outcome(0);
    }

    Resolved resolved = resolve(classPart, current, scope);
    if (resolved.error != 0) return outcome(resolved.error);
    ClassRef& ref = resolved.ref;
    switch (commandNumber) {
        case command::kRename: return outcome(doClassOperation(ref, option2 ? kRenameWithReferences : kRename, second));
        case command::kDescribe: return outcome(doClassOperation(ref, kDescribe, second));
        case command::kDuplicate: return outcome(doClassOperation(ref, kDuplicate, second));
        case command::kDelete: return outcome(doClassOperation(ref, kDelete));
        case command::kDesign: {
            // Search classes may be designed without permission, as in the operation itself. For
            // other kinds a refusal ends quietly here, before the operation could answer with its
            // own error.
            const bool searchClass = ref.library->classKind(ref.number) == LibraryClassKind::RowTable;
            if (!searchClass && !classOperationHost().designPermitted(*ref.library)) return {0, false};
            return outcome(doClassOperation(ref, kDesign));
        }
        case command::kCloseDesign: return outcome(doClassOperation(ref, kCloseDesign));
        case command::kMethodDesign:
            if (!classOperationHost().designPermitted(*ref.library)) return {0, false};
            return outcome(doClassOperation(ref, kMethodDesign));
        case command::kWrite:
            return outcome(static_cast<int16_t>(ref.library->writeClassData(ref.number, std::nullopt)));
        case command::kWriteInstance: return outcome(writeOpenInstance(ref, second, scope));
        case command::kForget: {
            constexpr int kStoreNotice = 27;
            // The class is forgotten directly only when no design window took the notice.
            if (!classOperationHost().notifyDesignWindow(ref, kStoreNotice)) forgetClassInUse(ref);
            return outcome(0);
        }
        case command::kPrintListing:
            // A hidden class prints nothing and still counts as success.
            if ((ref.library->classFlags(ref.number) & class_flag::kHidden) != 0) return outcome(0);
            return outcome(classOperationHost().printClassListing(ref));
        case command::kFirstOutput:
        case command::kSecondOutput:
            // The posted command carries only a number, so the class it is meant for has to be
            // made current first.
            classOperationHost().setCurrentClassItems(ref);
            classOperationHost().postApplicationCommand(commandNumber == command::kFirstOutput ? kFirstOutputCommand
                                                                                               : kSecondOutputCommand);
            return {0, false};
        // An unlisted number gets here only after its parameter has resolved to a class.
        default: return outcome(0);
    }
}

}  // namespace pardo

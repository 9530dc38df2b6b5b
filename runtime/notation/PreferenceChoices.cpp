/*
 * Answers requests for the four preferences that hold a chosen class or list, reading each as a
 * name and setting it from one. A table pairs every preference code with a function that gives the
 * name and one that makes the choice, and answerChoicePreference finds the row and applies the
 * request to it. The choices themselves are kept by the notation host; nothing is stored here. A
 * setter resolves the name in the caller's scope and checks what it found before it hands it to
 * the host.
 */
#include "runtime/notation/PreferenceChoices.h"

#include <string>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

using ClassChoice = NotationHost::ClassChoice;

/// The names are character values of at most this length.
constexpr int32_t kChoiceNameLength = 255;

/// The class's name, led by its library's name and the separator when the library is not the current one.
std::string qualifiedClassName(const std::optional<ClassRef>& ref) {
    // No choice, or a class that is no longer live, reads as empty text instead of an error.
    if (!ref || !isLiveClass(*ref)) return {};
    std::string text;
    if (ref->library != notationHost().currentLibrary()) {
        text = notationHost().libraryName(ref->library);
        text += classNameHost().libraryNameSeparator();
    }
    text += ref->library->className(ref->number).view();
    return text;
}

/// Makes the class of that kind that the argument names in the calling scope the chosen one.
bool chooseClassNamed(const CallRecord& call, ClassChoice choice, LibraryClassKind kind) {
    // Argument 1 is resolved with the calling library as the starting point and the wanted kind as
    // the only one allowed.
    const ClassResolution found = resolveClassName(argumentText(call, 1), ClassRef{call.scope.library, 0}, call.scope,
                                                   {.kinds = {static_cast<int32_t>(kind)}});
    // Must come before the kind is read, because that goes through the library pointer of the
    // class found.
    if (found.result != MethodError::None || !isLiveClass(found.owner)) return false;
    if (found.owner.library->classKind(found.owner.number) != kind) return false;
    return notationHost().chooseClass(choice, found.owner);
}

/// The descriptor of a file class that a reference names; null for none.
ClassDescriptor* fileClassOf(const ItemRef& fileClass) {
    // The host is asked whether the library is open before its client is used, so a reference that
    // names a closed library yields null.
    Library* library = fileClass.scope().library;
    if (fileClass.isEmpty() || !library || !notationHost().isOpenLibrary(library)) return nullptr;
    return library->client().findClass(fileClass);
}

std::string mainFileName() {
    const ClassDescriptor* main = fileClassOf(notationHost().mainFile());
    return main ? std::string(main->name()) : std::string();
}

/// Only a file class that the current record context keeps in a data file can be the main file.
bool setMainFile(const CallRecord& call) {
    // Both a name that does not resolve and one that is no file class leave the descriptor null,
    // and the main file then stays as it was.
    std::optional<ItemRef> fileClass = resolveClassReference(call.scope, argumentText(call, 1));
    ClassDescriptor* descriptor = fileClass ? fileClassOf(*fileClass) : nullptr;
    if (!descriptor || !isDataFileKind(currentRecordContext().classKind(*descriptor))) return false;
    // Clears the item part, so that what is stored names the file class and not one item in it.
    fileClass->setItemNumber(0);
    return notationHost().setMainFile(*fileClass);
}

std::string currentListName() {
    const ItemRef list = notationHost().currentList();
    return list.isEmpty() ? std::string() : std::string(itemNames().getItemName(list).view());
}

// The name must resolve to an item that a list reference can bind to. The local ListRef serves
// just as that test; the host is given the item reference.
bool setCurrentList(const CallRecord& call) {
    ItemRef item;
    if (item.fromName(call.scope, argumentText(call, 1)).code != ErrorCode::None || item.isEmpty()) return false;
    ListRef list;
    list.bindToItem(item);
    return list.isValid() && notationHost().setCurrentList(item);
}

std::string reportClassName() {
    return qualifiedClassName(notationHost().chosenClass(ClassChoice::Report));
}

bool setReportClass(const CallRecord& call) {
    return chooseClassNamed(call, ClassChoice::Report, LibraryClassKind::Report);
}

std::string searchClassName() {
    return qualifiedClassName(notationHost().chosenClass(ClassChoice::Search));
}

// The search choice accepts row table classes, unlike the report choice, which takes report
// classes.
bool setSearchClass(const CallRecord& call) {
    return chooseClassNamed(call, ClassChoice::Search, LibraryClassKind::RowTable);
}

// One row of the table: the code, the reader, and the setter, which returns whether the choice was
// made.
struct ChoicePreference {
    int16_t preference;
    std::string (*name)();
    bool (*choose)(const CallRecord& call);
};

constexpr ChoicePreference kChoices[] = {
    {choice_preference::kMainFile, mainFileName, setMainFile},
    {choice_preference::kCurrentList, currentListName, setCurrentList},
    {choice_preference::kReportClass, reportClassName, setReportClass},
    {choice_preference::kSearchClass, searchClassName, setSearchClass},
};

}  // namespace

// The return value says whether the request was answered, not whether it succeeded. An assignment
// with an unknown name returns true and puts a cleared flag in the result.
bool answerChoicePreference(int16_t preference, int16_t method, const CallRecord& call, Value& result) {
    for (const ChoicePreference& choice : kChoices) {
        if (choice.preference != preference) continue;
        // Type requests are a group of their own, so they are handled ahead of the switch. Every
        // choice reports the same character type.
        if (property::isTypeRequest(method)) {
            dataTypeConstant(method, DataType::Character, 0, kChoiceNameLength, result);
            return true;
        }
        switch (method) {
            case property::kValue: result.setText(choice.name()); return true;
            case property::kAssign: answerFlag(result, choice.choose(call)); return true;
            case property::kCanAssign: answerFlag(result, true); return true;
            default: return false;
        }
    }
    return false;
}

// Compares the library and the class number, which the reference holds as its group code. Without
// a main file the answer is false for every class.
bool isApplicationMainFile(const ClassRef& fileClass) {
    const ItemRef main = notationHost().mainFile();
    return !main.isEmpty() && main.scope().library == fileClass.library &&
           main.groupCode() == static_cast<int32_t>(fileClass.number);
}

}  // namespace pardo::paths

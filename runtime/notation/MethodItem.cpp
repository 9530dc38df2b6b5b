/*
 * Answers requests about the methods of a library class. An item keeps only the class and the
 * method's number; handleRequest opens the class's method list anew when a request needs it and
 * selects the row before using it. classMethodsGroup serves the table as a whole: finding, adding
 * and removing methods. Changes mark the class as changed, and new code also discards the loaded
 * method, so that the next run takes the new version. The stored local variables are passed on to
 * answerStoredLocalsGroup.
 */
#include "runtime/notation/MethodItem.h"

#include <array>

#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/LoadedMethod.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/GroupDefinitions.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/MethodDefinitions.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PathText.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/VariableItem.h"

namespace pardo::paths {
namespace {

constexpr auto kMethodProperties = withCommonProperties(std::array<int16_t, 3>{490, 491, 492});
constexpr uint8_t kMethodSubtype = static_cast<uint8_t>(ItemClass::ClassMethod);
constexpr int32_t kNameLength = 255;
constexpr int16_t kMethodText = 490;
/// The variables of the method while it runs, as the running method sees them.
constexpr int16_t kRunningVariables = 491;
/// The local variables that the method keeps with its code.
constexpr int16_t kStoredVariables = 492;
constexpr int32_t kTextLength = 10000000;
/// The message of a method text that does not compile; its "$" takes the compiler's message.
constexpr TextId kTextDoesNotCompile{25208};
/// The flag bit of a class whose methods can be neither read nor changed.
constexpr int32_t kWriteProtected = 1;
constexpr std::string_view kLineEnd = "\r\n";

// Takes the wide integer so that a number from an argument is checked before it is narrowed to
// int16_t: 500 passes, 501 and -1 do not.
bool isMethodNumber(int32_t number) {
    return number >= 0 && number <= MethodList::kMaxIndex;
}

/// The class keeps the method's new code, which its next run reads.
void methodChanged(const ClassRef& ref, int16_t method) {
    // Both steps are needed: the mark records that the class's data differs, and the discard keeps
    // the next run from using code loaded earlier.
    ref.library->markClassDataChanged(ref.number, true);
    discardLoadedMethod(*ref.library, ref.number, method);
}

/// The method's lines as the method editor shows them, one to a line.
std::string methodText(const ClassRef& ref, MethodList& methods) {
    // The row must already be selected. The scope receives the method's own local variables
    // because the lines refer to them by number and are rendered in that scope.
    MethodScope scope(ref.library, ref.number, methods.methodNumber());
    scope.setLocalVariables(methods.localVariables());
    MethodEditBuffer code;
    // Code that cannot be loaded reads as an empty text.
    if (code.load(methods.codeBytes()) != MethodError::None) return {};
    EditableCommandLine line;
    std::string text;
    const int last = code.lastLine();
    for (int n = 1; n <= last; ++n) {
        code.loadLine(n, line);
        const Value rendered = line.renderText(ref, scope.itemScope());
        const std::string_view lineText = asText(rendered.bytes());
        // An empty last line is dropped before its line end is written: the lines "a", "b" and ""
        // give "a\r\nb". A method with a single empty line gives an empty text.
        if (n == last && n > 1 && lineText.empty()) break;
        if (n > 1) text += kLineEnd;
        text += lineText;
    }
    return text;
}

/// Compiles the text into the method, which keeps its number and name. A text that does not compile raises the
/// runtime error and changes nothing; neither does one whose code is too long to keep.
bool assignMethodText(const ClassRef& ref, MethodList& methods, const CallRecord& call) {
    Value argument;
    call.argument(1, argument);
    // The text is converted before it is viewed as a string, so the compiler gets the converted
    // characters.
    inboundMap().convertValue(argument);
    CountedString scratch;
    const std::string text(argument.peekText(scratch));
    const int32_t number = methods.methodNumber();
    // An empty text skips the compiler and gives the method empty code. writeRowCode reports
    // success as 0, here and below.
    if (text.empty()) return methods.writeRowCode(number, {}, nullptr) == 0;
    DefinitionList classVariables = methods.classVariables();
    ClassRef compiled;
    // The text is compiled into a class of its own, which `compiled` then names, so the real
    // method stays untouched until the compiler has succeeded.
    const CompileResult result = compileMethodText(*ref.library, text, compiled, &classVariables);
    // From here on each way out has to call this, or the temporary class would stay in use. On
    // success it comes last, after its code and variables have been taken over.
    const auto forget = [&] { forgetClassInUse(compiled); };
    if (result.error != 0) {
        forget();
        setRuntimeError(static_cast<int32_t>(kTextDoesNotCompile),
                        fillMarks(resourceText(kTextDoesNotCompile), {result.message}));
        return false;
    }
    // The compiled method is row 0 of the temporary class.
    MethodList temporary(*ref.library, compiled.number);
    temporary.selectRow(0);
    // The code names its local variables by number, so the definitions compiled with it must be
    // written together with it.
    const DefinitionList locals = temporary.localVariables();
    if (methods.writeRowCode(number, temporary.codeBytes(), &locals) != 0) {
        forget();
        return false;
    }
    // The class's variables keep their values while the text's declarations join them.
    changeKeepingValues(makeScopeRef(ref.library, static_cast<int32_t>(ref.number)), item_group::kClassVariables,
                        [&] { methods.storeClassVariables(temporary.classVariables(), true); });
    forget();
    return true;
}

/// Copies another method of an open library into this one, with the class variables that come with it; a method
/// assigned to itself stays as it is.
bool assignWholeMethod(const ClassRef& ref, int16_t method, MethodList& methods, const CallRecord& call) {
    if (isWriteProtected(ref)) return false;
    const auto source = argumentOfClass<ClassMethodItem>(call, 1);
    if (!source || !isMethodNumber(source->method())) return false;
    const ClassRef& from = source->ref();
    // Comparing library, class and number finds the self-assignment before anything is opened. It
    // counts as success, without marking the class changed.
    if (from.library == ref.library && from.number == ref.number && source->method() == method) return true;
    // The source item may name a library closed since the item was made, so this is checked before
    // its flags are read.
    if (!notationHost().isOpenLibrary(from.library) || isWriteProtected(from)) return false;
    std::unique_ptr<MethodList> sourceMethods = openMethods(from);
    if (!sourceMethods) return false;
    sourceMethods->selectRow(source->method());
    MemHandle block;
    // The source is packed completely before the target is touched, so a failure to pack leaves
    // the target as it was.
    if (sourceMethods->packMethod(block) != 0) return false;
    if (methods.unpackMethod(block.bytes()) != 0) return false;
    methodChanged(ref, method);
    return true;
}

}  // namespace

// The library must be open: its flags are read through the pointer without a check. Callers that
// cannot be sure ask isOpenLibrary first.
bool isWriteProtected(const ClassRef& ref) {
    return (ref.library->classFlags(ref.number) & kWriteProtected) != 0;
}

// Gives null for class number 0, a library that is not open, a read error or a list without a row,
// so a caller has one case to test. Selecting the wanted row is left to the caller.
std::unique_ptr<MethodList> openMethods(const ClassRef& ref) {
    if (ref.number == 0 || !notationHost().isOpenLibrary(ref.library)) return nullptr;
    DataFileError error = DataFileError::None;
    auto methods = std::make_unique<MethodList>(*ref.library, ref.number, &error);
    if (error != DataFileError::None || !methods->hasRow()) return nullptr;
    return methods;
}

ClassMethodItem::ClassMethodItem(const ClassRef& ref, int16_t method, int16_t propertyCode)
    : NotationItem(ItemClass::ClassMethod, propertyCode, kMethodProperties), m_ref(ref), m_method(method) {}

// The cast needs `other` to be a ClassMethodItem already; the item class is not checked here.
bool ClassMethodItem::sameFields(const NotationItem& other) const {
    const auto& method = static_cast<const ClassMethodItem&>(other);
    return method.m_ref.library == m_ref.library && method.m_ref.number == m_ref.number && method.m_method == m_method;
}

bool ClassMethodItem::appendSegmentTokens(PathWriter& out) const {
    return appendMemberSegment(out, m_method);
}

void ClassMethodItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    // The codes go from the outside in: a property of the method, then a question about that
    // property, then one level more. Text followed by "can assign", for example, asks whether the
    // method's text can be set.
    const auto [asked, what, deeper] = std::array<int16_t, 3>{request.codes[0], request.codes[1], request.codes[2]};
    // The number is answered before the list is opened, so it is available even when the class's
    // methods cannot be read.
    if (asked == property::kNumber && what == 0) return result.setInt(m_method);
    std::unique_ptr<MethodList> methods = isMethodNumber(m_method) ? openMethods(m_ref) : nullptr;
    if (!methods && what == 0 && (asked == property::kValue || asked == property::kMethod)) return answerNone(result);
    // This stands before the test of the deeper code because the group's requests use that code
    // too. The group opens its own list, so no row needs selecting yet.
    if (methods && asked == kStoredVariables)
        return answerStoredLocalsGroup(*this, m_ref, m_method, request, call, result);
    if (!methods || deeper != 0) return handleCommonRequest(request, call, result);
    // Name, text and assignment below all work on the list's current row.
    methods->selectRow(m_method);
    const bool reads = what == property::kValue;
    switch (asked) {
        case property::kValue:
        case property::kMethod:
            if (reads) return answerItem(result, makeClassMethodItem(m_ref, m_method));
            break;
        case property::kName:
            if (reads && propertyCode() == property::kNone) {
                // A method without a name answers with its number, so unnamed method 7 reads as
                // "7".
                const std::string name = methods->getRowNameText();
                return result.setText(name.empty() ? std::string_view(intToText(m_method).view()) : name);
            }
            if (what >= property::kType && what <= property::kLength)
                return dataTypeConstant(what, DataType::Character, 0, kNameLength, result);
            if (what == property::kCanAssign) return result.setInt(1);
            if (what == property::kAssign) {
                std::string name = argumentText(call, 1);
                // A longer name is cut, not refused: of 300 bytes the first 255 are kept.
                if (name.size() > static_cast<size_t>(kNameLength)) name.resize(static_cast<size_t>(kNameLength));
                methods->setRowName(name);
                // A new name leaves the code alone, so the class is marked but the loaded method
                // is not discarded.
                m_ref.library->markClassDataChanged(m_ref.number, true);
                return result.setInt(1);
            }
            break;
        case property::kType:
        case property::kSubtype:
        case property::kLength:
            // As a value, a method is an object whose subtype is the item class of class methods.
            if (reads) return dataTypeConstant(asked, DataType::Object, kMethodSubtype, 0, result);
            break;
        case property::kAssign:
            if (reads) return answerFlag(result, assignWholeMethod(m_ref, m_method, *methods, call));
            break;
        case property::kCanAssign:
            if (reads) return answerFlag(result, !isWriteProtected(m_ref));
            break;
        case kMethodText: {
            // The type questions come before the lock test, so they are answered for a locked
            // class as well.
            if (what >= property::kType && what <= property::kLength)
                return dataTypeConstant(what, DataType::Character, 0, kTextLength, result);
            const bool changeable = !isWriteProtected(m_ref);
            if (what == property::kCanAssign || what == property::kCanUse) return answerFlag(result, changeable);
            // For a locked class both reading and setting the text go on to the common answers;
            // the text itself is never produced.
            if (!changeable) break;
            if (reads) return result.setText(methodText(m_ref, *methods));
            if (what != property::kAssign) break;
            const bool assigned = assignMethodText(m_ref, *methods, call);
            // A text that was refused leaves the loaded method in place, since the stored code has
            // not changed.
            if (assigned) methodChanged(m_ref, m_method);
            return answerFlag(result, assigned);
        }
        case kRunningVariables:
            // These variables exist only for a caller whose scope is this very method, so library,
            // class and method number must all match. Other callers, and a request for the group
            // itself, go to the common answers.
            if (const MethodScope* running = MethodScope::fromItemScope(call.scope);
                running && running->library() == m_ref.library && running->classNumber() == m_ref.number &&
                running->methodNumber() == m_method && !reads) {
                // The call is constant, so a copy carries the group's property code to the
                // variables group. If that group does not answer, the request still reaches
                // handleCommonRequest below.
                CallRecord groupCall = call;
                groupCall.groupProperty = kRunningVariables;
                if (answerVariablesGroup(item_group::kLocalVariables, what, groupCall, result)) return;
            }
            break;
        case property::kClass:
            if (reads) {
                const std::optional<LibraryClassKind> kind = m_ref.library->classKind(m_ref.number);
                return answerItem(result, makeGenericClassItem(m_ref, kind.value_or(LibraryClassKind::None)));
            }
            break;
        case property::kOwner:
            if (reads) {
                const std::optional<LibraryClassKind> kind = m_ref.library->classKind(m_ref.number);
                std::unique_ptr<NotationItem> owner =
                    makeGenericClassItem(m_ref, kind.value_or(LibraryClassKind::None));
                // The owner of a method is the class's group of methods, not the class item
                // itself, which the class property gives.
                return answerItem(result, groupParent(call, *owner, kMethodsGroup));
            }
            if (what == property::kCanUse) return result.setInt(1);
            break;
        default: break;
    }
    // Every case that leaves the switch without an answer arrives here.
    handleCommonRequest(request, call, result);
}

namespace {

/// The class's group of methods, below the class item with its default chain.
std::unique_ptr<NotationItem> makeMethodGroupParent(const ClassRef& ref) {
    // The class kind is asked only of an open library. For a closed one the kind is None, so an
    // item can still be built and its path shown.
    const std::optional<LibraryClassKind> kind =
        notationHost().isOpenLibrary(ref.library) ? ref.library->classKind(ref.number) : std::nullopt;
    std::unique_ptr<NotationItem> owner = makeGenericClassItem(ref, kind.value_or(LibraryClassKind::None));
    return NotationItem::childOf(owner, kMethodsGroup, false);
}

}  // namespace

std::unique_ptr<NotationItem> makeClassMethodItem(const ClassRef& ref, int16_t method) {
    return makeItem<ClassMethodItem>(makeMethodGroupParent(ref), ref, method);
}

std::unique_ptr<NotationItem> makeScopeInstanceItem(const ItemScope& scope, int16_t propertyCode) {
    const MethodScope* instance = MethodScope::fromItemScope(scope);
    // A scope without a method, with class 0 or with a number outside the table gives no item; the
    // range test also makes the later narrowing to int16_t exact.
    if (!instance || instance->classNumber() == 0 || !isMethodNumber(instance->methodNumber())) return nullptr;
    if (!notationHost().isOpenLibrary(instance->library())) return nullptr;
    const ClassRef ref{instance->library(), instance->classNumber()};
    // This item stands alone, without the chain of class and group above it; makeInstanceItemOf
    // builds the one that has it.
    return std::make_unique<ClassMethodItem>(ref, static_cast<int16_t>(instance->methodNumber()), propertyCode);
}

std::unique_ptr<NotationItem> makeInstanceItemOf(const ItemScope& scope) {
    const std::unique_ptr<NotationItem> instance = makeScopeInstanceItem(scope);
    if (!instance) return nullptr;
    // The cast holds because makeScopeInstanceItem returns either null or a ClassMethodItem.
    const auto& method = static_cast<const ClassMethodItem&>(*instance);
    return makeClassMethodItem(method.ref(), method.method());
}

namespace {

// The last member (43) and the one before another (48) are not in this table, so these requests
// get the group's default answers.
constexpr int16_t kMethodGroupMethods[] = {40, 41, 42, 44, 45, 46, 47, 49};
constexpr uint16_t kAddMethodArguments = 1;
/// A class has methods 0 to 500.
constexpr int kMostMethods = MethodList::kMaxIndex + 1;

/// The method of the class that an argument names; none for a method of another class.
std::optional<int> methodArgument(const CallRecord& call, int n, const ClassRef& ref) {
    const auto method = argumentOfClass<ClassMethodItem>(call, n);
    if (!method || method->ref().library != ref.library || method->ref().number != ref.number) return std::nullopt;
    return method->method();
}

/// Adds a method named by the add method's name argument: at the end, or before (45) or after (46) the method
/// given when that place lies inside the table.
std::optional<int> addMethod(MethodList& methods, const GroupRequest& asked, const ClassRef& ref,
                             const CallRecord& call) {
    const int count = methods.rowCount();
    // The table is full at 501 rows, numbers 0 to 500.
    if (count >= kMostMethods) return std::nullopt;
    int index = count;
    if (asked.method != group_method::kAdd) {
        const std::optional<int> member = methodArgument(call, 1, ref);
        if (!member) return std::nullopt;
        const int place = asked.method == group_method::kAddBefore ? *member : *member + 1;
        // With 5 methods, before method 3 gives index 3. After method 4 gives place 5, which is
        // the end anyway, and before method 0 gives place 0, which is not taken: the new method
        // goes to the end as number 5 and method 0 keeps its place.
        if (place > 0 && place < count) index = place;
    }
    std::string name = argumentText(call, asked.firstAddArgument());
    if (name.size() > static_cast<size_t>(kNameLength)) name.resize(static_cast<size_t>(kNameLength));
    methods.insertRow(index);
    // insertRow's outcome is read from the current row: if that is not the new index, the
    // insertion did not happen, and setRowName would rename another method.
    if (methods.currentIndex() != index) return std::nullopt;
    methods.setRowName(name);
    ref.library->markClassDataChanged(ref.number, true);
    return index;
}
constexpr GroupDefaults kMethodGroupDefaults{ItemClass::ClassMethod, kAddMethodArguments, kMethodGroupMethods,
                                             TextId{921}, TextId{0}};

std::optional<int> memberMethod(MethodList& methods, const GroupRequest& asked, const ClassRef& ref,
                                const CallRecord& call) {
    switch (asked.method) {
        case group_method::kFindByName:
            // A successful search moves the list to the row found, so the current index is the
            // answer.
            if (!methods.findRowByName(argumentText(call, 1))) return std::nullopt;
            return methods.currentIndex();
        case group_method::kFindByNumber: {
            const int32_t number = argumentInt(call, 1);
            return isMethodNumber(number) ? std::optional<int>(number) : std::nullopt;
        }
        case group_method::kFirst: return 0;
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: return addMethod(methods, asked, ref, call);
        case group_method::kNext: {
            const std::optional<int> method = methodArgument(call, 1, ref);
            if (!method) return std::nullopt;
            const int next = *method + 1;
            // The method after the last is none: with 5 methods, 4 + 1 is 5, which is not below
            // the row count.
            return next < methods.rowCount() ? std::optional<int>(next) : std::nullopt;
        }
        default: return std::nullopt;
    }
}

}  // namespace

// `classItem` must be a GenericClassItem, as the cast relies on it. The result is true on every
// path, as requests without a member are answered too, with none or a default.
bool classMethodsGroup(NotationItem& classItem, Request request, const CallRecord& call, Value& result) {
    const GroupRequest asked = GroupRequest::of(request);
    const ClassRef ref = static_cast<GenericClassItem&>(classItem).ref();
    if (asked.asked == 0 && asked.method == property::kValue) {
        answerItem(result, groupParent(call, classItem, kMethodsGroup));
        return true;
    }
    const bool known = std::ranges::find(kMethodGroupMethods, asked.method) != std::end(kMethodGroupMethods);
    if (asked.asked != 0 || !known) {
        answerGroupDefaults(classItem, kMethodGroupDefaults, request, call, result);
        return true;
    }
    // Opened only now, since the group itself and the default answers do not need the list. It may
    // be null, which both uses below test.
    std::unique_ptr<MethodList> methods = openMethods(ref);
    if (asked.method == group_method::kRemove) {
        const std::optional<int> removed = methods ? methodArgument(call, 1, ref) : std::nullopt;
        // A missing argument, or a method of another class, removes nothing and gets the group's
        // default answer.
        if (!removed) {
            answerGroupDefaults(classItem, kMethodGroupDefaults, request, call, result);
            return true;
        }
        // Moving a row to kNoMethod takes it out of the table.
        methods->moveRow(*removed, MethodList::kNoMethod);
        ref.library->markClassDataChanged(ref.number, true);
        answerFlag(result, true);
        return true;
    }
    const std::optional<int> member = methods ? memberMethod(*methods, asked, ref, call) : std::nullopt;
    if (!member) {
        answerNone(result);
        return true;
    }
    auto item =
        makeItem<ClassMethodItem>(groupParent(call, classItem, kMethodsGroup), ref, static_cast<int16_t>(*member));
    // Items reached by number or by stepping to the next one are flagged as such; those found by
    // name, first or newly added are not.
    item->setByNumber(asked.method == group_method::kFindByNumber || asked.method == group_method::kNext);
    answerItem(result, std::move(item));
    return true;
}

}  // namespace pardo::paths

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodErrors.h"

/// How parameters name classes and methods: "[library<separator>]class[/method number]" for a class, and up to
/// "library<separator>class<separator>method" (the last separator may be "/") for a method. Numbers above 11000 given
/// without a class name built-in routines.
namespace pardo {

class MethodCode;

namespace method_number {
constexpr int16_t kNone = -1;
/// Method numbers stay below this.
constexpr int32_t kLimit = 30000;
/// A number above this, given without a class, names a built-in routine.
constexpr int32_t kFirstBuiltIn = 11000;
}  // namespace method_number

/// What the shell tells about open libraries and menus. Without it only the library in hand is searched.
class ClassNameHost {
public:
    virtual ~ClassNameHost() = default;

    /// The open library of that name.
    virtual Library* findOpenLibrary(std::string_view /*name*/) { return nullptr; }
    /// Whether a name that begins with "*" names one of the runtime's standard menus.
    virtual bool isStandardMenu(std::string_view /*name*/) { return false; }
    /// The character between library, class and method names.
    virtual char libraryNameSeparator() { return '.'; }
    /// The number, 11000 plus its command, of the item at that place of a standard menu.
    virtual std::optional<int32_t> menuItemCommand(std::string_view /*menu*/, int /*item*/) { return std::nullopt; }
};

inline ClassNameHost& classNameHost() {
    return Service<ClassNameHost>::get();
}

/// A class that a notation path names. A path of kind 20 stands for a method and carries its number.
struct NotationClass {
    static constexpr int32_t kMethodPath = 20;

    ClassRef owner;
    int32_t kind = 0;
    int16_t method = method_number::kNone;
};

/// What only the notation can tell of the names in parameters: a name that is no class of the library may be the path
/// of one, and a method of a standard menu may be one of its items, which stand for built-in routines. The stand-in
/// knows neither.
class ClassNotation {
public:
    virtual ~ClassNotation() = default;

    /// The class that the path names; the text is in the runtime's character set.
    virtual std::optional<NotationClass> resolveClassReferenceText(const ItemScope& /*context*/,
                                                                   std::string_view /*path*/) {
        return std::nullopt;
    }
    /// The number, 11000 plus its command, of the item at that place of a standard menu; the shell knows them.
    virtual std::optional<int32_t> menuItemCommand(std::string_view menu, int item) {
        return classNameHost().menuItemCommand(menu, item);
    }
};

inline ClassNotation& classNotation() {
    return Service<ClassNotation>::get();
}

/// Which kinds of class a parameter may name. Any accepts every kind; WindowOrMenu, kinds 2 and 5.
struct ExpectedKinds {
    static constexpr int32_t kAny = 0;
    static constexpr int32_t kWindowOrMenu = 20;

    int32_t first = kAny;
    int32_t second = kAny;
};

/// The outcome of resolving a name: NothingToDo when there was nothing to resolve, ResolveFailed with the message.
struct ClassResolution {
    MethodError result = MethodError::NothingToDo;
    ClassRef owner;
    int16_t method = method_number::kNone;
    std::string message;
    /// The parameter's further parts: the arguments of a method call.
    std::optional<Parameter> arguments;
    /// The name of the standard menu that the name gave, which has no library.
    std::string standardMenu;
};

struct ClassNameOptions {
    bool number = false;  ///< A "/" and digits at the end give the method number.
    bool menus = false;   ///< A name beginning with "*" may name a standard menu.
    ExpectedKinds kinds;
};

/// Resolves a class name in the library (or the context's), with the current class for a bare method number.
ClassResolution resolveClassName(std::string_view name, const ClassRef& current, const ItemScope& context,
                                 ClassNameOptions options);

/// The same for parameter 0 of a line, evaluated first when asked. A stored name that contains "[" is an expression
/// that only running can give: it resolves to NothingToDo.
ClassResolution resolveClassParameter(const CommandLine& line, bool evaluate, const ClassRef& current,
                                      const ItemScope& context, ClassNameOptions options);

/// The file class that a name gives, as an item reference of its group, with the data file open for it when
/// `withDataFile` asks; nothing when the name gives none.
std::optional<ItemRef> resolveClassReference(const ItemScope& context, std::string_view name,
                                             bool withDataFile = false);

/// The method that parameter 0 of a call names, with the parameter's further parts as its arguments.
ClassResolution resolveMethodParameter(const CommandLine& line, const ClassRef& current, const ItemScope& context);

/// The number of the built-in routine that a method only calls, if that is all it does.
std::optional<int32_t> forwardsToBuiltIn(const MethodCode& method, const ClassRef& owner, const ItemScope& scope);

/// The name of the method that a line's main parameter names, for showing the line.
std::optional<std::string> namedMethodOf(const CommandLine& line, const ClassRef& owner, const ItemScope& context);

}  // namespace pardo

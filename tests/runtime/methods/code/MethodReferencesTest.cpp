/*
 * Checks how the text of a class or method name becomes a class reference with a method number,
 * and when a method does nothing but call a built-in routine. Names go straight to
 * resolveClassName, or are stored as parameter 0 of a command line and read from there. The tables
 * pair each text with its result, and a refused name is also judged by the message it leaves.
 * Tests that need notation paths or menu items install one fake for both services, which lasts
 * until the test ends.
 */
#include <gtest/gtest.h>

#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/code/MethodReferences.h"

namespace pardo {
namespace {

// The first flag lets a method number come with the name: "$cmethod", whose path carries method 4,
// resolves with these options and is refused with the default ones.
const ClassNameOptions kWithNumber{true, false, {}};

TEST(MethodReferences, BareNumbersNameMethodsOfTheCurrentClassOrBuiltInRoutines) {
    const ClassRef current{nullptr, 7};
    struct Case {
        std::string_view name;
        MethodError result;
        int16_t method;
        ClassNumber owner;
    };
    // A number from 1 to 11000 would belong to the current class, so " 12 " gives owner 7 once its
    // blanks are ignored. A built-in routine has owner 0 and keeps its full number, so 11005 is
    // not cut to 5 here. 29999 is the last number accepted, as 30000 already fails.
    const Case cases[] = {
        {"29999", MethodError::None, 29999, 0},  // above 11000: a built-in routine
        {" 12 ", MethodError::None, 12, 7},
        {"11005", MethodError::None, 11005, 0},
        {"30000", MethodError::ResolveFailed, -1, 0},
        {"", MethodError::NothingToDo, -1, 0},
        {"Orders50000", MethodError::ResolveFailed, -1, 0},  // no such class, but no number either
    };
    for (const auto& [name, result, method, owner] : cases) {
        const ClassResolution resolution = resolveClassName(name, current, {}, kWithNumber);
        EXPECT_EQ(resolution.result, result) << name;
        // The method and owner in the rows that fail only fill the table; they are not compared.
        if (result != MethodError::None) continue;
        EXPECT_EQ(resolution.method, method) << name;
        EXPECT_EQ(resolution.owner.number, owner) << name;
    }
    EXPECT_EQ(resolveClassName("30000", current, {}, kWithNumber).message,
              std::string(fillText(TextId{8112}, "30000").view()));
}

TEST(MethodReferences, ACallByNumberNamesAMethodOfTheCurrentClass) {
    EditableCommandLine call(40);
    call.setParameterBytes(0, {kindByte(ParameterKind::PlainText), asBytes(std::string_view("29999"))});
    // The same 29999 that resolveClassName takes for a built-in routine with owner 0 stays with
    // class 7 when it is read through a call's parameter.
    const ClassResolution resolution = resolveMethodParameter(call, {nullptr, 7}, {});
    EXPECT_EQ(resolution.result, MethodError::None);
    EXPECT_EQ(resolution.method, 29999);
    EXPECT_EQ(resolution.owner.number, 7);
}

TEST(MethodReferences, ANameThatNoLibraryKnowsIsReported) {
    // The slash parts the class from the method number, so the message for an unknown class names
    // "Nowhere" without the "/3".
    const ClassResolution resolution = resolveClassName("Nowhere/3", {}, {}, kWithNumber);
    EXPECT_EQ(resolution.result, MethodError::ResolveFailed);
    EXPECT_EQ(resolution.message, std::string(fillText(TextId{8109}, "Nowhere").view()));
    // Without a slash the digits are part of the class name and the class is reported as unknown.
    // With one, 50000 is a number out of range, and that is what the message tells, although no
    // class Orders is known either.
    EXPECT_EQ(resolveClassName("Orders50000", {}, {}, kWithNumber).message,
              std::string(fillText(TextId{8109}, "Orders50000").view()));
    EXPECT_EQ(resolveClassName("Orders/50000", {}, {}, kWithNumber).message,
              std::string(fillText(TextId{8112}, "Orders/50000").view()));
}

TEST(MethodReferences, AnExpressionIsLeftForRunningToResolve) {
    EditableCommandLine line(184);
    line.setParameterBytes(0, {kindByte(ParameterKind::PlainText), asBytes(std::string_view("[name]"))});
    // The square brackets mark a value that is worked out only when the line runs, so the result
    // is NothingToDo and not a failure.
    EXPECT_EQ(resolveClassParameter(line, false, {}, {}, kWithNumber).result, MethodError::NothingToDo);
}

TEST(MethodReferences, AMethodThatOnlyCallsABuiltInRoutineForwardsToIt) {
    auto callOf = [](std::string_view target) {
        EditableCommandLine line(40);
        line.setParameterBytes(0, {kindByte(ParameterKind::PlainText), asBytes(target)});
        return line;
    };
    MethodEditBuffer method;
    method.storeLine(1, EditableCommandLine(145));
    method.storeLine(2, callOf("11005"));
    EXPECT_EQ(forwardsToBuiltIn(method, {}, {}), 5);

    method.storeLine(3, callOf("11006"));  // a second call
    EXPECT_EQ(forwardsToBuiltIn(method, {}, {}), std::nullopt);
    // With the second call gone, the target alone decides the next result: 12 is an ordinary
    // method number, so nothing is forwarded.
    method.removeSlot(3);
    method.storeLine(2, callOf("12"));
    EXPECT_EQ(forwardsToBuiltIn(method, {}, {}), std::nullopt);
}

/// A notation that knows one path of each kind and the items of one standard menu.
class PathsAndMenus : public ClassNotation, public ClassNameHost {
public:
    std::optional<NotationClass> resolveClassReferenceText(const ItemScope&, std::string_view path) override {
        // A class path answers with a class and its kind, which the caller's expected kinds are
        // checked against.
        if (path == "$cwind") return NotationClass{{nullptr, 9}, static_cast<int32_t>(LibraryClassKind::Window)};
        // A method path has kMethodPath in place of a class kind and brings its own method number,
        // 4.
        if (path == "$cmethod") return NotationClass{{nullptr, 9}, NotationClass::kMethodPath, 4};
        return std::nullopt;
    }
    std::optional<int32_t> menuItemCommand(std::string_view menu, int item) override {
        if (menu != "*File" || item != 3) return std::nullopt;
        // The number includes the base of the built-in range. forwardsToBuiltIn takes the base off
        // again, which is why the menu test expects 25.
        return method_number::kFirstBuiltIn + 25;
    }
    bool isStandardMenu(std::string_view name) override { return name == "*File"; }
};

TEST(MethodReferences, ANameThatNoClassHasMayBeANotationPath) {
    PathsAndMenus notation;
    // Declared after the notation, so the service is taken down before the object it refers to is
    // destroyed.
    const Service<ClassNotation>::Scope paths(notation);
    const ClassNameOptions windows{true, false, {ExpectedKinds::kWindowOrMenu, 0}};
    struct Case {
        std::string_view name;
        ClassNameOptions options;
        MethodError result;
        int16_t method;
        TextId message;
    };
    // Text 8110 is for a path that is known but does not suit the options: a window where a file
    // class is wanted, a method where no number may come, or a second number after the path's own.
    // Text 8109 is for a path that the notation does not know.
    const Case cases[] = {
        {"$cwind/2", windows, MethodError::None, 2, {}},
        {"$cwind",
         {true, false, {static_cast<int32_t>(LibraryClassKind::File), 0}},
         MethodError::ResolveFailed,
         -1,
         TextId{8110}},
        {"$cmethod", kWithNumber, MethodError::None, 4, {}},
        {"$cmethod/2", kWithNumber, MethodError::ResolveFailed, -1, TextId{8110}},  // two numbers
        {"$cmethod", {}, MethodError::ResolveFailed, -1, TextId{8110}},
        {"$nothing", kWithNumber, MethodError::ResolveFailed, -1, TextId{8109}},
    };
    for (const auto& [name, options, result, method, message] : cases) {
        const ClassResolution resolution = resolveClassName(name, {}, {}, options);
        EXPECT_EQ(resolution.result, result) << name;
        if (result == MethodError::None) {
            EXPECT_EQ(resolution.owner.number, 9) << name;
            EXPECT_EQ(resolution.method, method) << name;
        } else {
            // Message 8110 quotes the path without its number, so "$cmethod/2" is shown as
            // "$cmethod". A name without a slash stays whole, since substr takes npos as the full
            // length.
            const std::string_view shown = name.substr(0, name.find('/'));
            EXPECT_EQ(resolution.message, std::string(fillText(message, message == TextId{8110} ? shown : name).view()))
                << name;
        }
    }
}

TEST(MethodReferences, AnItemOfAStandardMenuForwardsToItsRoutine) {
    PathsAndMenus notation;
    const Service<ClassNotation>::Scope paths(notation);
    // Each service is installed by its own type, so the one object needs two scopes: paths are
    // asked of ClassNotation and menus of ClassNameHost.
    const Service<ClassNameHost>::Scope menus(notation);
    const auto forwards = [](std::string_view target) {
        EditableCommandLine line(40);
        line.setParameterBytes(0, {kindByte(ParameterKind::PlainText), asBytes(target)});
        MethodEditBuffer method;
        method.storeLine(1, line);
        return forwardsToBuiltIn(method, {}, {});
    };
    EXPECT_EQ(forwards("*File/3"), 25);
    // Item 4 has no command although its menu is a standard one, while "*Edit" is no standard menu
    // at all. Both end without a routine.
    EXPECT_EQ(forwards("*File/4"), std::nullopt);
    EXPECT_EQ(forwards("*Edit/3"), std::nullopt);
}

}  // namespace
}  // namespace pardo

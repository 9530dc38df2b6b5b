/*
 * Turns the text of command parameters into a library, a class and a method number, and reports
 * the outcome as a ClassResolution. A call's parameter goes through resolveMethodParameter, which
 * tries a bare number, then library, class and method segments, and last falls back on
 * resolveClassName. That one searches the libraries first, then the standard menus, then the
 * notation, and checks the kind of what it found. The splitting helpers hand on views into the
 * text they were given, so that text has to outlive their results. forwardsToBuiltIn and
 * namedMethodOf use the resolutions to look into a method's code and into method lists.
 */
#include "runtime/methods/code/MethodReferences.h"

#include <algorithm>
#include <vector>

#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/MethodList.h"

namespace pardo {

namespace {

constexpr TextId kClassNotFound{8109};
constexpr TextId kWrongKind{8110};
constexpr TextId kNumberTooLarge{8112};
constexpr char kMethodSeparator = '/';
constexpr char kMenuMark = '*';
constexpr int kMaxReferenceSegments = 3;
constexpr size_t kMaxReferenceSegmentLength = 255;
/// The class kind that a standard menu counts as.
constexpr auto kMenuKind = LibraryClassKind::Menu;

// The message is filled in while the name is at hand and copied into the resolution, which so
// keeps no view of the caller's text.
ClassResolution failure(TextId message, std::string_view name) {
    ClassResolution resolution;
    resolution.result = MethodError::ResolveFailed;
    resolution.message = fillText(message, name).view();
    return resolution;
}

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

bool allDigits(std::string_view text) {
    // The test for empty is needed because all_of is true for an empty range.
    return !text.empty() && std::ranges::all_of(text, isDigit);
}

/// A method number at the end of a name, after a "/" or making up the whole name. Digits that merely end a class
/// name are part of the name, however large they are.
struct NumberSplit {
    std::string_view name;
    int32_t number = method_number::kNone;
    bool tooLarge = false;
};

// Scans the digits back from the end. "Orders/12" gives the name "Orders" and number 12, "12"
// gives an empty name and number 12, and "Orders12" stays whole with kNone.
NumberSplit splitMethodNumber(std::string_view name) {
    size_t position = name.size();
    while (position > 0 && isDigit(name[position - 1])) --position;
    const std::string_view digits = name.substr(position);
    const bool afterSlash = position > 0 && position < name.size() && name[position - 1] == kMethodSeparator;
    if (digits.empty() || (position > 0 && !afterSlash)) return {name};
    int64_t value = 0;
    for (const char digit : digits) {
        value = value * 10 + (digit - '0');
        // The limit is tested after each digit, so the value cannot overflow however many digits
        // follow. 29999 is the largest number that passes, and it fits the int16_t of the
        // resolution.
        if (value >= method_number::kLimit) return {name, 0, true};
    }
    // For "/12" the part before the slash is empty, so it counts as a bare number just as "12"
    // does.
    return {afterSlash ? name.substr(0, position - 1) : std::string_view(), static_cast<int32_t>(value)};
}

bool kindAccepted(int32_t expected, LibraryClassKind kind) {
    const auto value = static_cast<int32_t>(kind);
    if (expected == ExpectedKinds::kAny) return true;
    if (expected == ExpectedKinds::kWindowOrMenu) return kind == LibraryClassKind::Window || kind == kMenuKind;
    return value == expected;
}

std::optional<Library::ListedClass> findClassIn(Library* library, std::string_view name) {
    // A missing library finds nothing, so callers need not test for one before they search.
    if (!library) return std::nullopt;
    return library->findClass(name, ClassFilter{true, true});
}

/// The class of the name, in another open library when the name says so.
std::optional<std::pair<Library*, Library::ListedClass>> lookUpClass(std::string_view name, Library* library) {
    const char separator = classNameHost().libraryNameSeparator();
    const size_t split = name.find(separator);
    // The name is cut at its first separator, and only when something follows it. With "." as the
    // separator, "Stock.Orders" looks for Orders in the open library Stock; if either is not
    // found, the whole text is looked up as a class name in the library in hand.
    if (split != std::string_view::npos && split + 1 < name.size()) {
        if (Library* const other = classNameHost().findOpenLibrary(name.substr(0, split)))
            if (const auto found = findClassIn(other, name.substr(split + 1))) return std::pair{other, *found};
    }
    if (const auto found = findClassIn(library, name)) return std::pair{library, *found};
    return std::nullopt;
}

/// The text as the runtime holds it, when the character maps are on.
std::string inboundText(std::string_view text) {
    // The map converts in place, so it works on a copy and leaves the caller's text as it was.
    std::string converted(text);
    (void)inboundMap().convertBuffer(MutableBytes(reinterpret_cast<uint8_t*>(converted.data()), converted.size()));
    return converted;
}

std::string parameterText(const ItemScope& context, const Parameter& parameter) {
    // Plain text is taken as it stands, and so is name text without a "[". Everything else is
    // evaluated as a calculation in the context.
    const bool plain = parameter.kind == kindByte(ParameterKind::PlainText) ||
                       (parameter.kind == kindByte(ParameterKind::NameText) &&
                        std::ranges::find(parameter.bytes, uint8_t{'['}) == parameter.bytes.end());
    if (plain) return std::string(asText(parameter.bytes));
    Value value;
    evaluator().evaluateParameter(currentItems(), context, parameter.asCalculation(), value);
    return std::string(value.toText().view());
}

/// The segments of a method reference, library first; nothing for more than three.
std::optional<std::vector<std::string_view>> methodSegments(std::string_view text) {
    const char separator = classNameHost().libraryNameSeparator();
    std::vector<std::string_view> segments;
    size_t end = text.size();
    // Runs from the end because only the last separator may be a "/". With "." as the separator,
    // "Stock.Orders/print" is cut into print, Orders and, after the loop, Stock. In "a/b.c" the
    // slash comes after the first cut, so "a/b" stays one segment.
    for (size_t position = text.size(); position > 0; --position) {
        const char character = text[position - 1];
        const bool last = segments.empty();
        if (character != separator && !(last && character == kMethodSeparator)) continue;
        segments.insert(segments.begin(), text.substr(position, end - position));
        end = position - 1;
        // What is left of the text still becomes a segment below, so three segments cut here
        // already mean a fourth.
        if (static_cast<int>(segments.size()) >= kMaxReferenceSegments) return std::nullopt;
    }
    segments.insert(segments.begin(), text.substr(0, end));
    return segments;
}

std::optional<int32_t> methodByName(Library& library, ClassNumber number, std::string_view name) {
    const std::optional<int32_t> digits = textToInt(name);
    // A number from 0 to the limit is taken without looking whether the class has such a method.
    // Other text, larger numbers included, is searched for as a name.
    if (digits && *digits >= 0 && *digits <= method_number::kLimit) return digits;
    MethodList methods(library, number);
    if (!methods.findRowByName(name)) return std::nullopt;
    return methods.currentIndex();
}

/// Library, class and method segments, resolved in turn; each is 1 to 255 characters long.
std::optional<ClassResolution> resolveSegments(std::span<const std::string_view> segments, const ClassRef& current,
                                               const ItemScope& context) {
    ClassResolution resolution;
    resolution.owner = current;
    size_t next = 0;
    auto valid = [](std::string_view segment) {
        return !segment.empty() && segment.size() <= kMaxReferenceSegmentLength;
    };
    if (segments.size() == kMaxReferenceSegments) {
        if (!valid(segments[0])) return std::nullopt;
        Library* const library = classNameHost().findOpenLibrary(segments[0]);
        if (!library) return std::nullopt;
        // Class number 0 says that the library is known but the class is not; the next step fills
        // it in.
        resolution.owner = {library, 0};
        ++next;
    }
    // Two segments left are a class and a method, whether or not a library came before them. A
    // single segment skips this step and is looked up in the current class.
    if (segments.size() - next == 2) {
        if (!valid(segments[next])) return std::nullopt;
        Library* const library = resolution.owner.library ? resolution.owner.library : context.library;
        const auto found = findClassIn(library, segments[next]);
        if (!found) return std::nullopt;
        resolution.owner = {library, found->number};
        ++next;
    }
    if (!valid(segments[next]) || !resolution.owner.library) return std::nullopt;
    // While the class number is 0, only a segment made up of digits may go on to methodByName.
    if (resolution.owner.number == 0 && !allDigits(segments[next])) return std::nullopt;
    const std::optional<int32_t> method =
        methodByName(*resolution.owner.library, resolution.owner.number, segments[next]);
    if (!method) return std::nullopt;
    resolution.method = static_cast<int16_t>(*method);
    resolution.result = MethodError::None;
    return resolution;
}

}  // namespace

ClassResolution resolveClassName(std::string_view name, const ClassRef& current, const ItemScope& context,
                                 ClassNameOptions options) {
    name = withoutSpaces(name, true, true);
    if (name.empty()) return {};
    NumberSplit split{name};
    if (options.number) {
        split = splitMethodNumber(name);
        if (split.tooLarge) return failure(kNumberTooLarge, name);
    }
    ClassResolution resolution;
    resolution.method = static_cast<int16_t>(split.number);
    if (split.name.empty()) {
        if (split.number < 0) return {};
        // Only a bare number leaves the name empty. Up to 11000 it belongs to the current class;
        // above that, as with 11005, the owner stays empty because the number names a built-in
        // routine.
        if (split.number <= method_number::kFirstBuiltIn) resolution.owner = current;
        resolution.result = MethodError::None;
        return resolution;
    }
    Library* const library = current.library ? current.library : context.library;
    std::optional<LibraryClassKind> kind;
    // The order decides between equal names: a library class whose name begins with "*" is taken
    // before a standard menu, and the notation is asked last.
    if (const auto found = lookUpClass(split.name, library)) {
        resolution.owner = {found->first, found->second.number};
        kind = found->second.kind;
    } else if (options.menus && split.name.front() == kMenuMark && classNameHost().isStandardMenu(split.name)) {
        kind = kMenuKind;
        // The owner stays empty for a standard menu, so the name alone identifies it.
        // forwardsToBuiltIn recognises a menu by exactly this: no library, but a menu name.
        resolution.standardMenu = split.name;
    } else if (const auto path = classNotation().resolveClassReferenceText(context, inboundText(split.name))) {
        if (path->kind == NotationClass::kMethodPath) {
            // The path gives the method itself, which leaves no room for a number of the name's own.
            if (!options.number || split.number != method_number::kNone) return failure(kWrongKind, split.name);
            return {MethodError::None, path->owner, path->method, {}, {}, {}};
        }
        resolution.owner = path->owner;
        kind = static_cast<LibraryClassKind>(path->kind);
    } else {
        return failure(kClassNotFound, split.name);
    }
    // As the second kind, kAny means that there is no second choice, not that every kind will do.
    // With {File, 0} a window class fails here, while kAny as the first kind accepts everything.
    if (!kindAccepted(options.kinds.first, *kind) &&
        (options.kinds.second == ExpectedKinds::kAny || static_cast<int32_t>(*kind) != options.kinds.second))
        return failure(kWrongKind, split.name);
    resolution.result = MethodError::None;
    return resolution;
}

ClassResolution resolveClassParameter(const CommandLine& line, bool evaluate, const ClassRef& current,
                                      const ItemScope& context, ClassNameOptions options) {
    // The evaluated text lives until the end of this statement, which is long enough because the
    // resolution owns its strings.
    if (evaluate) return resolveClassName(line.getTextParameter(context, true).view(), current, context, options);
    const MemHandle stored = line.getParameterText(0, context, true, true);
    if (stored.text().find('[') != std::string_view::npos) return {};
    return resolveClassName(stored.text(), current, context, options);
}

std::optional<ItemRef> resolveClassReference(const ItemScope& context, std::string_view name, bool withDataFile) {
    // With number splitting off, "Orders/2" is looked up as a whole name, and a notation path to a
    // method is refused as the wrong kind.
    const ClassNameOptions fileClasses{false, false, {static_cast<int32_t>(LibraryClassKind::File), 0}};
    const ClassResolution resolution = resolveClassName(name, {context.library, 0}, context, fileClasses);
    if (resolution.result != MethodError::None || !resolution.owner.library) return std::nullopt;
    const ClassNumber record = resolution.owner.library->fileClassRecord(resolution.owner.number);
    if (record == 0) return std::nullopt;
    const ItemScope scope{resolution.owner.library, 0, 0};
    return ItemRef(scope, record, 0, withDataFile ? fileClassDataFile(scope, record) : nullptr);
}

ClassResolution resolveMethodParameter(const CommandLine& line, const ClassRef& current, const ItemScope& context) {
    const Parameter parameter = line.getParameter(0, true);
    if (parameter.empty()) return {};
    Parameter name = parameter;
    std::optional<Parameter> arguments;
    if (parameter.kind == kindByte(ParameterKind::NamedList)) {
        const std::optional<ParameterPart> first = findParameterPart(1, parameter.bytes);
        if (!first) return {};
        // The first part of a list names the method. The arguments keep the whole list, the name
        // part included, and are set only when there are further parts.
        name = {first->kind, parameter.bytes.subspan(first->offset, first->length)};
        if (parameterPartCount(parameter.bytes) > 1) arguments = parameter;
    }
    const std::string text = parameterText(context, name);
    // A bare number gets the current class as its owner even above 11000, so a built-in routine
    // has to be told by its number and not by an empty owner. Numbers above 30000 go on to the
    // steps below.
    if (allDigits(text)) {
        const std::optional<int32_t> number = textToInt(text);
        if (number && *number <= method_number::kLimit) {
            ClassResolution resolution{MethodError::None, current, static_cast<int16_t>(*number), {}, arguments};
            return resolution;
        }
    }
    // A single segment is tried as a method of the current class, so such a method hides a class
    // of the same name. Failure here reports nothing yet; the reading as a class name below
    // supplies the message.
    if (const auto segments = methodSegments(text)) {
        if (auto resolved = resolveSegments(*segments, current, context)) {
            resolved->arguments = arguments;
            return *resolved;
        }
    }
    ClassResolution resolution =
        resolveClassName(text, current, context, {true, true, {ExpectedKinds::kWindowOrMenu, 0}});
    resolution.arguments = arguments;
    return resolution;
}

std::optional<int32_t> forwardsToBuiltIn(const MethodCode& method, const ClassRef& owner, const ItemScope& scope) {
    std::optional<ClassResolution> call;
    LineWalker walker(method.codeBytes());
    while (walker.next()) {
        const CommandNumber command = walker.line().command;
        if (command == command::kComment || command == command::kHelpHeading) continue;
        const bool isCall = command == command::kDoMethod || command == command::kCallMethod;
        // Any other command rules the method out, and so does a second call, because the method
        // then does more than forward.
        if (!isCall || call) return std::nullopt;
        call = resolveMethodParameter(CommandLine(method.code(), walker.offset()), owner, scope);
    }
    // A method without a call line ends here too, as does a call that names a class but no method,
    // since its number is kNone.
    if (!call || call->result != MethodError::None || call->method <= 0) return std::nullopt;
    int32_t routine = call->method;
    // An item of a standard menu stands for a built-in routine of its own.
    if (routine < method_number::kFirstBuiltIn && !call->owner.library && !call->standardMenu.empty())
        routine = classNotation().menuItemCommand(call->standardMenu, routine).value_or(0);
    // An unknown menu item has become 0 by now, so this test rejects it together with ordinary
    // method numbers.
    if (routine < method_number::kFirstBuiltIn) return std::nullopt;
    // Routines are counted from the base, so a call of 11042 returns 42.
    return routine - method_number::kFirstBuiltIn;
}

std::optional<std::string> namedMethodOf(const CommandLine& line, const ClassRef& owner, const ItemScope& context) {
    const bool callsMethod = line.command() == command::kDoMethod || line.command() == command::kCallMethod;
    // For a call the parameter is read as a method reference, which may be evaluated. For other
    // commands it is a stored class name with an optional method number, and one that contains "["
    // gives no name.
    const ClassResolution resolution =
        callsMethod
            ? resolveMethodParameter(line, owner, context)
            : resolveClassParameter(line, false, owner, context, {true, true, {ExpectedKinds::kWindowOrMenu, 0}});
    if (resolution.result != MethodError::None || resolution.method < 0 || !resolution.owner.library)
        return std::nullopt;
    MethodList methods(*resolution.owner.library, resolution.owner.number);
    // A number can resolve without there being such a method, as built-in numbers do, so it is
    // checked against the list before a row is selected.
    if (resolution.method >= methods.rowCount()) return std::nullopt;
    methods.selectRow(resolution.method);
    std::string name = methods.getRowNameText();
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace pardo

/*
 * Answers requests to an open library and to the group of open libraries below the root. The
 * library item holds a plain pointer that it does not own, so a request first asks the host
 * whether that library is still open and follows the pointer after that. Variables and class
 * groups are handed on with their full triple; the remaining properties go through one switch,
 * where leaving a case with break means the common answer. The group handler finds, opens and
 * closes libraries through the host and wraps the results as library items.
 */
#include "runtime/notation/LibraryItem.h"

#include <array>
#include <cmath>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/MappedCase.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryPreferencesItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/VariableItem.h"

namespace pardo::paths {
namespace {

namespace library_property {
// This code is compared with the item's own property code, not with a requested one: an item
// reached through it can have another library assigned to it.
constexpr int16_t kCurrentLibrary = 67;
constexpr int16_t kReadOnly = 100;
constexpr int16_t kKeepOpen = 101;
constexpr int16_t kFileName = 102;
constexpr int16_t kOpenMode = 103;
constexpr int16_t kIncludesReserved = 105;
constexpr int16_t kVariables = 106;
constexpr int16_t kVariablesFromOutside = 107;
constexpr int16_t kShared = 114;
constexpr int16_t kSize = 180;
constexpr int16_t kFreeSpace = 181;
}  // namespace library_property

// Codes listed here without a case in handleRequest or a group handler end at the common answer.
// The size must equal the number of codes, or code 0 would fill the rest.
constexpr auto kLibraryProperties = withCommonProperties(
    std::array<int16_t, 18>{114, 100, 101, 102, 180, 181, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 74});

constexpr uint8_t kLibrarySubtype = 9;
constexpr int32_t kFileNameLength = 255;
constexpr size_t kLongestLibraryName = 255;
constexpr uint16_t kFirstSegment = 1;
constexpr int64_t kBlockBytes = 512;
/// A library's data file grows to at most this many blocks through its item.
constexpr int64_t kMostBlocks = 65520;

/// The parts of a request that a property handler reads: the property, what is asked of it, and whether the
/// triple goes deeper.
struct Asked {
    int16_t property;
    int16_t what;
    bool deeper;
};

// An empty name is refused and a longer one is cut to 255 bytes, so the stored name can differ
// from the argument. Class browsers are refreshed after the host has accepted the name, since they
// would otherwise still show the old one.
bool rename(Library& library, const CallRecord& call) {
    std::string name = argumentText(call, 1);
    if (name.empty()) return false;
    if (name.size() > kLongestLibraryName) name.resize(kLongestLibraryName);
    if (!notationHost().renameLibrary(library, name)) return false;
    classOperationHost().refreshClassBrowsers(LibraryClassKind::None, ClassRef{&library, 0});
    return true;
}

// The name is looked up among the open libraries and the first match becomes current. A library
// that is not open gives false and leaves the current one as it was.
bool makeCurrent(const CallRecord& call) {
    const std::string name = argumentText(call, 1);
    NotationHost& host = notationHost();
    for (Library* open : host.openLibraries()) {
        if (!sameText(host.libraryName(open), name, true)) continue;
        host.setCurrentLibrary(*open);
        return true;
    }
    return false;
}

/// The data file grows to hold the size asked for, in whole blocks; it never shrinks.
bool grow(Library& library, const CallRecord& call) {
    Value argument;
    call.argument(1, argument);
    const double bytes = argument.getNumber();
    // Adding 255 and rounding halves upwards gives the next whole block for whole byte counts:
    // 1024 gives 1279 / 512 = 2.498, so 2 blocks, and 1025 gives 1280 / 512 = 2.5, so 3.
    const auto wanted = static_cast<int64_t>(std::llround((bytes + 255) / static_cast<double>(kBlockBytes)));
    Library::Usage usage;
    if (library.usage(usage) != DataFileError::None) return false;
    // The usage is counted in blocks, like the wanted size. Asking for the present size is also
    // answered with false, as there is nothing to grow.
    if (wanted <= static_cast<int64_t>(usage.size) || wanted > kMostBlocks) return false;
    return library.ensureSize(wanted * kBlockBytes) == DataFileError::None;
}

// A usage that cannot be read shows as 0 bytes. At the 65520 blocks that grow allows, the result
// is 33546240, well inside 32 bits.
int32_t usageBytes(Library& library, bool free) {
    Library::Usage usage;
    if (library.usage(usage) != DataFileError::None) return 0;
    return static_cast<int32_t>((free ? usage.free : usage.size) * kBlockBytes);
}

/// The variables of the library as its methods see them, or their definitions as seen from outside.
bool answerVariables(Library* library, Request request, const CallRecord& call, Value& result) {
    const int16_t group = request.codes[0];
    // The variables themselves are reached just from code that runs in the same library. False
    // lets the caller try its other handlers.
    if (group == library_property::kVariables && call.scope.library != library) return false;
    // The record is copied because the group property and, from outside, the scope are replaced;
    // the caller's record must stay as it is for later handlers.
    CallRecord groupCall = call;
    groupCall.groupProperty = group;
    const bool outside = group == library_property::kVariablesFromOutside;
    // From outside, the caller's scope is exchanged for one that names this library with both
    // numbers 0, so that the definitions are looked up here and not in the calling library.
    if (outside) groupCall.scope = ItemScope{library, 0, 0};
    return answerVariablesGroup(item_group::kLibraryVariables, request.codes[1], groupCall, result,
                                outside ? GroupMembers::Definitions : GroupMembers::Variables);
}

}  // namespace

LibraryItem::LibraryItem(Library* library, int16_t propertyCode)
    : NotationItem(ItemClass::Library, propertyCode, kLibraryProperties), m_library(library) {}

// Asks by pointer value, which also works once the library is closed. Code that follows m_library
// has to come after this test.
bool LibraryItem::isOpen() const {
    return notationHost().isOpenLibrary(m_library);
}

bool LibraryItem::sameFields(const NotationItem& other) const {
    return static_cast<const LibraryItem&>(other).m_library == m_library;
}

void LibraryItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (!isOpen()) {
        // A closed library is an empty object when its value is asked; other requests get the
        // common answer, which does not depend on the library here.
        const bool asksValue =
            request.codes[1] == 0 && (request.codes[0] == property::kValue || request.codes[0] == property::kLibrary);
        return asksValue ? answerNone(result) : handleCommonRequest(request, call, result);
    }
    const Asked asked{request.codes[0], request.codes[1], request.codes[2] != 0};
    if (asked.property == library_property::kVariables || asked.property == library_property::kVariablesFromOutside) {
        // A request for the group's own value is not a method call and stays out of
        // answerVariables.
        if (asked.what != property::kValue && answerVariables(m_library, request, call, result)) return;
    }
    // Class groups need the third code too, so this test stands before the one that sends deeper
    // requests away.
    if (isClassGroup(asked.property)) return libraryClassGroup(*this, request, call, result);
    if (asked.deeper) return handleCommonRequest(request, call, result);
    Library& library = *m_library;
    const bool reads = asked.what == property::kValue;
    const bool assigns = asked.what == property::kAssign;
    const bool asksCanAssign = asked.what == property::kCanAssign;
    switch (asked.property) {
        case property::kValue:
        case property::kLibrary:
            if (reads) return answerItem(result, makeLibraryItem(m_library));
            break;
        case property::kName:
            // The name is read here just for an item without a property code; with one, the common
            // answer is used. Renaming works in both cases.
            if (reads && propertyCode() == property::kNone)
                return result.setText(notationHost().libraryName(m_library));
            if (assigns) return answerFlag(result, rename(library, call));
            if (asksCanAssign) return result.setInt(1);
            break;
        case property::kType:
        case property::kSubtype:
        case property::kLength:
            if (reads) return dataTypeConstant(asked.property, DataType::Object, kLibrarySubtype, 0, result);
            break;
        case property::kAssign:
            // Assigning to the item itself makes the library named by the argument current. It
            // applies to an item reached as the current library, not to one reached through the
            // group.
            if (reads && propertyCode() == library_property::kCurrentLibrary)
                return answerFlag(result, makeCurrent(call));
            break;
        case property::kCanAssign:
            if (reads && propertyCode() == library_property::kCurrentLibrary) return result.setInt(1);
            break;
        case property::kOwner:
            // The owner is the group of libraries below a root, taken from the caller's own chain
            // when that has the segment.
            if (reads) return answerItem(result, groupParent(call, RootItem(), kLibrariesGroup));
            if (asked.what == property::kCanUse) return result.setInt(1);
            break;
        case library_property::kReadOnly:
            if (reads) return answerFlag(result, library.isLibraryLocked());
            if (assigns) {
                // Locking goes one way: on a locked library the answer is 0 whatever is assigned,
                // and the argument is not even looked at. Assigning 0 to an unlocked library also
                // answers 0 and changes nothing.
                const bool lock = !library.isLibraryLocked() && argumentIsSet(call);
                return answerFlag(result, lock && library.lockLibrary() == DataFileError::None);
            }
            if (asksCanAssign) return answerFlag(result, !library.isLibraryLocked());
            break;
        case library_property::kKeepOpen:
            if (reads) return answerFlag(result, notationHost().keepsOpen(m_library));
            if (assigns) {
                notationHost().setKeepsOpen(library, argumentIsSet(call));
                return result.setInt(1);
            }
            if (asksCanAssign) return result.setInt(1);
            break;
        case library_property::kFileName:
            if (reads) return result.setText(library.segmentName(kFirstSegment));
            // Relies on the type, subtype and length codes lying in this order without other codes
            // between them.
            if (asked.what >= property::kType && asked.what <= property::kLength)
                return dataTypeConstant(asked.what, DataType::Character, 0, kFileNameLength, result);
            break;
        case library_property::kSize:
            if (reads) return result.setInt(usageBytes(library, false));
            if (assigns) return answerFlag(result, grow(library, call));
            if (asksCanAssign) return result.setInt(1);
            break;
        case library_property::kFreeSpace:
            if (reads) return result.setInt(usageBytes(library, true));
            break;
        case library_property::kOpenMode:
            if (reads) return result.setInt(notationHost().openModeFlags(library));
            break;
        case library_property::kShared:
            if (reads) return answerFlag(result, library.isOpenShared());
            if (assigns) {
                const bool shared = argumentIsSet(call);
                // A library already in the wanted mode answers 1 without being switched. Otherwise
                // setOpenMode returns the mode that results, and the answer is 1 when that is the
                // wanted one.
                return answerFlag(result, shared == library.isOpenShared() || library.setOpenMode(shared) == shared);
            }
            if (asksCanAssign) return result.setInt(1);
            break;
        case library_property::kIncludesReserved:
            if (reads) return answerFlag(result, notationHost().includesReservedClasses(library));
            if (assigns)
                return answerFlag(result, notationHost().setIncludesReservedClasses(library, argumentIsSet(call)));
            if (asksCanAssign) return result.setInt(1);
            break;
        default: break;
    }
    // Reached by unknown properties and by known ones asked for something they do not offer, such
    // as an assignment to the free space.
    handleCommonRequest(request, call, result);
}

std::unique_ptr<NotationItem> LibraryItem::makeChild(int16_t code) const {
    if (code == kPreferencesProperty) return std::make_unique<LibraryPreferencesItem>(m_library);
    return NotationItem::makeChild(code);
}

// Builds a full chain from a new root through the libraries group, so the item can be used without
// the caller's chain.
std::unique_ptr<NotationItem> makeLibraryItem(Library* library) {
    std::unique_ptr<NotationItem> root = std::make_unique<RootItem>();
    return makeItem<LibraryItem>(NotationItem::childOf(root, kLibrariesGroup, false), library);
}

namespace {

// Find by name, first, add, next and remove are the methods reported as supported.
constexpr int16_t kLibrariesMethods[] = {40, 42, 44, 47, 49};
// Low byte 1 and high byte 5: adding takes one to five arguments, of which the path has to be
// there.
constexpr uint16_t kOpenArguments = 0x0501;
constexpr GroupDefaults kLibrariesDefaults{ItemClass::Library, kOpenArguments, kLibrariesMethods, TextId{900},
                                           TextId{901}};

// Null for an argument of another class and for a library that has been closed since, so callers
// may follow the result without asking again.
Library* libraryArgument(const CallRecord& call, int n) {
    const auto item = argumentOfClass<LibraryItem>(call, n);
    return item && item->isOpen() ? item->library() : nullptr;
}

// Null both for the last library and for one that is not in the list. With A, B and C open, B
// gives C and C gives null.
Library* libraryAfter(Library* library) {
    const std::vector<Library*> open = notationHost().openLibraries();
    const auto at = std::ranges::find(open, library);
    return at == open.end() || at + 1 == open.end() ? nullptr : *(at + 1);
}

/// Opens the library that the arguments name; its error goes into the variable that the last one names, if any.
Library* openFromArguments(const GroupRequest& asked, const CallRecord& call) {
    // For method 44 the path is argument 1 and the password argument 4; for 45 and 46 they are 2
    // and 5, as the member comes first.
    const int first = asked.firstAddArgument();
    NotationHost::OpenRequest open;
    open.path = argumentText(call, first);
    if (open.path.empty()) return nullptr;
    open.create = argumentInt(call, first + 1) != 0;
    open.internalName = argumentText(call, first + 2);
    open.password = argumentText(call, first + 3);
    // The password is put in upper case before it reaches the host, so the case in which it was
    // typed makes no difference.
    for (char& letter : open.password) letter = upperCaseChar(letter);
    int16_t error = 0;
    return notationHost().openLibrary(open, error);
}

}  // namespace

void answerLibrariesGroup(NotationItem& root, Request request, const CallRecord& call, Value& result) {
    const GroupRequest asked = GroupRequest::of(request);
    // Wraps a library as a member of the group. Null becomes an empty object, so the lookups below
    // can pass on their result without a test.
    const auto member = [&](Library* library) {
        if (!library) return answerNone(result);
        answerItem(result, makeItem<LibraryItem>(groupParent(call, root, kLibrariesGroup), library));
    };
    NotationHost& host = notationHost();
    // A third code asks about a method instead of calling it. Such requests skip the switch, so
    // that asking for a description, for instance, does not open or close a library.
    if (asked.asked == 0) {
        switch (asked.method) {
            case property::kValue: return answerItem(result, groupParent(call, root, kLibrariesGroup));
            case group_method::kFindByName: {
                const std::string name = argumentText(call, 1);
                for (Library* library : host.openLibraries())
                    if (sameText(host.libraryName(library), name, true)) return member(library);
                return answerNone(result);
            }
            case group_method::kFirst: {
                const std::vector<Library*> open = host.openLibraries();
                return member(open.empty() ? nullptr : open.front());
            }
            // The three add methods open a library alike: the member given to 45 and 46 is skipped
            // and does not set a position.
            case group_method::kAdd:
            case group_method::kAddBefore:
            case group_method::kAddAfter: return member(openFromArguments(asked, call));
            case group_method::kNext: {
                Library* library = libraryArgument(call, 1);
                return member(library ? libraryAfter(library) : nullptr);
            }
            case group_method::kRemove: {
                Library* library = libraryArgument(call, 1);
                // The library is closed, not deleted. An argument that names no open library
                // answers 0 without calling the host.
                return answerFlag(result, library && host.closeLibrary(*library));
            }
            default: break;
        }
    }
    // Takes the sub-requests and the methods without a case above, such as previous or find by
    // number.
    answerGroupDefaults(root, kLibrariesDefaults, request, call, result);
}

}  // namespace pardo::paths

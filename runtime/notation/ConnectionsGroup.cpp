/*
 * Answers requests to the group of file classes connected to a file class.
 * ConnectionsRequest::answer first deals with questions about the methods and with the group
 * itself, which need no class data, and opens the class definitions for the rest. Connections are
 * kept as class numbers and handed out as class items, with names and items turned into numbers on
 * the way in. A request that is declined goes to the group defaults.
 */
#include <optional>

#include "runtime/library/Library.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryClassItem.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

constexpr int16_t kConnections = 582;
constexpr int16_t kConnectionMethods[] = {40, 41, 42, 44, 45, 46, 47, 49};
// This is 1 in each of the two bytes, (1 << 8) | 1, because the add methods take a single value,
// the name of the class.
constexpr uint16_t kAddArguments = 257;
constexpr int32_t kConnectionNameLength = 255;
constexpr GroupDefaults kConnectionDefaults{ItemClass::Property, kAddArguments, kConnectionMethods, TextId{915},
                                            TextId{0}};
/// A connection is looked up among all the library's classes, listed or not.
constexpr ClassFilter kAnyClass{.includeOrdinary = true, .includeAll = true};

/// Answers the methods of the group of a file class's connections: its members are the class items of the
/// connected file classes.
class ConnectionsRequest {
public:
    // The library pointer is dereferenced here, so the owner's reference must have a library.
    ConnectionsRequest(LibraryClassItem& owner, Request request, const CallRecord& call, Value& result)
        : m_owner(owner),
          m_library(*owner.ref().library),
          m_asked(GroupRequest::of(request)),
          m_call(call),
          m_result(result) {}

    bool answer();

private:
    bool answerWithDefinitions(OpenDefinitions& definitions);
    /// The class item of a connected class; none for 0 or a class that the library lacks.
    void answerClass(std::optional<ClassNumber> number, bool byNumber = false);
    std::optional<ClassNumber> fileClassNamed(const std::string& name) const;
    /// The file class of the member argument, when it is one of this library.
    std::optional<ClassNumber> memberArgument() const;
    static std::optional<ClassNumber> firstSetAfter(ClassDefinitions& view, int position);

    LibraryClassItem& m_owner;
    Library& m_library;
    GroupRequest m_asked;
    const CallRecord& m_call;
    Value& m_result;
};

void ConnectionsRequest::answerClass(std::optional<ClassNumber> number, bool byNumber) {
    // A stored connection can name a class that the library does not have, so its existence is
    // checked before an item is made. Each path gives an answer, which lets callers return true
    // right after the call.
    if (!number || *number == 0 || !m_library.classExists(*number)) return answerNone(m_result);
    std::unique_ptr<NotationItem> item = makeGenericClassItem(ClassRef{&m_library, *number}, LibraryClassKind::File);
    item->setByNumber(byNumber);
    answerItem(m_result, std::move(item));
}

std::optional<ClassNumber> ConnectionsRequest::fileClassNamed(const std::string& name) const {
    const std::optional<Library::ListedClass> found = m_library.findClass(name, kAnyClass);
    // A class of another kind with this name counts as not found, since connections join file
    // classes.
    if (!found || found->kind != LibraryClassKind::File) return std::nullopt;
    return found->number;
}

std::optional<ClassNumber> ConnectionsRequest::memberArgument() const {
    const auto member = argumentOfClass<GenericClassItem>(m_call, 1);
    // Class numbers have meaning within one library, so an item from another library is refused
    // even if its number is in use here.
    if (!member || member->ref().library != &m_library || member->kind() != LibraryClassKind::File) return std::nullopt;
    return member->ref().number;
}

// nextConnection moves position forward, and entries of 0 are skipped. With entries 5, 0, 8, a
// search from just behind 5 gives 8. The position is a copy, so the caller's own does not move.
std::optional<ClassNumber> ConnectionsRequest::firstSetAfter(ClassDefinitions& view, int position) {
    while (const std::optional<ClassNumber> connected = view.nextConnection(position))
        if (*connected != 0) return connected;
    return std::nullopt;
}

bool ConnectionsRequest::answerWithDefinitions(OpenDefinitions& definitions) {
    ClassDefinitions& view = definitions.view();
    switch (m_asked.method) {
        case group_method::kFindByName: {
            const std::optional<ClassNumber> number = fileClassNamed(argumentText(m_call, 1));
            // The name may belong to a file class that is not connected, which is answered as
            // none.
            answerClass(number && view.isConnected(*number) ? number : std::nullopt);
            return true;
        }
        case group_method::kFindByNumber: {
            const int32_t number = argumentInt(m_call, 1);
            // The sign is checked before the cast, so a negative argument cannot turn into some
            // other class number.
            const bool connected = number > 0 && view.isConnected(static_cast<ClassNumber>(number));
            answerClass(connected ? std::optional(static_cast<ClassNumber>(number)) : std::nullopt, true);
            return true;
        }
        case group_method::kFirst: answerClass(firstSetAfter(view, 0)); return true;
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: {
            // The three add methods do the same thing, and the place asked for is not used. They
            // differ in where the name stands among the arguments, which firstAddArgument settles.
            const std::optional<ClassNumber> number = fileClassNamed(argumentText(m_call, m_asked.firstAddArgument()));
            if (!number) {
                answerNone(m_result);
                return true;
            }
            const bool wasConnected = view.isConnected(*number);
            // A class that is already connected is answered without writing. For a new connection,
            // a failed write gives none, although the open definitions have been changed.
            if (!wasConnected && view.setConnected(*number, true) && !definitions.commit()) {
                answerNone(m_result);
                return true;
            }
            answerClass(view.isConnected(*number) ? number : std::nullopt);
            return true;
        }
        case group_method::kNext: {
            const std::optional<ClassNumber> member = memberArgument();
            std::optional<ClassNumber> next;
            for (int position = 0; member && !next;) {
                const std::optional<ClassNumber> connected = view.nextConnection(position);
                if (!connected) break;
                // When nothing follows the member, next is set to 0 and not left empty, which ends
                // the loop; answerClass then turns 0 into none. With connections 5 and 8, asking
                // after 8 takes this way.
                if (*connected == *member) next = firstSetAfter(view, position).value_or(0);
            }
            answerClass(next);
            return true;
        }
        case group_method::kRemove: {
            const std::optional<ClassNumber> member = memberArgument();
            // A missing or unconnected member is left to the defaults, while a failed write is
            // answered here as a false flag.
            if (!member || !view.isConnected(*member)) return false;
            answerFlag(m_result, view.setConnected(*member, false) && definitions.commit());
            return true;
        }
        default: return false;
    }
}

bool ConnectionsRequest::answer() {
    // The range test relies on the numeric order of the method codes, with the find, step and add
    // methods below kRemove.
    const bool namedMethod = m_asked.method >= group_method::kFindByName && m_asked.method < group_method::kRemove;
    if (namedMethod && m_asked.asked >= property::kType && m_asked.asked <= property::kLength) {
        dataTypeConstant(m_asked.asked, DataType::Character, 0, kConnectionNameLength, m_result);
        return true;
    }
    if (m_asked.isAdd() && m_asked.asked == property::kCanUse) {
        // Only the plain add is reported as usable, as a connection cannot be given a place before
        // or after another.
        answerFlag(m_result, m_asked.method == group_method::kAdd);
        return true;
    }
    if (m_asked.asked != 0) return false;
    if (m_asked.method == property::kValue) {
        answerItem(m_result, groupParent(m_call, m_owner, kConnections));
        return true;
    }
    // The definitions are opened last, so the answers above work even when the class cannot be
    // opened.
    OpenDefinitions definitions(m_owner.ref());
    return definitions.isOpen() && answerWithDefinitions(definitions);
}

}  // namespace

void answerConnectionsGroup(LibraryClassItem& owner, Request request, const CallRecord& call, Value& result) {
    if (ConnectionsRequest(owner, request, call, result).answer()) return;
    answerGroupDefaults(owner, kConnectionDefaults, request, call, result);
}

}  // namespace pardo::paths

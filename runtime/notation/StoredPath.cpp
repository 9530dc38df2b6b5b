/*
 * Rebuilds a chain of notation items from its stored bytes. readStoredPath checks the lead bytes
 * and feeds the segments in order to StoredPathReader, which keeps the last item in m_current and
 * hangs the next one below it. The order matters because a segment is looked up in the items read
 * before it. A name or number that is not found stays in the chain as an unresolved segment, while
 * a malformed segment discards the whole chain.
 */
#include "runtime/notation/StoredPath.h"

#include "runtime/notation/IndirectSegmentItem.h"
#include "runtime/notation/MemberLookup.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/SegmentItems.h"

namespace pardo::paths {
namespace {

/// Builds the chain one stored segment at a time.
class StoredPathReader {
public:
    explicit StoredPathReader(const ItemScope& scope) : m_scope(scope) {}

    bool add(const SegmentHeader& header, Bytes data);
    std::unique_ptr<NotationItem> take() { return std::move(m_current); }

private:
    bool addProperty(Bytes data, SegmentFlags flags);
    bool addMember(std::string_view name, SegmentFlags flags);
    bool addNumber(SegmentKind kind, Bytes data, SegmentFlags flags);
    void append(std::unique_ptr<NotationItem> item, SegmentFlags flags);
    /// A path that starts with a name or a number starts at an implicit root.
    void startAtRoot();
    void showItemsAbove();

    ItemScope m_scope;
    std::unique_ptr<NotationItem> m_current;
};

void StoredPathReader::append(std::unique_ptr<NotationItem> item, SegmentFlags flags) {
    item->setFlags(flags);
    // An item from childOf or a lookup may already have its parent; only one without gets the
    // chain read so far.
    if (!item->parent()) item->setParent(std::move(m_current));
    m_current = std::move(item);
}

void StoredPathReader::startAtRoot() {
    if (m_current) return;
    m_current = std::make_unique<RootItem>();
    m_current->setImplicit(true);
}

bool StoredPathReader::addProperty(Bytes data, SegmentFlags flags) {
    const std::optional<int32_t> code = readSegmentNumber(data);
    // Checked before the narrowing below, which would turn 40000 into -25536, a different
    // property.
    if (!code || *code < INT16_MIN || *code > INT16_MAX) return false;
    const auto property = static_cast<int16_t>(*code);
    // The current object and the root are special only as the first segment; further on, their
    // codes are asked of the item before them like any other.
    if (!m_current && property == property::kCurrentObject) {
        append(std::make_unique<PropertyItem>(property), flags);
        return true;
    }
    if (!m_current && property == property::kRoot) {
        append(std::make_unique<RootItem>(), flags);
        return true;
    }
    startAtRoot();
    std::unique_ptr<NotationItem> child = NotationItem::childOf(m_current, property, false);
    if (!child) return false;
    append(std::move(child), flags);
    return true;
}

bool StoredPathReader::addMember(std::string_view name, SegmentFlags flags) {
    if (!m_current && isRootName(name)) {
        append(std::make_unique<RootItem>(), flags);
        return true;
    }
    startAtRoot();
    // The lookup can fail without failing the path: the name is then kept as text and can be
    // resolved later through resolveSegment.
    if (auto found = findMemberByName(m_current, m_scope, name, {false, false, true})) {
        append(std::move(found), flags);
        return true;
    }
    append(std::make_unique<NameSegmentItem>(name), flags);
    return true;
}

bool StoredPathReader::addNumber(SegmentKind kind, Bytes data, SegmentFlags flags) {
    const std::optional<int32_t> number = readSegmentNumber(data);
    if (!number) return false;
    startAtRoot();
    if (kind == SegmentKind::Number && !flags.byNumber && !ClipboardReadScope::isActive()) showItemsAbove();
    // A Number segment is always looked up, a ByNumber segment only when its byNumber flag is
    // clear.
    const bool lookUp = kind == SegmentKind::Number || !flags.byNumber;
    if (lookUp && m_current->chainAvailable()) {
        if (auto member = askForMember(*m_current, m_scope, property::kMemberAt, Value::ofInt(*number))) {
            // The member found takes the place of the chain so far. Dropping the old chain first
            // keeps append from hanging the member below it.
            m_current.reset();
            append(std::move(member), flags);
            return true;
        }
    }
    append(std::make_unique<NumberSegmentItem>(*number), flags);
    return true;
}

void StoredPathReader::showItemsAbove() {
    // Walks up from the last item and stops at the first one without a property code or with the
    // root's, so items above that stay implicit.
    for (NotationItem* item = m_current.get(); item; item = item->parent()) {
        if (item->propertyCode() == property::kNone || item->propertyCode() == property::kRoot) break;
        item->setImplicit(false);
    }
}

bool StoredPathReader::add(const SegmentHeader& header, Bytes data) {
    switch (header.kind) {
        case SegmentKind::Property: return addProperty(data, header.flags);
        case SegmentKind::Member: return addMember(asText(data), header.flags);
        case SegmentKind::Number:
        case SegmentKind::ByNumber: return addNumber(header.kind, data, header.flags);
        case SegmentKind::Literal:
            // A literal is not looked up, apart from the root's name at the start, which addMember
            // turns into a root item.
            if (!m_current && isRootName(asText(data))) return addMember(asText(data), header.flags);
            startAtRoot();
            append(std::make_unique<NameSegmentItem>(asText(data)), header.flags);
            return true;
        // Computed and argument segments do not call startAtRoot, so one that comes first has no
        // parent.
        case SegmentKind::Computed: append(std::make_unique<IndirectSegmentItem>(data), header.flags); return true;
        case SegmentKind::Arguments: append(std::make_unique<ArgumentSegmentItem>(data), header.flags); return true;
        case SegmentKind::Invalid: return false;
    }
    return false;
}

}  // namespace

StoredPath readStoredPath(const ItemScope& scope, Bytes bytes) {
    if (bytes.size() < kPathHeaderSize || bytes[0] != 0) return {};
    // The count is a single byte, so a path has at most 255 segments.
    const size_t count = bytes[1];
    size_t position = kPathHeaderSize;
    StoredPathReader reader(scope);
    for (size_t n = 0; n < count; ++n) {
        // This call moves position past the segment; nothing else in the loop does, and the final
        // value is the length returned.
        const std::optional<SegmentHeader> header = readPathSegmentHeader(bytes, position, bytes.size());
        if (!header || !reader.add(*header, bytes.subspan(header->dataStart, header->dataLength))) return {};
    }
    std::unique_ptr<NotationItem> last = reader.take();
    // A count of 0 gets here without an item and gives the same empty result as a bad segment.
    if (!last) return {};
    return {std::move(last), position};
}

}  // namespace pardo::paths

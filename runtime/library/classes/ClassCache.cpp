/*
 * Keeps loaded class data in a map ordered by library and class number, and decides what may be
 * dropped. Each add first evicts down below the capacity, as far as evictable entries allow, and
 * then stamps the new entry from a running clock. That stamp, renewed by markUsed, is what
 * evictOne compares to find the entry unused for longest.
 */
#include "runtime/library/classes/ClassCache.h"

#include "platform/Immortal.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/Library.h"

namespace pardo {
namespace {

enum ReportColumn { kNameColumn = 1, kStateColumn, kSizeColumn };
constexpr TypeDesc kReportTypes[] = {{DataType::Character, 0, 30}, {DataType::Character, 0, 6}, {DataType::Integer}};

std::string stateOf(const ClassCache::Entry& entry) {
    // A "*" alone means a temporary class or one whose data are still shared elsewhere, since the
    // other reasons for staying have marks of their own.
    const std::pair<bool, char> marks[] = {{!entry.isEvictable(), '*'},
                                           {entry.useCount > 0, 'L'},
                                           {entry.data->hasChanges(), 'A'},
                                           {entry.firstOwner != nullptr, 'M'},
                                           {entry.secondOwner != nullptr, 'S'}};
    std::string state;
    for (const auto& [holds, mark] : marks) {
        if (holds) state += mark;
    }
    return state;
}

}  // namespace

ClassCache& classCache() {
    // Libraries that are closed at exit still come here.
    static platform::Immortal<ClassCache> cache;
    return cache.value;
}

ClassCache::Entry* ClassCache::find(Key key) {
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

// Searches entry by entry. An empty name is never matched, because temporary classes are stored
// with one.
ClassNumber ClassCache::findByName(const Library& library, std::string_view name) const {
    for (const auto& [key, entry] : m_entries) {
        if (key.library == &library && !name.empty() && entry.name == name) return key.number;
    }
    return 0;
}

// Gives copies of the keys, so the caller can remove entries while going through them.
std::vector<ClassCache::Key> ClassCache::keysWhere(const std::function<bool(Key, const Entry&)>& condition) const {
    std::vector<Key> keys;
    for (const auto& [key, entry] : m_entries) {
        if (condition(key, entry)) keys.push_back(key);
    }
    return keys;
}

ClassCache::Entry& ClassCache::add(Key key, std::shared_ptr<RowValue> data, std::string name) {
    // Room is made before the entry exists, so the new one cannot be the one evicted. When nothing
    // is evictable the loop ends and the cache grows past its capacity.
    for (bool madeRoom = true; madeRoom && m_entries.size() >= kCapacity;) madeRoom = evictOne();
    // An entry already under this key is replaced whole, including its owners and use count.
    Entry& entry = m_entries[key] = {
        .data = std::move(data), .name = std::move(name), .isTemporary = Library::isTemporaryClass(key.number)};
    markUsed(entry);
    return entry;
}

bool ClassCache::evictOne() {
    auto oldest = m_entries.end();
    for (auto candidate = m_entries.begin(); candidate != m_entries.end(); ++candidate) {
        const bool isOlder = oldest == m_entries.end() || candidate->second.lastUse < oldest->second.lastUse;
        // Only evictable entries become the one to beat: with last uses 3 (held), 5 and 9, the
        // entry with 5 goes.
        if (isOlder && candidate->second.isEvictable()) oldest = candidate;
    }
    if (oldest == m_entries.end()) return false;
    m_entries.erase(oldest);
    return true;
}

void ClassCache::purgeCache() {
    std::erase_if(m_entries, [](const auto& entry) { return entry.second.isEvictable(); });
}

void ClassCache::cacheReport(ListValue& list) const {
    list.redefine(ListKind::Variable);
    for (const TypeDesc& type : kReportTypes) list.defineColumn(0, {}, type);
    for (const auto& [key, entry] : m_entries) {
        // A row that cannot be added ends the report, which keeps the rows made so far.
        if (list.appendRow() != ErrorCode::None) return;
        list.setCellAt(list.rowCount(), kNameColumn, Value::ofText(key.library->className(key.number)));
        list.setCellAt(list.rowCount(), kStateColumn, Value::ofText(stateOf(entry)));
        // The size comes from the class directory, not from the loaded data.
        list.setCellAt(list.rowCount(), kSizeColumn, key.library->directoryField(key.number, class_field::kDataSize));
    }
}

}  // namespace pardo

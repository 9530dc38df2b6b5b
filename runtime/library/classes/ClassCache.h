#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/foundation/rows/RowValue.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class ListValue;

/// The loaded class data of all open libraries. Classes that are used, owned, changed or temporary stay, however many
/// they are; of the others, those used least recently go when the cache is full. It reads and writes nothing itself.
class ClassCache {
public:
    static constexpr size_t kCapacity = 30;

    using Key = ClassRef;

    struct Entry {
        std::shared_ptr<RowValue> data;
        std::string name;  ///< as stored; empty for a temporary class
        ClassOwner* firstOwner = nullptr;
        ClassOwner* secondOwner = nullptr;
        int useCount = 0;
        uint64_t lastUse = 0;
        bool isTemporary = false;  ///< lives only here, so that only being forgotten ends it

        ClassOwner*& owner(OwnerRole role) { return role == OwnerRole::First ? firstOwner : secondOwner; }
        bool isOwnedBy(const ClassOwner* owner) const { return firstOwner == owner || secondOwner == owner; }
        bool isHeld() const { return useCount > 0 || firstOwner || secondOwner; }
        /// The count alone is too low once a user of a forgotten copy has released its successor.
        bool isEvictable() const { return !isHeld() && !isTemporary && data.use_count() == 1 && !data->hasChanges(); }
    };

    /// Null when the class is not loaded. An entry lasts until it is removed or, if evictable, until the next add().
    Entry* find(Key key);
    /// The loaded class of exactly that name, or 0.
    ClassNumber findByName(const Library& library, std::string_view name) const;
    std::vector<Key> keysWhere(const std::function<bool(Key, const Entry&)>& condition) const;

    Entry& add(Key key, std::shared_ptr<RowValue> data, std::string name);
    void markUsed(Entry& entry) { entry.lastUse = ++m_clock; }
    void remove(Key key) { m_entries.erase(key); }
    void purgeCache();

    /// Makes the list one with a row for each class: its name, its state and its stored size. The state is "*" when it
    /// cannot be evicted, then "L" in use, "A" changed, "M" and "S" held by a first and a second owner.
    void cacheReport(ListValue& list) const;

private:
    bool evictOne();

    struct KeyOrder {
        bool operator()(const Key& first, const Key& second) const {
            return first.library == second.library ? first.number < second.number
                                                   : std::less<>()(first.library, second.library);
        }
    };

    std::map<Key, Entry, KeyOrder> m_entries;
    uint64_t m_clock = 0;
};

/// The process's one cache.
ClassCache& classCache();

}  // namespace pardo

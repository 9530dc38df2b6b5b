#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"

/// What rows and lists need of the layers that know variables, fields and calculations.
namespace pardo {

class ItemAccess;
class ListBinding;
class RowValue;

/// Where an item was found, for a caller that reads or writes the same item again and again: readKept() and
/// writeKept() then do what getItemValue() and setItemValue() do without looking for the item. A place holds while
/// the change count of item places stands and the access that found it still answers for it; the access says when
/// it no longer does, and the caller looks again.
struct KeptPlace {
    uint64_t changeCount = 0;  ///< 0 until found
    const ItemAccess* access = nullptr;
    void* row = nullptr;
    int32_t group = 0;  ///< the item's group and number, as they were when it was found
    int16_t column = 0;
};

/// Reads and writes the items that references name. A record context is one; without any, no item exists.
class ItemAccess : public Tracked {
public:
    virtual ~ItemAccess() = default;

    virtual TypeDesc getItemType(const ItemRef& /*item*/) { return {}; }
    /// The type that the item is declared with: an object or item-reference variable gives its own type, where
    /// getItemType() gives that of the item it names.
    virtual TypeDesc getDeclaredType(const ItemRef& item) { return getItemType(item); }
    /// The value may borrow from the item.
    virtual void getItemValue(const ItemRef& /*item*/, DataType type, uint8_t subtype, Value& value) {
        value.setEmptyOfType(type, subtype);
    }
    virtual void setItemValue(const ItemRef& /*item*/, const Value& /*value*/) {}
    /// The item's own value, or null.
    virtual Value* itemValuePointer(const ItemRef& /*item*/, bool /*markChanged*/) { return nullptr; }
    /// The item at the end of a chain of reference fields; any other item stands for itself.
    virtual ItemRef resolveIndirectItem(const ItemRef& item) { return item; }
    /// True when the item's library has put another value in its place for the time being, which is then given.
    virtual bool substitutedValue(const ItemRef& /*item*/, Value& /*value*/) { return false; }

    /// Finds where a plain item lives; false for an item that has no place that can be kept.
    virtual bool findPlace(const ItemRef& /*item*/, KeptPlace& /*place*/) { return false; }
    /// getItemValue(item, AsStored) through a kept place; false, and nothing read, when the place no longer holds.
    virtual bool readKept(const KeptPlace& /*place*/, const ItemRef& /*item*/, Value& /*value*/) { return false; }
    /// setItemValue() through a kept place; false, and nothing written, when the place no longer holds.
    virtual bool writeKept(const KeptPlace& /*place*/, const ItemRef& /*item*/, const Value& /*value*/) {
        return false;
    }
    /// writeKept() of a value that is not used again, whose payload the item may take.
    virtual bool writeKeptTaking(const KeptPlace& place, const ItemRef& item, Value& value) {
        return writeKept(place, item, value);
    }
    /// Appends to the character text of the item through a kept place, as setItemValue() of the joined text would
    /// store it, without copying what is there; false, and nothing written, when the place no longer holds or the item
    /// holds no character text that can grow in place.
    virtual bool appendKept(const KeptPlace& /*place*/, const ItemRef& /*item*/, std::string_view /*text*/) {
        return false;
    }
    /// The row whose column `place.column` is the item, for a caller that runs many reads and writes of it in a row
    /// with nothing else running between them: RowValue::readCurrentCell() and storeScalar() on that column then do
    /// what readKept() and writeKept() do, where they succeed. Null where more than the row takes part in reading or
    /// writing the item (a hook of a higher layer, a list line standing in for variables) or the place no longer
    /// holds. The row stays valid while the change count of item places stands.
    virtual RowValue* holdRow(const KeptPlace& /*place*/) { return nullptr; }

    /// The list rows that stand in for variables here, oldest first.
    const std::vector<ListBinding*>& listBindings() const { return m_listBindings; }

private:
    friend class ListBinding;
    std::vector<ListBinding*> m_listBindings;
};

/// The current record context.
inline ItemAccess& currentItems() {
    return Service<ItemAccess>::get();
}

/// How a name is to be looked up.
struct NameOptions {
    bool constants = false;  ///< a constant's name stands for the constant
    bool makeLocal = false;  ///< a "%" name that is not found becomes a class variable
    bool asList = false;     ///< such a new variable is a list
};

/// Turns names into items and back.
class ItemNames {
public:
    virtual ~ItemNames() = default;

    virtual bool isOpenLibrary(const Library* /*library*/) { return false; }
    virtual CountedString getItemName(const ItemRef& /*item*/) { return "#???"; }
    /// The name as a method line or a calculation writes it, so that reading it back in the item's scope finds the
    /// same item: getItemName(), but a field whose name alone could find something else there comes with its file
    /// class in front.
    virtual CountedString writtenItemName(const ItemRef& item) { return getItemName(item); }
    virtual std::optional<ItemRef> resolveItemName(const ItemScope& /*scope*/, std::string_view /*name*/) {
        return std::nullopt;
    }
    /// A variable, field or constant by its name alone; unlike resolveItemName() never a notation path.
    virtual std::optional<ItemRef> findItemByName(const ItemScope& /*scope*/, std::string_view /*name*/,
                                                  NameOptions /*options*/) {
        return std::nullopt;
    }
    /// The scope in which the columns of a stored list find their variables; without one they stay unbound.
    virtual std::optional<ItemScope> currentNamingScope() { return std::nullopt; }

    /// Told of one name that begins with a prefix, as getItemName() shows it; answers false to stop the walk.
    using NameVisitor = std::function<bool(const ItemRef& item, std::string_view name)>;
    /// Name completion in one walk: every variable and field whose name begins with `prefix`, in any case, in the
    /// order in which names are looked for (the # items, the local, class and library variables, the fields of the
    /// file classes). A prefix with the separator inside names a file class and a field's beginning.
    virtual void visitNamesWithPrefix(const ItemScope& /*scope*/, std::string_view /*prefix*/,
                                      const NameVisitor& /*visit*/) {}
};

inline ItemNames& itemNames() {
    return Service<ItemNames>::get();
}

/// Evaluates tokenised calculations and command parameters.
class Evaluator {
public:
    virtual ~Evaluator() = default;

    /// Gives the result as it comes, or an untyped value when there is none.
    virtual void evaluateParameter(ItemAccess& /*items*/, const ItemScope& /*scope*/, Calculation /*parameter*/,
                                   Value& result) {
        result.clear();
    }
    /// Evaluates the parameter and stores the result in the target item.
    virtual void evaluateAndAssign(ItemAccess& items, const ItemScope& scope, Calculation parameter,
                                   const ItemRef& target) {
        Value result;
        evaluateParameter(items, scope, parameter, result);
        items.setItemValue(target, result);
    }
    /// Part n (from 1) of a parameter that has several.
    virtual std::optional<Calculation> findParameterPart(int /*part*/, Bytes /*parameters*/) { return std::nullopt; }
    /// One class for each byte of a calculation's text: 1 and 3 start a literal and 0 continues what came before.
    virtual std::vector<uint8_t> classifyParameterText(std::string_view /*text*/, int /*option*/) { return {}; }
    /// A value was stored through an object column that leads nowhere.
    virtual void noteFailedAssignment() {}
};

inline Evaluator& evaluator() {
    return Service<Evaluator>::get();
}

/// A parameter with several parts begins with their number.
inline int parameterPartCount(Bytes parameters) {
    return parameters.empty() ? 0 : parameters.front();
}

/// Counts, for the length of a scope, one more step through a reference. References may form a circle, so whoever
/// follows one gives up at the limit.
class ReferenceNesting {
public:
    ReferenceNesting() { ++s_depth; }
    ReferenceNesting(const ReferenceNesting&) = delete;
    ReferenceNesting& operator=(const ReferenceNesting&) = delete;
    ~ReferenceNesting() { --s_depth; }

    static bool atLimit() { return s_depth >= kMaxDepth; }

private:
    static constexpr int kMaxDepth = 20;
    static inline int s_depth = 0;
};

}  // namespace pardo

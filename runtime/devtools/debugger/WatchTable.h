#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

class MenuRef;

/// One watched item: what stops execution because of it, the value it had and the range it took.
struct WatchedItem {
    ItemRef item;
    bool changeBreak = false;      ///< stop at every change
    bool changeBreakOnce = false;  ///< stop at the next change only
    bool calcBreak = false;        ///< stop when the calculation turns true
    bool trackRange = false;       ///< keep the smallest and largest value
    bool calcArmed = false;        ///< the calculation was seen false
    bool keepFlag = false;         ///< kept in the table without any effect
    std::optional<Value> lastValue;
    std::optional<Value> minValue;
    std::optional<Value> maxValue;
    /// The tokenised calculation; empty for none.
    MemHandle calculation;

    bool hasSettings() const { return changeBreak || changeBreakOnce || calcBreak || trackRange || keepFlag; }
};

/// The debugger's watched items, at most 3000, tested before each line while there are any. A change stops only
/// when its value differs from the last one seen; a calculation only when it turns from false to true.
class WatchTable {
public:
    static constexpr size_t kMaxItems = 3000;

    /// The watch action codes (101 to 114, 198, 199, 3461 to 3470); `calculation` is the text for 199.
    void apply(int32_t code, const ItemRef& item, std::string_view calculation = {});
    /// The test before a line: true to stop, with the message and the item that stopped it. `recordOnly` notes
    /// values without stopping, for the line on which execution resumes.
    bool test(bool recordOnly, std::string& message, ItemRef& trigger);

    const std::vector<WatchedItem>& items() const { return m_items; }
    bool empty() const { return m_items.empty(); }
    /// The watched record of the item, or null.
    const WatchedItem* find(const ItemRef& item) const;
    /// Three marks for the watch-values window: change, calculation, range.
    std::string statusMarks(const ItemRef& item) const;
    void clear() { m_items.clear(); }
    /// Drops the records left without settings, and those of items that have gone.
    void tidy();
    /// Action 3302: every break and range setting off.
    void switchAllOff();
    /// Adds the item's watch settings to its menu (3461 to 3466, checked as they are set), and with a range kept
    /// its smallest and largest value (3468 to 3470).
    void buildItemMenu(MenuRef& menu, const ItemRef& item) const;
    static bool isMenuCommand(int32_t command);
    /// The break calculation of a watched item as text; empty for none.
    std::string calculationText(const ItemRef& item) const;
    /// The break calculation that window 1950 took for a watched item: a calculation turns the break on, an empty
    /// text (or one that does not read as a calculation) turns it off.
    void setBreakCalculation(const ItemRef& item, std::string_view text);

private:
    WatchedItem* findRecord(const ItemRef& item);
    void store(WatchedItem record, bool existed);
    bool storeCalculation(WatchedItem& record, std::string_view text);

    std::vector<WatchedItem> m_items;
};

}  // namespace pardo

#pragma once

#include <cstdint>
#include <vector>

#include "runtime/foundation/system/AttrValue.h"
#include "runtime/library/older/OlderRecordBlock.h"

namespace pardo {

struct ItemDescriptor;
class ItemScope;

namespace older {

/// The item record of an older window or report: a header with the class's settings, then 22-byte items and, in
/// the item data area, their texts behind the window's title. A view on the record, read in its byte order and
/// through its character map; it walks the items in the order of display, the current item being 0 for none.
class OlderItemRecord {
public:
    static constexpr size_t kItemSize = 22;
    static constexpr int kAttributes = 14;

    OlderItemRecord(const OlderRecordBlock& record, bool report);

    const OlderRecordBlock& record() const { return m_record; }
    bool report() const { return m_report; }
    /// The count of the header, at most as many items as the record holds.
    int itemCount() const { return m_count; }
    /// Whether the header's count fits the record.
    bool countFits() const { return m_countFits; }

    /// The next or previous item in the order of display, skipping those that are not selected when `selectedOnly`;
    /// false, and no current item, past the last or before the first.
    bool nextItem(bool selectedOnly = false);
    bool previousItem(bool selectedOnly = false);
    /// Item n becomes current; 0 or a number beyond the count clears it.
    void setCurrentItem(int n);
    int currentItem() const { return m_current; }

    uint8_t itemKind() const { return itemByte(kKindOffset); }
    bool isBackground() const;
    bool isForeground() const { return !isBackground(); }
    bool isSection() const;
    bool isKind33() const;
    bool isBounding() const;
    bool isSelected() const;

    /// Whether the current item's kind carries the appearance attribute (1 to 14).
    bool itemAttributeApplies(int attribute) const;
    /// The current item's value of the attribute; an empty value for numbers outside 1 to 11.
    AttrValue itemAttribute(int attribute) const;
    /// Gives a descriptor that holds the kind's defaults the current item's kind, position, data reference, the
    /// options that its bits switch on and a report section's values.
    void decodeItem(ItemDescriptor& d, const ItemScope& scope) const;
    /// The current item's text through the character map; empty for none.
    std::vector<uint8_t> itemText() const;
    /// The window's title, the first datum of the item data area.
    std::vector<uint8_t> title() const;

    /// The numbers of the items, from 1, in the order of display.
    const std::vector<int>& displayOrder() const { return m_order; }

private:
    static constexpr size_t kKindOffset = 10;

    size_t itemStart(int n) const;
    uint8_t itemByte(size_t offset) const;
    uint16_t itemWord(size_t offset) const;
    void decodeWindowOptions(ItemDescriptor& d, uint16_t options) const;
    void decodeReportOptions(ItemDescriptor& d, uint16_t options) const;
    bool step(int direction, bool selectedOnly);

    const OlderRecordBlock& m_record;
    bool m_report;
    int m_count = 0;
    bool m_countFits = true;
    size_t m_first = 0;
    std::vector<int> m_order;
    int m_current = 0;
    /// The current item's place in the display order; -1 before the first.
    int m_place = -1;
};

/// The item record's own part of the conversion of an older record: with `reorder`, as the upgrade from version 3
/// asks of a little-endian library, the window style numbers of the option word become version 4's.
void convertItemRecord(OlderRecordBlock& record, bool reorder);

}  // namespace older
}  // namespace pardo

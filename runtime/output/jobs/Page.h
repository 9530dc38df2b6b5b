#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/desktop/drawing/FontSpec.h"

namespace pardo {

/// One thing placed on a page: a text, a picture or an object drawn through its item. Lengths are device units of
/// the job's destination, lines and columns on text destinations.
struct PageItem {
    static constexpr int16_t kText = 0;
    static constexpr int16_t kPicture = 6;
    static constexpr int16_t kLineText = 16;  ///< a plain line of a listing or of written text

    /// Sections with a place of their own on every page: their items never continue onto the next one.
    static constexpr int16_t kPageHeader = 1;
    static constexpr int16_t kReportHeading = 16;
    static constexpr int16_t kPageFooter = 17;

    int16_t kind = kText;  ///< negative while pending: its height is known only later
    int16_t section = 0;   ///< negative for the continuation of an item split at a page end
    int16_t top = 0;       ///< from the top of the body
    int16_t left = 0;
    int16_t width = 0;
    int16_t height = 0;
    FontSpec font;
    uint8_t style = 0;
    uint32_t colour = 0;      ///< RGB
    int16_t itemNumber = 0;   ///< in the class's item list; 0 for none
    uint32_t dataOffset = 0;  ///< of the text or picture data in the page's arena
    uint32_t dataLength = 0;

    bool isText() const { return kind == kText || kind == kLineText; }
    /// Texts and objects of these kinds are kept in reading order, the others by item number.
    bool isPlacedByPosition() const { return kind >= kText && kind <= kLineText; }
    bool hasPlaceOfItsOwn() const {
        return section == kPageHeader || section == kReportHeading || section == kPageFooter;
    }
};

static_assert(std::is_trivially_copyable_v<PageItem>, "pages are spooled as the bytes of their items");

/// One page of a print job while it is laid out: its items in drawing order (objects by item number, then texts and
/// the like by top and left, a new one after those at the same place) and one arena with their texts and data.
class Page {
public:
    void add(PageItem item, std::string_view data);

    const std::vector<PageItem>& objects() const { return m_objects; }
    const std::vector<PageItem>& placedItems() const { return m_placed; }
    std::vector<PageItem>& objects() { return m_objects; }
    std::vector<PageItem>& placedItems() { return m_placed; }
    std::string_view dataOf(const PageItem& item) const {
        return std::string_view(m_arena).substr(item.dataOffset, item.dataLength);
    }
    bool isEmpty() const { return m_objects.empty() && m_placed.empty(); }
    /// The texts and data of every item, as the items' offsets address them.
    const std::string& arena() const { return m_arena; }
    /// Takes the items and their arena as a spool gave them back, in drawing order already.
    void restore(std::vector<PageItem> objects, std::vector<PageItem> placed, std::string arena) {
        m_objects = std::move(objects);
        m_placed = std::move(placed);
        m_arena = std::move(arena);
    }

    /// Empty again, as a new page is, keeping the room that its items and texts took.
    void reset() {
        m_objects.clear();
        m_placed.clear();
        m_arena.clear();
        headerHeight = 0;
        footerHeight = 0;
        bodyLeft = 0;
        panels = 1;
        savedPosition = 0;
    }

    /// Bands are set up once the page's header and footer are known; 0 body left means not yet.
    int16_t headerHeight = 0;
    int16_t footerHeight = 0;
    int16_t bodyLeft = 0;
    int32_t panels = 1;  ///< sheets across when items wider than the page continue to the right
    int64_t savedPosition = 0;

private:
    std::vector<PageItem> m_objects;
    std::vector<PageItem> m_placed;
    std::string m_arena;
};

}  // namespace pardo

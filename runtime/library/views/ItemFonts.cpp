/*
 * Turns the font and alignment attributes of an item list's current item into values for drawing.
 * A font attribute is looked up in one of the library's two font tables, chosen by whether the
 * list is a report's, and the record found becomes a FontSpec. Without a usable record the default
 * font stands. The caller selects the item first, since nothing here moves the selection.
 */
#include "runtime/library/views/ItemFonts.h"

#include <algorithm>

#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/systemtables/FontTables.h"
#include "runtime/systemtables/LibraryAppearance.h"

namespace pardo {
namespace {

/// The appearance attribute that holds an item's font.
constexpr int kFontAttribute = 11;
constexpr int kAlignmentAttribute = 9;
/// The character set of every face that the desktop layer draws.
constexpr uint8_t kWesternCharacterSet = 0;

}  // namespace

FontSpec fontSpecOf(const FontRecord& record) {
    FontSpec spec;
    setFontSpec(spec, record.name, record.size, record.attributes[0], record.attributes[1], 0);
    return spec;
}

FontSpec windowFontSpecOf(const Library& library, const FontRecord& named) {
    const FontTable& table = LibraryAppearance(library).fontTable(FontTableChoice::First);
    // The search goes by face name alone, and the first entry of that name wins. The entry's size
    // is then replaced: an entry of size 12 and a named size of 9 are drawn at 9.
    const auto entry = std::ranges::find(table.fonts, named.name, &FontRecord::name);
    // A face that the table lacks takes the pitch and family that the table would keep for it.
    FontRecord sized = entry != table.fonts.end()
                           ? *entry
                           : FontRecord{.name = named.name,
                                        .attributes = {font_faces::pitchAndFamily(named.name), kWesternCharacterSet}};
    sized.size = named.size;
    return fontSpecOf(sized);
}

ItemFont itemFont(ItemList& items) {
    ItemFont font{defaultFont(1), 0};
    // The library is tested here because the next line dereferences it.
    if (items.library() == nullptr || !items.hasStyleAttribute(kFontAttribute)) return font;
    const LibraryAppearance appearance(*items.library());
    const FontTableChoice table = items.isReport() ? FontTableChoice::Second : FontTableChoice::First;
    const FontRecord record = items.getStyleAttribute(kFontAttribute).fontRecord(appearance, table);
    // A record without a face or a size leaves both spec and style at their defaults, so a style
    // is not combined with the default font.
    if (record.name.empty() || record.size == 0) return font;
    font.spec = fontSpecOf(record);
    font.style = record.style;
    return font;
}

ItemFont fieldFont(ItemList& items) {
    const int16_t kind = items.itemKind();
    if (kind == item_kind::kKind4 || kind == item_kind::kPicture) return {defaultFont(1), 0};
    return itemFont(items);
}

int itemAlignment(ItemList& items) {
    if (!items.hasStyleAttribute(kAlignmentAttribute)) return 0;
    return static_cast<int>(items.getStyleAttribute(kAlignmentAttribute).kind9Number());
}

}  // namespace pardo

#include "runtime/library/views/ItemFonts.h"

#include "runtime/library/views/ItemList.h"
#include "runtime/systemtables/LibraryAppearance.h"

namespace pardo {
namespace {

/// The appearance attribute that holds an item's font.
constexpr int kFontAttribute = 11;

}  // namespace

ItemFont itemFont(ItemList& items) {
    ItemFont font{defaultFont(1), 0};
    if (items.library() == nullptr || !items.hasStyleAttribute(kFontAttribute)) return font;
    const LibraryAppearance appearance(*items.library());
    const FontTableChoice table = items.isReport() ? FontTableChoice::Second : FontTableChoice::First;
    const FontRecord record = items.getStyleAttribute(kFontAttribute).fontRecord(appearance, table);
    if (record.name.empty() || record.size == 0) return font;
    setFontSpec(font.spec, record.name, record.size, kVariableSwiss, 0, 0);
    font.style = record.style;
    return font;
}

}  // namespace pardo

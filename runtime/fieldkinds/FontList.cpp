#include "runtime/fieldkinds/FontList.h"

#include "runtime/fieldkinds/ListFields.h"

namespace pardo {

void listInstalledFonts(ListField& list, FontTableKind kind) {
    list.setUpdateMode(false);
    list.clear();
    for (const std::string& face : font_faces::listed(kind)) (void)list.insertLine(0, font_faces::listLine(face));
    list.setUpdateMode(true);
}

}  // namespace pardo

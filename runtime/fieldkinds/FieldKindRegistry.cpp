#include "runtime/fieldkinds/FieldKindRegistry.h"

#include <utility>

#include "runtime/fieldkinds/EntryField.h"
#include "runtime/fields/FieldKinds.h"
#include "runtime/library/views/ItemColumns.h"

namespace pardo {

void registerFieldKinds() {
    static bool registered = false;
    if (std::exchange(registered, true)) return;
    field_kinds::registerKind(item_kind::kEntry, &EntryField::make);
}

}  // namespace pardo

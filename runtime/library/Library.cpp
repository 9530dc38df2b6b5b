#include "runtime/library/Library.h"

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/LibraryHost.h"

namespace pardo {

DataFileError Library::close() {
    m_client.removeScope(this);
    libraryHost().forgetLibrary(*this);
    m_settings.ownerLibrary = nullptr;
    return DataFileError::None;
}

CountedString Library::itemName(const ItemRef& item) {
    return itemNames().getItemName(item);
}

}  // namespace pardo

/*
 * Points empty attribute options at the first input column before the base class reads them, and
 * words the duplicate-key error.
 */
#include "tessnode/components/database/CDBRelated.h"

#include "kesbase/foundation/log/Log.h"

namespace QRNClasses {

bool CDBRelated::configure() {
    if (!checkPorts(1, 1, 2, 2)) return false;
    for (const char* option : {"KeyAttribute", "ValueAttribute"}) {
        // With neither option set, the value found overwrites the key in the row that is passed
        // on.
        if (getOption(option).isEmpty()) setProperty(option, getInputPort(1)->getColumnName(1));
    }
    return KeyQueryComponent::configure();
}

KesString CDBRelated::reportDuplicateKey(const KesString& /*key*/, size_t /*matches*/) const {
    return KES_LOG_ERROR("Key is not unique.");
}

}  // namespace QRNClasses

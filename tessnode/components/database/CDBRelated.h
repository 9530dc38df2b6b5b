#pragma once

#include <cstddef>

#include "tessnode/components/database/KeyQueryComponent.h"

namespace QRNClasses {

/// DBRELATED: runs its query for the key of each row, and passes the row on with the one value found. It must have two
/// outputs, of which the second gets no rows.
class CDBRelated final : public KeyQueryComponent {
private:
    bool configure() override;
    KesString reportDuplicateKey(const KesString& key, size_t matches) const override;
};

}  // namespace QRNClasses

#pragma once

#include <cstddef>

#include "kesbase/foundation/util/CKesHashTable.h"
#include "tessnode/components/database/KeyQueryComponent.h"

namespace QRNClasses {

/// DBLOOKUP: without a flavor it loads the (key, value) rows of its query into memory once, where the first row of a
/// key wins. With the flavor "dynamic" it runs the query for each row.
class CDBLookupComponent final : public KeyQueryComponent {
public:
    CDBLookupComponent();

    bool prepare() override;
    bool step() override;
    /// Runs no CleanupScript; the session ends with the component.
    bool finish() override;

private:
    bool configure() override;
    KesString reportDuplicateKey(const KesString& key, size_t matches) const override;
    void lookUp(Columns& columns, size_t row);

    bool m_dynamic = false;
    bool m_lookupEmpty = false;
    CKesHashTable m_values;
    KesString m_key;  ///< like the next, kept for its memory
    KesString m_value;
};

}  // namespace QRNClasses

#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "kesbase/table/ColumnReader.h"
#include "kesbase/table/ColumnWriter.h"
#include "tessnode/components/database/CDBComponent.h"

namespace QRNClasses {

/// The base of the components that pass the rows of input port 1 on to output port 1, with the value that a database
/// gives for each row's key. Its own step() runs the query once for each row, with the key in place of "[Lookup]".
class KeyQueryComponent : public CDBComponent {
public:
    KeyQueryComponent();

    bool step() override;

protected:
    /// The key column of a block and the value column of its copy.
    struct Columns {
        kes::ColumnReader keys;
        kes::ColumnWriter values;
    };

    bool configure() override;
    /// Logs that the query gave several rows for a key, and answers that text.
    virtual KesString reportDuplicateKey(const KesString& key, size_t matches) const = 0;

    /// A step in which `fillValue` is called for each row; false from it ends the component.
    bool fillValues(const std::function<bool(Columns& columns, size_t row)>& fillValue);
    /// Writes the value for a key that is not found.
    void writeDefault(Columns& columns, size_t row) const;
    /// Only a Unicode value makes the column Unicode, which not every database session takes.
    static void writeValue(Columns& columns, size_t row, const KesString& value);

private:
    bool queryValue(Columns& columns, size_t row);

    size_t m_keyColumn = 0;  ///< from 0, like the next
    size_t m_valueColumn = 0;
    std::string m_defaultValue;  ///< UTF-8
    bool m_keyIsDefault = false;
    QueryTemplate m_query;
    CKesMemTable m_matches;
};

}  // namespace QRNClasses

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kesbase/db/session/CKesDBInterface.h"
#include "kesbase/parse/xml/XmlDocument.h"

namespace dqxml {

/// A document as tables, one for each element name; docs/components/xml.md describes the mapping.
class ElementTables {
public:
    /// The document must outlive this object.
    explicit ElementTables(const kes::XmlElement& root);

    /// Creates and fills the tables. False leaves the reason in the session.
    bool storeIn(CKesDBInterface& session) const;

private:
    struct Row {
        const kes::XmlElement* element;
        int64_t id;
        int64_t parentId;
    };
    struct Table {
        std::vector<Row> rows;
        std::vector<std::string> attributes;           ///< in the order of their first use
        std::map<std::string, size_t> attributeIndex;  ///< the reverse of that
    };

    void add(const kes::XmlElement& element, int64_t parentId);
    static bool create(CKesDBInterface& session, const std::string& quotedName, const Table& table);
    static bool fill(CKesDBInterface& session, const std::string& quotedName, const Table& table);
    static void appendRow(CKesMemTable& block, const Table& table, const Row& row);

    std::map<std::string, Table> m_tables;
    int64_t m_lastId = 0;
};

}  // namespace dqxml

/*
 * Turns a parsed XML tree into SQL tables and stores them through a database session. The
 * constructor walks the tree once and sorts the elements by name, giving ids in document order.
 * Nothing is written until storeIn, which creates and then fills one table after another. Rows
 * keep pointers into the tree, so the texts are read from it only while a table is filled.
 */
#include "dbi/internal/xml/ElementTables.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "kesbase/db/sql/SqlText.h"
#include "platform/Ascii.h"

namespace dqxml {
namespace {

enum Column : size_t { kId, kParent, kText, kFirstAttribute };

// Ids start at 1, because add increments m_lastId before using it, so 0 is free to mean the root's
// missing parent.
constexpr int64_t kNoParent = 0;
/// Cells have the width of the longest in their block, so a long text ends its block early.
constexpr size_t kBlockRows = 1000;
constexpr size_t kBlockTextBytes = size_t{1} << 20;

/// XML tells names apart by case and SQL does not: a name that is taken gets underscores until it is free.
class UniqueNames {
public:
    UniqueNames(std::initializer_list<std::string> taken = {}) : m_taken(taken) {}

    // With Item already taken, item becomes item_, and a later item_ becomes item__.
    std::string quoted(std::string name) {
        while (!m_taken.insert(name).second) name += '_';
        return kes::quoteSql(name, "\"", "\"");
    }

private:
    std::set<std::string, platform::ascii::LessNoCase> m_taken;
};

size_t longestText(const kes::XmlElement& element) {
    size_t longest = element.text.size();
    for (const auto& attribute : element.attributes) longest = std::max(longest, attribute.value.size());
    return longest;
}

}  // namespace

ElementTables::ElementTables(const kes::XmlElement& root) {
    add(root, kNoParent);
}

void ElementTables::add(const kes::XmlElement& element, int64_t parentId) {
    Table& table = m_tables[element.name];
    const int64_t id = ++m_lastId;
    table.rows.push_back({&element, id, parentId});
    for (const auto& attribute : element.attributes) {
        // emplace refuses a name already known, so both containers grow together and an attribute
        // keeps its first position.
        if (table.attributeIndex.emplace(attribute.name, table.attributes.size()).second)
            table.attributes.push_back(attribute.name);
    }
    for (const kes::XmlElement& child : element.children) add(child, id);
}

bool ElementTables::storeIn(CKesDBInterface& session) const {
    UniqueNames names;
    for (const auto& [name, table] : m_tables) {
        const std::string quotedName = names.quoted(name);
        if (!create(session, quotedName, table) || !fill(session, quotedName, table)) return false;
    }
    return true;
}

bool ElementTables::create(CKesDBInterface& session, const std::string& quotedName, const Table& table) {
    // The fixed columns are reserved first, so an attribute _ID becomes _ID_.
    UniqueNames names{"_id", "_parent", "_text"};
    std::string columns = "_id INTEGER PRIMARY KEY, _parent INTEGER, _text TEXT";
    for (const std::string& attribute : table.attributes) columns += ", " + names.quoted(attribute) + " TEXT";
    return session.executeDirect(kes::format("CREATE TABLE {} ({})", quotedName, columns));
}

bool ElementTables::fill(CKesDBInterface& session, const std::string& quotedName, const Table& table) {
    const std::vector<char> markers(kFirstAttribute + table.attributes.size(), '?');
    // The statement names no columns, so the values must follow the order used by create: the
    // Column enum, then the attributes.
    const KesString insert = kes::format("INSERT INTO {} VALUES ({})", quotedName, fmt::join(markers, ", "));
    for (auto row = table.rows.begin(); row != table.rows.end();) {
        CKesMemTable block(markers.size());
        for (size_t longest = 0; row != table.rows.end() && block.getRowCount() < kBlockRows; ++row) {
            longest = std::max(longest, longestText(*row->element));
            // The product is 0 for the first row of a block, so even an oversized text is stored
            // and the loop moves on. The row that breaks off starts the next block. With texts of
            // 2048 bytes, 512 * 2048 is just allowed and the block ends at 513 rows.
            if (block.getRowCount() * longest > kBlockTextBytes) break;
            appendRow(block, table, *row);
        }
        if (!session.prepare(insert) || !session.bind(&block, nullptr, nullptr) || !session.execute(0, nullptr))
            return false;
    }
    return true;
}

void ElementTables::appendRow(CKesMemTable& block, const Table& table, const Row& row) {
    const size_t number = block.getRowCount();
    const std::string& text = row.element->text;
    // Blanks count as indentation only beside child elements; a leaf keeps its blank text.
    const bool isIndentation = !row.element->children.empty() && platform::ascii::trim(text).empty();
    block.setValue(kId, number, row.id);
    if (row.parentId != kNoParent) block.setValue(kParent, number, row.parentId);
    block.setValue(kText, number, isIndentation ? KesString() : KesString::fromUtf8(text));
    for (const auto& [name, value] : row.element->attributes) {
        block.setValue(kFirstAttribute + table.attributeIndex.at(name), number, KesString::fromUtf8(value));
    }
}

}  // namespace dqxml

// An XML document from a list that describes a tree: one node a line, with its id, its parent's id, its name and its
// text; a line without an id of its own is an attribute of its parent.
#include <set>
#include <string>
#include <vector>

#include "Corecmd.h"
#include "kesbase/table/CKesMemTable.h"

namespace corecmd::lists {
namespace {

enum Column : size_t { Id = 0, Parent, Name, Text };

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kChildEncoding = "UTF-8";

bool isUnset(const KesString& id) {
    return id.isEmpty() || id == "0";
}

/// Names, texts and attribute values alike: every character that could end or change a token is a reference.
KesString escapeNodeText(KesString text) {
    static constexpr std::pair<const char*, const char*> kReplacements[] = {
        {"&", "&amp;"},     {"\"", "&#x0022;"}, {"=", "&#x003D;"},  {">", "&#x003E;"}, {"<", "&#x003C;"},
        {"\r", "&#x000D;"}, {"\n", "&#x000A;"}, {"\t", "&#x0009;"}, {" ", "&#x0020;"}, {"'", "&apos;"},
    };
    if (text.isEmpty()) return text;
    for (const auto& [from, to] : kReplacements) text.replace(KesString(from), KesString(to));
    return text;
}

class TreeWriter {
public:
    explicit TreeWriter(CKesMemTable& table) : m_table(table) {}

    /// The node of that id with its attributes and children; for an empty id the first root. Empty when there is
    /// none, or when the node is one of its own ancestors.
    KesString node(const KesString& id, const KesString& encoding) {
        const std::optional<size_t> row = find(id);
        if (!row) return KesString("");
        const KesString ownId = cell(*row, Id);
        if (!m_open.insert(ownId.toUtf8()).second) return KesString("");
        const bool declaration = id.isEmpty() || isUnset(cell(*row, Parent));
        const KesString name = escapeNodeText(cell(*row, Name));
        const KesString value = escapeNodeText(cell(*row, Text));
        KesString start = name;
        std::vector<KesString> children;
        for (size_t line = 0, lines = m_table.getRowCount(); line < lines; ++line) {
            if (!(cell(line, Parent) == ownId)) continue;
            if (isUnset(cell(line, Id))) {
                start << " " << escapeNodeText(cell(line, Name)) << "=\"" << escapeNodeText(cell(line, Text)) << "\"";
            } else {
                children.push_back(node(cell(line, Id), kChildEncoding));
            }
        }
        m_open.erase(ownId.toUtf8());

        KesString out("");
        if (declaration) out << "<?xml version=\"1.0\" encoding=\"" << encoding << "\"?>" << kLineEnd;
        if (children.empty() && value.isEmpty()) return out << "<" << start << "/>" << kLineEnd;
        out << "<" << start << ">" << value;
        for (const KesString& child : children) {
            if (!child.isEmpty()) out << kLineEnd << child;
        }
        return out << "</" << name << ">" << kLineEnd;
    }

private:
    KesString cell(size_t row, Column column) { return m_table.getKesStringValue(column, row); }

    std::optional<size_t> find(const KesString& id) {
        for (size_t row = 0, rows = m_table.getRowCount(); row < rows; ++row) {
            if (id.isEmpty() ? isUnset(cell(row, Parent)) : cell(row, Id) == id) return row;
        }
        return std::nullopt;
    }

    CKesMemTable& m_table;
    std::set<std::string> m_open;  ///< the ids of the nodes being written, the ancestors of the current one
};

}  // namespace

void constructXml(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(3);
    CKesMemTable table;
    parameters.list(1).getTable(&table);
    const KesString encoding = parameters.text(2).getValue();
    const KesString text = TreeWriter(table).node(KesString(""), encoding);
    CKesBuffer bytes;
    if (!text.uniExport(bytes, encoding, true)) kes::ext::fail(kFailureCode, "Conversion Failed");
    parameters.text(3).setValue(bytes.getString());
}

}  // namespace corecmd::lists

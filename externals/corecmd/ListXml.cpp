// An XML document from a list that describes a tree: one node a line, with its id, its parent's id, its name and its
// text; a line without an id of its own is an attribute of its parent.
#include <map>
#include <optional>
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

/// Writes the tree in one pass and without recursion, so that a list of any depth fits the stack: each open element
/// on the path takes its children one by one.
class TreeWriter {
public:
    explicit TreeWriter(CKesMemTable& table) : m_table(table) {
        for (size_t row = 0, rows = m_table.getRowCount(); row < rows; ++row) {
            m_firstRow.try_emplace(cell(row, Id).toUtf8(), row);
            m_lines[cell(row, Parent).toUtf8()].push_back(row);
            if (!m_firstRoot && isUnset(cell(row, Parent))) m_firstRoot = row;
        }
    }

    /// The first root with its attributes and children. Empty when there is none; a node that is one of its own
    /// ancestors is left out.
    KesString buildNodeXml(const KesString& encoding) {
        m_out = KesString("");
        if (!m_firstRoot) return m_out;
        std::optional<Element> root = open(*m_firstRoot, true, encoding);
        if (!root) return m_out;
        std::vector<Element> path;
        path.push_back(std::move(*root));
        while (!path.empty()) {
            Element& current = path.back();
            if (current.next < current.children.size()) {
                const std::optional<size_t> row = find(cell(current.children[current.next++], Id));
                if (!row) continue;
                if (std::optional<Element> child = open(*row, isUnset(cell(*row, Parent)), kChildEncoding, true))
                    path.push_back(std::move(*child));
                continue;
            }
            close(current);
            path.pop_back();
        }
        return m_out;
    }

private:
    struct Element {
        std::string id;
        KesString name;
        std::vector<size_t> children;  ///< the rows of its child elements
        size_t next = 0;               ///< the next child to write
        bool empty = false;            ///< written as one tag
    };

    /// The element of a row, its start tag written; nothing when it is already on the path. A child begins a line.
    std::optional<Element> open(size_t row, bool declaration, const KesString& encoding, bool child = false) {
        Element element;
        element.id = cell(row, Id).toUtf8();
        if (!m_open.insert(element.id).second) return std::nullopt;
        element.name = escapeNodeText(cell(row, Name));
        const KesString value = escapeNodeText(cell(row, Text));
        KesString start = element.name;
        for (const size_t line : lines(element.id)) {
            if (isUnset(cell(line, Id))) {
                start << " " << escapeNodeText(cell(line, Name)) << "=\"" << escapeNodeText(cell(line, Text)) << "\"";
            } else {
                element.children.push_back(line);
            }
        }
        if (child) m_out << kLineEnd;
        if (declaration) m_out << "<?xml version=\"1.0\" encoding=\"" << encoding << "\"?>" << kLineEnd;
        element.empty = element.children.empty() && value.isEmpty();
        if (element.empty) {
            m_out << "<" << start << "/>" << kLineEnd;
        } else {
            m_out << "<" << start << ">" << value;
        }
        return element;
    }

    void close(Element& element) {
        m_open.erase(element.id);
        if (!element.empty) m_out << "</" << element.name << ">" << kLineEnd;
    }

    KesString cell(size_t row, Column column) { return m_table.getKesStringValue(column, row); }

    std::optional<size_t> find(const KesString& id) {
        const auto found = m_firstRow.find(id.toUtf8());
        if (found == m_firstRow.end()) return std::nullopt;
        return found->second;
    }

    const std::vector<size_t>& lines(const std::string& parent) {
        static const std::vector<size_t> kNone;
        const auto found = m_lines.find(parent);
        return found == m_lines.end() ? kNone : found->second;
    }

    CKesMemTable& m_table;
    std::map<std::string, size_t> m_firstRow;            ///< the first line of each id
    std::map<std::string, std::vector<size_t>> m_lines;  ///< the lines below each id, in list order
    std::optional<size_t> m_firstRoot;
    KesString m_out;
    std::set<std::string> m_open;  ///< the ids of the elements being written: the current one and its ancestors
};

}  // namespace

void constructXml(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(3);
    CKesMemTable table;
    parameters.list(1).getTable(&table);
    const KesString encoding = parameters.text(2).getValue();
    const KesString text = TreeWriter(table).buildNodeXml(encoding);
    CKesBuffer bytes;
    if (!text.uniExport(bytes, encoding, true)) kes::ext::fail(kFailureCode, "Conversion Failed");
    parameters.text(3).setValue(bytes.getString());
}

}  // namespace corecmd::lists

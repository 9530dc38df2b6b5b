#include "runtime/sql/FieldListSql.h"

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/FieldListWords.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlSession.h"
#include "runtime/sql/SqlText.h"
#include "runtime/sql/StatementText.h"

namespace pardo::sql {
namespace {

constexpr char kUnusable = '?';
constexpr char kQualifier = '.';

/// Words of a field list before this place compare, the others join.
constexpr int kFirstJoinerWord = 3;
/// The word that joins with the text below as it stands.
constexpr int kListJoinerWord = 11;
constexpr TextId kListJoiner{3341};

bool isWord(const FieldListEntry& entry) {
    return entry.item.groupCode() == field_list::kWordGroup;
}

/// The comparison and joiner that the words of the list give, where the caller has set none; the first word of
/// each kind counts.
ConditionWords conditionWords(const std::vector<FieldListEntry>& entries, ConditionWords words) {
    for (const FieldListEntry& entry : entries) {
        if (!isWord(entry)) continue;
        const int number = entry.item.itemNumber();
        const std::string_view word = field_list::fieldListWord(number);
        if (word.empty()) continue;
        std::optional<std::string>& set = number < kFirstJoinerWord ? words.comparison : words.joiner;
        if (set) continue;
        set = number == kListJoinerWord ? std::string(resourceText(kListJoiner)) : " " + std::string(word) + " ";
    }
    if (!words.comparison) words.comparison = " = ";
    if (!words.joiner) words.joiner = " AND ";
    return words;
}

/// Writes pieces of text and the values of fields where the target wants them.
class Writer {
public:
    explicit Writer(const FieldListSqlTarget& target) : m_target(target) {}

    void text(std::string_view piece) {
        if (m_target.text)
            m_target.text->append(piece);
        else if (m_status == 0)
            m_status = m_target.cursor->appendStatementText(piece);
    }
    void value(const FieldListEntry& entry, const std::string& name) {
        if (m_target.cursor)
            text(bound_marker::text(m_target.cursor->addBindItem(entry.item)));
        else
            text(std::string(bound_marker::kOpening) + name + bound_marker::kClosing);
    }
    SqlCursor* cursor() const { return m_target.cursor; }
    int16_t status() const { return m_status; }

private:
    const FieldListSqlTarget& m_target;
    int16_t m_status = 0;
};

/// The server's name for the field's type; empty when the module has none or refuses it.
std::string typeName(SqlCursor& cursor, const ItemRef& item) {
    const TypeDesc type = currentItems().getItemType(item);
    DamTypeName record{static_cast<int16_t>(type.type), type.subtype, type.length, {}};
    if (!cursor.session() || !cursor.session()->connected) return {};
    const int16_t status = cursor.session()->request(DAM_OP_TYPE_NAME, reinterpret_cast<intptr_t>(&record));
    return status == 0 ? std::string(fieldText(record.name, sizeof record.name)) : std::string();
}

}  // namespace

std::string sqlColumnName(const FieldListEntry& entry) {
    std::string name(itemNames().getItemName(entry.item).view());
    if (name.find(kUnusable) != std::string::npos) return {};
    const size_t qualifier = name.rfind(kQualifier);
    if (entry.modifier == FieldListEntry::kQuery) {
        if (qualifier != std::string::npos) return name;
        const ClassDescriptor* owner = dataClient().findClass(entry.item);
        return owner && !owner->name().empty() ? owner->name() + kQualifier + name : name;
    }
    return qualifier == std::string::npos ? name : name.substr(qualifier + 1);
}

int16_t writeFieldListSql(FieldListSql kind, const std::vector<FieldListEntry>& entries, const ConditionWords& words,
                          const FieldListSqlTarget& target) {
    Writer writer(target);
    std::vector<std::pair<const FieldListEntry*, std::string>> usable;
    for (const FieldListEntry& entry : entries)
        if (std::string name = isWord(entry) ? std::string() : sqlColumnName(entry); !name.empty())
            usable.emplace_back(&entry, std::move(name));
    const auto separated = [&](size_t n, std::string_view first, std::string_view others) {
        writer.text(n == 0 ? first : others);
    };
    switch (kind) {
        case FieldListSql::Names:
            for (size_t n = 0; n < usable.size(); ++n) separated(n, " ", ", "), writer.text(usable[n].second);
            break;
        case FieldListSql::Insert:
            for (size_t n = 0; n < usable.size(); ++n) separated(n, " (", ", "), writer.text(usable[n].second);
            writer.text(") VALUES");
            for (size_t n = 0; n < usable.size(); ++n)
                separated(n, " (", ", "), writer.value(*usable[n].first, usable[n].second);
            writer.text(")");
            break;
        case FieldListSql::Update:
            for (size_t n = 0; n < usable.size(); ++n) {
                separated(n, " SET ", ", ");
                writer.text(usable[n].second + "=");
                writer.value(*usable[n].first, usable[n].second);
            }
            break;
        case FieldListSql::Definitions:
            for (size_t n = 0; n < usable.size(); ++n) {
                separated(n, " ", ", ");
                writer.text(usable[n].second);
                // The types come from the current cursor's module, wherever the text goes.
                SqlCursor* const current = writer.cursor() ? writer.cursor() : sqlCursors().selected();
                if (!current) continue;
                const std::string type = typeName(*current, usable[n].first->item);
                if (type.empty()) continue;
                writer.text(" " + type);
                const int32_t modifier = usable[n].first->modifier;
                if (modifier == FieldListEntry::kNames) writer.text(" " + damText1(*current));
                if (modifier == FieldListEntry::kNamesDescending) writer.text(" " + damText2(*current));
            }
            break;
        case FieldListSql::Condition: {
            const ConditionWords chosen = conditionWords(entries, words);
            for (size_t n = 0; n < usable.size(); ++n) {
                separated(n, " ", *chosen.joiner);
                writer.text(usable[n].second + *chosen.comparison);
                writer.value(*usable[n].first, usable[n].second);
            }
            break;
        }
    }
    return writer.status();
}

}  // namespace pardo::sql

/*
 * Turns a stored field list into pieces of SQL text. expandSqlFieldList first replaces a field
 * whose name holds a bracketed calculation with the fields that the calculated text lists.
 * writeFieldListSql then drops the words and the fields without a usable name and hands the rest
 * to one function for each kind of text. These functions write through a Writer, which directs the
 * text into a string or onto a cursor's statement and keeps the first failing status. The order of
 * the entries decides the order of columns, values and bound fields.
 */
#include "runtime/sql/FieldListSql.h"

#include <algorithm>

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/FieldListWords.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/SqlCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlSession.h"
#include "runtime/sql/SqlText.h"
#include "runtime/sql/StatementText.h"
#include "runtime/sql/local/LocalScope.h"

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
        // A number below 3 fills the comparison, one from 3 on the joiner. What the caller has
        // set, even to an empty string, counts as set and stays.
        std::optional<std::string>& set = number < kFirstJoinerWord ? words.comparison : words.joiner;
        if (set) continue;
        set = number == kListJoinerWord ? std::string(resourceText(kListJoiner)) : " " + std::string(word) + " ";
    }
    // The defaults come after the loop, or they would keep out the words of the list. From here on
    // both strings are set, and sqlWhereText reads them without a test.
    if (!words.comparison) words.comparison = " = ";
    if (!words.joiner) words.joiner = " AND ";
    return words;
}

constexpr char kBracketOpen = '[';
constexpr char kBracketClose = ']';
/// A value that brings brackets back is expanded again; one that still does after this many rounds never ends.
constexpr int kMostBracketRounds = 20;
/// Values that each bring several brackets back would multiply them round by round; past this many calculations in
/// one text the remaining brackets give nothing.
constexpr int kMostBracketCalculations = 1'000;
constexpr size_t kLongestBracketValue = 255;

/// Expands the brackets of one text, however many its values bring back, within one budget of calculations.
class BracketExpansion {
public:
    explicit BracketExpansion(const ItemScope& scope) : m_scope(scope) {}

    std::string expand(std::string_view text, int round) {
        std::string expanded;
        size_t position = 0;
        while (position < text.size()) {
            const size_t open = std::min(text.find(kBracketOpen, position), text.size());
            expanded.append(text.substr(position, open - position));
            if (open == text.size()) break;
            // The first "]" closes, so brackets do not nest. Without one, close is the length of
            // the text, the calculation runs to the end and position lands past it, which ends the
            // loop. In "a[x]b" with x worth 5, open is 1 and close 3, and the result is "a5b".
            const size_t close = std::min(text.find(kBracketClose, open + 1), text.size());
            Value value;
            if (mayCalculate(round) &&
                evaluateCalculationText(m_scope, text.substr(open + 1, close - open - 1), value)) {
                CountedString scratch;
                const std::string_view pasted = value.peekText(scratch);
                expanded += expand(pasted.substr(0, kLongestBracketValue), round + 1);
            }
            position = close + 1;
        }
        return expanded;
    }

private:
    bool mayCalculate(int round) {
        // Each calculation counts, also one that then fails. The round limit alone would not do: a
        // bracket whose value holds two like itself would take 1 + 2 + 4 and so on, 1,048,575
        // calculations in 20 rounds.
        if (round >= kMostBracketRounds || m_calculationsLeft == 0) return false;
        --m_calculationsLeft;
        return true;
    }

    const ItemScope& m_scope;
    int m_calculationsLeft = kMostBracketCalculations;
};

// Both brackets must be there in this order. A name with only a "[" counts as an ordinary field
// name, though expand would take such a bracket to the end of the text.
bool holdsBracket(std::string_view name) {
    const size_t open = name.find(kBracketOpen);
    return open != std::string_view::npos && name.find(kBracketClose, open + 1) != std::string_view::npos;
}

/// The modifier that a "/" suffix of a listed name gives, and the name without it.
struct ListedName {
    std::string_view name;
    std::optional<int32_t> modifier;
};

ListedName readListedName(std::string_view piece) {
    struct Suffix {
        std::string_view text;
        int32_t modifier;
    };
    constexpr Suffix kSuffixes[] = {
        {"/N", FieldListEntry::kNames}, {"/NN", FieldListEntry::kNamesDescending}, {"/Q", FieldListEntry::kQuery}};
    // Only the part from the last slash on can be a modifier, and it must match a suffix as a
    // whole, in either letter case: "A/B/q" gives "A/B" with kQuery, while "A/B" stays a name.
    const size_t slash = piece.rfind('/');
    if (slash != std::string_view::npos) {
        for (const Suffix& suffix : kSuffixes)
            if (sameText(piece.substr(slash), suffix.text, true)) return {piece.substr(0, slash), suffix.modifier};
    }
    return {piece, std::nullopt};
}

/// Adds the fields that the names of a bracketed field's text list.
class ListedFields {
public:
    ListedFields(const ItemScope& scope, std::vector<FieldListEntry>& entries) : m_scope(scope), m_entries(entries) {}

    void add(std::string_view text, int32_t lastModifier) {
        const char separator = settings().calcSeparator;
        for (size_t start = 0; start <= text.size();) {
            // The piece that reaches the end of the text gets the modifier of the bracketed field,
            // the others none. With a comma as separator, "A,B/Q,C" from a field marked kNames
            // gives A none, B kQuery and C kNames.
            const size_t end = std::min(text.find(separator, start), text.size());
            addPiece(text.substr(start, end - start), end == text.size() ? lastModifier : FieldListEntry::kNone);
            start = end + 1;
        }
    }

private:
    void addPiece(std::string_view piece, int32_t modifierByDefault) {
        piece.remove_prefix(std::min(piece.find_first_not_of(" \t"), piece.size()));
        const bool exclusion = piece.starts_with('-');
        ListedName listed = exclusion ? ListedName{piece.substr(1), std::nullopt} : readListedName(piece);
        if (listed.name.empty()) return;
        const int32_t modifier = listed.modifier.value_or(modifierByDefault);
        ItemRef item;
        const bool named = item.fromName(m_scope, listed.name).code == ErrorCode::None && !item.isEmpty() &&
                           (!item.hasLiveObject() || item.makePlain({}, false));
        if (!named) {
            // A name that is no item may be that of a file class, but only to add its fields;
            // excluding such a name does nothing.
            if (!exclusion) addClassFields(listed.name, modifier);
            return;
        }
        if (exclusion) {
            // The search covers what the whole field list has given so far, not just this text,
            // and removes the first match only: "A,B,A,-A" leaves B and A. Names that come after
            // the exclusion are not affected.
            const auto found =
                std::ranges::find_if(m_entries, [&](const FieldListEntry& entry) { return entry.item.sameItem(item); });
            if (found != m_entries.end()) m_entries.erase(found);
            return;
        }
        m_entries.push_back({item, modifier});
    }

    /// The file class of that name among those of the scope's library, as a field's qualified name finds it.
    const ClassDescriptor* fileClassNamed(std::string_view name) const {
        for (ClassDescriptor* candidate = nullptr; dataClient().nextClassOfScope(m_scope, candidate);) {
            if (item_group::isFileClass(candidate->code()) &&
                sameText(candidate->name(), name, candidate->nameCase() == NameCase::Ignore))
                return candidate;
        }
        return nullptr;
    }

    void addClassFields(std::string_view name, int32_t modifier) {
        const ClassDescriptor* fileClass = fileClassNamed(name);
        const DefinitionList* fields =
            fileClass ? dataClient().classDefinitions(m_scope, static_cast<int32_t>(fileClass->code())) : nullptr;
        if (!fields) return;
        for (int item = 1; item <= fields->count(); ++item) {
            const CountedString fieldName = fields->getName(item);
            if (fieldName.view().empty() || fieldName.view().find(kUnusable) != std::string_view::npos) continue;
            m_entries.push_back(
                {ItemRef(m_scope, static_cast<int32_t>(fileClass->code()), static_cast<int16_t>(item)), modifier});
        }
    }

    const ItemScope& m_scope;
    std::vector<FieldListEntry>& m_entries;
};

/// Writes pieces of text and the values of fields where the target wants them.
class Writer {
public:
    explicit Writer(const FieldListSqlTarget& target) : m_target(target) {}

    // The string wins when the target has both, though value() then still binds to the cursor. On
    // a cursor nothing more is appended after the first failure, so the status reported is that
    // one.
    void text(std::string_view piece) {
        if (m_target.text)
            m_target.text->append(piece);
        else if (m_status == 0)
            m_status = m_target.cursor->appendStatementText(piece);
    }
    void value(const FieldListEntry& entry, const std::string& name) {
        // Binding happens as the marker is written, so the bound fields stand in the order of
        // their markers in the text.
        if (m_target.cursor)
            text(bound_marker::text(m_target.cursor->addBindItem(entry.item)));
        else
            text(std::string(bound_marker::kOpening) + name + bound_marker::kClosing);
    }
    /// The text before the n-th field: `first` before the first, `others` before the rest.
    void separator(size_t n, std::string_view first, std::string_view others) { text(n == 0 ? first : others); }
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

/// A field that a text function writes, with its name as a column.
struct UsableEntry {
    const FieldListEntry* entry;
    std::string name;
};
using UsableEntries = std::vector<UsableEntry>;

void sqlNameList(Writer& writer, const UsableEntries& usable) {
    for (size_t n = 0; n < usable.size(); ++n) {
        writer.separator(n, " ", ", ");
        writer.text(usable[n].name);
    }
}

// Two passes over the same entries keep each value at the place of its column. Without a cursor, A
// and B give " (A, B) VALUES (@[A], @[B])".
void sqlInsertText(Writer& writer, const UsableEntries& usable) {
    for (size_t n = 0; n < usable.size(); ++n) {
        writer.separator(n, " (", ", ");
        writer.text(usable[n].name);
    }
    writer.text(") VALUES");
    for (size_t n = 0; n < usable.size(); ++n) {
        writer.separator(n, " (", ", ");
        writer.value(*usable[n].entry, usable[n].name);
    }
    writer.text(")");
}

void sqlUpdateText(Writer& writer, const UsableEntries& usable) {
    for (size_t n = 0; n < usable.size(); ++n) {
        writer.separator(n, " SET ", ", ");
        writer.text(usable[n].name + "=");
        writer.value(*usable[n].entry, usable[n].name);
    }
}

void sqlColumnDefinitions(Writer& writer, const UsableEntries& usable) {
    // The types come from the current cursor's module, wherever the text goes.
    SqlCursor* const current = writer.cursor() ? writer.cursor() : sqlCursors().selected();
    for (size_t n = 0; n < usable.size(); ++n) {
        writer.separator(n, " ", ", ");
        writer.text(usable[n].name);
        const std::string type = current ? typeName(*current, usable[n].entry->item) : std::string();
        // Without a type the modifier's text is left out too. A type that is not empty also proves
        // that current is set, which the two lines below rely on.
        if (type.empty()) continue;
        writer.text(" " + type);
        const int32_t modifier = usable[n].entry->modifier;
        if (modifier == FieldListEntry::kNames) writer.text(" " + damText1(*current));
        if (modifier == FieldListEntry::kNamesDescending) writer.text(" " + damText2(*current));
    }
}

// With the default words and no cursor, A and B give " A = @[A] AND B = @[B]". The joiner goes
// only between comparisons, and both words must be set.
void sqlWhereText(Writer& writer, const UsableEntries& usable, const ConditionWords& chosen) {
    for (size_t n = 0; n < usable.size(); ++n) {
        writer.separator(n, " ", *chosen.joiner);
        writer.text(usable[n].name + *chosen.comparison);
        writer.value(*usable[n].entry, usable[n].name);
    }
}

}  // namespace

std::string expandBracketText(const ItemScope& scope, std::string_view text) {
    return BracketExpansion(scope).expand(text, 0);
}

std::vector<FieldListEntry> expandSqlFieldList(const ItemScope& scope, Bytes fieldList) {
    std::vector<FieldListEntry> stored;
    expandFieldListParameter(scope, fieldList, stored, false, true);
    std::vector<FieldListEntry> entries;
    ListedFields listed(scope, entries);
    for (FieldListEntry& entry : stored) {
        if (isWord(entry)) {
            entries.push_back(std::move(entry));
            continue;
        }
        // The name is taken first because the entry may be moved away below. A "?" in it drops the
        // field before a bracket is looked for.
        const std::string name = sqlColumnName(entry);
        if (name.empty()) continue;
        if (holdsBracket(name))
            listed.add(expandBracketText(scope, name), entry.modifier);
        else
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::string sqlColumnName(const FieldListEntry& entry) {
    std::string name(itemNames().getItemName(entry.item).view());
    if (name.find(kUnusable) != std::string::npos) return {};
    // Without the query modifier only the part after the last "." remains: "C.A" becomes "A". With
    // it, a name that has a qualifier stays, and one without gets that of its file class, if the
    // class has a name.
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
    UsableEntries usable;
    // Words and fields without a usable name go before anything is written, so that the first
    // separator falls to the first field written. The pointers refer to the caller's entries,
    // which must not change during the call.
    for (const FieldListEntry& entry : entries)
        if (std::string name = isWord(entry) ? std::string() : sqlColumnName(entry); !name.empty())
            usable.push_back({&entry, std::move(name)});
    switch (kind) {
        case FieldListSql::Names: sqlNameList(writer, usable); break;
        case FieldListSql::Insert: sqlInsertText(writer, usable); break;
        case FieldListSql::Update: sqlUpdateText(writer, usable); break;
        case FieldListSql::Definitions: sqlColumnDefinitions(writer, usable); break;
        // The words are looked up in the full list, because usable no longer holds them.
        case FieldListSql::Condition: sqlWhereText(writer, usable, conditionWords(entries, words)); break;
    }
    return writer.status();
}

}  // namespace pardo::sql

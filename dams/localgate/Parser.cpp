/*
 * Turns the text of one SQL statement into a tree of linked records, or into an error number with
 * a position. Callers enter at parseStatement: tokenize cuts the whole text into tokens, then
 * Parser::statement picks a branch by the first word and descends through the clause functions to
 * conditions, expressions and single values. These functions share one cursor, m_next, and put
 * their records and copied names into the arena of the ParsedStatement, so the tree lives as long
 * as that object. Errors travel as thrown SyntaxError; parseStatement turns them into a null
 * result, and conditionFactor is the one place in between that catches them, to try a second
 * reading.
 */
#include "Parser.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>

namespace localgate {
namespace {

enum class TokenKind { End, Word, Number, Text, Symbol, HostVariable };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  ///< a word upper-cased in `upper`; a text without its quotes and with its quotes undoubled
    // Filled for words alone and left empty otherwise. Keywords are compared with it, so they
    // match in either case, while names keep the spelling in text.
    std::string upper;
    // Byte offset of the token's first character in the statement, which for a text is its opening
    // quote. SyntaxError reports it.
    size_t position = 0;
};

constexpr char kQuote = '\'';

// The cast to unsigned char matters in each of these helpers: the cctype functions are undefined
// for negative values other than EOF, which a plain char can hold for bytes above 127.
bool isWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

// Digits, # and $ may continue a name but not begin it. ORDER#1 is therefore one word and not the
// keyword ORDER.
bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '$';
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string upperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

/// Splits the statement into words, numbers, texts and symbols.
std::vector<Token> tokenize(std::string_view text) {
    constexpr std::array<std::string_view, 4> kPairs{"<=", ">=", "<>", "!="};
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
            continue;
        }
        Token token;
        token.position = at;
        if (isWordStart(c)) {
            const size_t start = at;
            while (at < text.size() && isWordCharacter(text[at])) ++at;
            token.kind = TokenKind::Word;
            token.text = text.substr(start, at - start);
            token.upper = upperCase(token.text);
        } else if (isDigit(c) || (c == '.' && at + 1 < text.size() && isDigit(text[at + 1]))) {
            // 5, 2.50 and .5 come here. The point is accepted once, so 1.5.2 splits into the
            // numbers 1.5 and .2. A sign is not part of the number but a symbol of its own, which
            // factor() or callBody() reads.
            const size_t start = at;
            bool point = false;
            while (at < text.size() && (isDigit(text[at]) || (text[at] == '.' && !point))) point |= text[at++] == '.';
            token.kind = TokenKind::Number;
            token.text = text.substr(start, at - start);
        } else if (c == kQuote) {
            token.kind = TokenKind::Text;
            // A quote followed by another stands for one quote character, and a single one ends
            // the text: 'It''s' yields It's and '' yields an empty text. The extra step over the
            // second quote keeps it from being taken as the closing one. An unterminated text is
            // reported at its opening quote, not at the end.
            for (++at;; ++at) {
                if (at >= text.size()) throw SyntaxError{syntax_error::kUnterminatedText, token.position};
                if (text[at] != kQuote) {
                    token.text += text[at];
                } else if (at + 1 < text.size() && text[at + 1] == kQuote) {
                    token.text += kQuote;
                    ++at;
                } else {
                    ++at;
                    break;
                }
            }
        } else if (c == '?') {
            token.kind = TokenKind::HostVariable;
            ++at;
        } else {
            token.kind = TokenKind::Symbol;
            // The pair is tried before the single character, otherwise <= would arrive as < and =.
            // In A<-1 the two characters <- are no pair, so < and - become separate symbols. Any
            // other character passes as a one-character symbol here and is left for the parser to
            // refuse.
            const std::string_view two = text.substr(at, 2);
            const bool pair = std::find(kPairs.begin(), kPairs.end(), two) != kPairs.end();
            token.text = text.substr(at, pair ? 2 : 1);
            at += token.text.size();
        }
        tokens.push_back(std::move(token));
    }
    // The closing End token guarantees that the list is not empty; peek() and take() rely on it to
    // stop there. Its position is the length of the text.
    tokens.push_back({TokenKind::End, "", "", text.size()});
    return tokens;
}

struct AggregateName {
    std::string_view name;
    uint8_t code;
};
constexpr AggregateName kAggregates[] = {
    {"AVG", LOCAL_AVG}, {"MAX", LOCAL_MAX}, {"MIN", LOCAL_MIN}, {"SUM", LOCAL_SUM}, {"COUNT", LOCAL_COUNT}};

struct OperatorName {
    std::string_view symbol;
    uint8_t code;
};
// Read by both startsPredicateTail() and comparisonOperator(), so a new operator is known to both
// at once. One of two characters also has to be added to kPairs in tokenize, which would otherwise
// split it.
constexpr OperatorName kComparisons[] = {{"<", LOCAL_LESS},       {">", LOCAL_GREATER},    {"=", LOCAL_EQUAL},
                                         {"<>", LOCAL_NOT_EQUAL}, {"!=", LOCAL_NOT_EQUAL}, {">=", LOCAL_GREATER_EQUAL},
                                         {"<=", LOCAL_LESS_EQUAL}};

/// Links records in the order in which they are read.
template <class Node>
class ListBuilder {
public:
    // Sets only the next pointer of the previous node, so a node must come in with its own next
    // null to end the list. Without any append, first() is null.
    void append(Node* node) {
        if (m_last)
            m_last->next = node;
        else
            m_first = node;
        m_last = node;
    }
    Node* first() const { return m_first; }

private:
    Node* m_first = nullptr;
    Node* m_last = nullptr;
};

/// How deeply conditions and expressions may nest in one another: deeper brackets are refused before they
/// exhaust the stack of the descent or of the evaluation.
constexpr size_t kMaxNesting = 200;

/// A recursive descent over the tokens, one function a rule of the grammar in docs/local-sql.md.
class Parser {
public:
    // The text is tokenized here, so an unterminated text throws from the constructor already. The
    // parser keeps a reference to parsed, which must outlive it.
    Parser(std::string_view text, ParsedStatement& parsed) : m_tokens(tokenize(text)), m_parsed(parsed) {}

    LocalStatement* statement() {
        LocalStatement* statement = m_parsed.arena.make<LocalStatement>();
        if (accept("SELECT")) {
            statement->kind = LOCAL_SELECT;
            statement->select = selectBody();
        } else if (accept("INSERT")) {
            statement->kind = LOCAL_INSERT;
            statement->insert = insertBody();
        } else if (accept("UPDATE")) {
            statement->update = updateBody();
            // The kind is known only after the body has been read, because WHERE CURRENT OF shows
            // up at its end.
            statement->kind = statement->update->currentOf ? LOCAL_UPDATE_CURRENT : LOCAL_UPDATE;
        } else if (accept("DELETE")) {
            statement->kind = LOCAL_DELETE;
            statement->remove = deleteBody();
        } else if (accept("CREATE")) {
            createBody(*statement);
        } else if (accept("DROP")) {
            // The comma operator makes INDEX obligatory when TABLE is absent, and then yields the
            // kind.
            statement->kind = accept("TABLE") ? LOCAL_DROP_TABLE : (expect("INDEX"), LOCAL_DROP_INDEX);
            statement->dropped = name();
        } else if (accept("CALL")) {
            statement->kind = LOCAL_CALL;
            statement->call = callBody();
        } else if (accept("ALTER")) {
            expect("TABLE");
            statement->kind = LOCAL_ALTER_TABLE;
            // Added columns travel in the same record as those of CREATE TABLE. Both ADD A INT and
            // ADD (A INT, B INT) are read, and the closing bracket is demanded only if one was
            // opened.
            statement->createTable = m_parsed.arena.make<LocalCreateTable>();
            statement->createTable->table = name();
            expect("ADD");
            const bool bracketed = acceptSymbol("(");
            statement->createTable->columns = columnDefinitions();
            if (bracketed) expectSymbol(")");
        } else {
            fail(syntax_error::kUnknownStatement);
        }
        acceptSymbol(";");
        // One ";" may end the statement; whatever follows it is an error. This also catches
        // clauses that are out of order, since a clause function simply leaves what it doesn't
        // know.
        if (peek().kind != TokenKind::End) fail(syntax_error::kTrailingText);
        return statement;
    }

private:
    // Looking beyond the end gives the End token again, so callers may look ahead without checking
    // the length.
    const Token& peek(size_t ahead = 0) const { return m_tokens[std::min(m_next + ahead, m_tokens.size() - 1)]; }
    // Returns the current token and moves on, but stays on End however often it is called.
    const Token& take() { return m_tokens[m_next < m_tokens.size() - 1 ? m_next++ : m_next]; }

    // The position is that of the next unread token, so an error raised after take() points behind
    // the token taken.
    [[noreturn]] void fail(int16_t number) const { throw SyntaxError{number, peek().position}; }

    /// One more level of nesting while a condition or an expression is read.
    class Nesting {
    public:
        explicit Nesting(Parser& parser) : m_parser(parser) {
            if (++m_parser.m_depth > kMaxNesting) {
                // The destructor doesn't run for an object whose constructor throws, so the count
                // is taken back here. Otherwise m_depth would stay one too high for the second
                // reading in conditionFactor().
                --m_parser.m_depth;
                m_parser.fail(syntax_error::kTooDeep);
            }
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };

    bool isWord(std::string_view word, size_t ahead = 0) const {
        return peek(ahead).kind == TokenKind::Word && peek(ahead).upper == word;
    }
    bool isSymbol(std::string_view symbol, size_t ahead = 0) const {
        return peek(ahead).kind == TokenKind::Symbol && peek(ahead).text == symbol;
    }
    // Moves the cursor only on a match, so alternatives can be tried one after another at the same
    // place.
    bool accept(std::string_view word) {
        if (!isWord(word)) return false;
        take();
        return true;
    }
    bool acceptSymbol(std::string_view symbol) {
        if (!isSymbol(symbol)) return false;
        take();
        return true;
    }
    void expect(std::string_view word) {
        if (!accept(word)) fail(syntax_error::kOutOfPlace);
    }
    void expectSymbol(std::string_view symbol) {
        if (!acceptSymbol(symbol)) fail(syntax_error::kOutOfPlace);
    }

    const char* name() {
        if (peek().kind != TokenKind::Word) fail(syntax_error::kNameExpected);
        return m_parsed.arena.copy(take().text);
    }
    /// A column or table name, qualified by one name and "." or not.
    const char* qualifiedName() {
        if (peek().kind != TokenKind::Word) fail(syntax_error::kNameExpected);
        std::string text = take().text;
        // The "." is taken only if a word follows it. A.B.C gives A.B and leaves ".C" to the
        // caller, and spaces around the point vanish from the name.
        if (isSymbol(".") && peek(1).kind == TokenKind::Word) {
            take();
            text += '.';
            text += take().text;
        }
        return m_parsed.arena.copy(text);
    }

    /// The runtime checks the procedure and what it is given, so that only the shape is read here.
    LocalCall* callBody() {
        LocalCall* call = m_parsed.arena.make<LocalCall>();
        call->procedure = qualifiedName();
        if (!acceptSymbol("(")) return call;
        if (peek().kind == TokenKind::Text)
            call->argument = m_parsed.arena.copy(take().text);
        else if (peek().kind == TokenKind::Word)
            call->argument = qualifiedName();
        if (acceptSymbol(",")) {
            // The sign is kept as a code beside the number's text: 1 for plus, 2 for minus. P('X',
            // -5) gives sign 2 and the text 5.
            if (acceptSymbol("+"))
                call->sign = 1;
            else if (acceptSymbol("-"))
                call->sign = 2;
            if (peek().kind != TokenKind::Number) fail(syntax_error::kValueExpected);
            call->number = m_parsed.arena.copy(take().text);
        }
        expectSymbol(")");
        return call;
    }

    LocalSelect* selectBody() {
        LocalSelect* select = m_parsed.arena.make<LocalSelect>();
        if (accept("DISTINCT"))
            select->distinct = 1;
        else
            accept("ALL");
        select->columns = selectList();
        expect("FROM");
        select->tables = tableList();
        if (accept("WHERE")) select->where = condition();
        if (accept("GROUP")) {
            expect("BY");
            select->groupBy = nameList();
            // HAVING is looked for only behind GROUP BY. Without a grouping it stays unread and
            // ends up as trailing text.
            if (accept("HAVING")) select->having = condition();
        }
        if (accept("ORDER")) {
            expect("BY");
            select->orderBy = orderList();
        }
        if (accept("FOR")) {
            expect("UPDATE");
            select->forUpdate = 1;
        }
        return select;
    }

    LocalSelectItem* selectList() {
        ListBuilder<LocalSelectItem> items;
        do {
            LocalSelectItem* item = m_parsed.arena.make<LocalSelectItem>();
            if (acceptSymbol("*")) {
                item->star = 1;
            } else if (peek().kind == TokenKind::Word && isSymbol(".", 1) && isSymbol("*", 2)) {
                // T.* must be recognised before expression() is tried, which would read T as a
                // column and stop at the point. The two take() calls skip "." and "*".
                item->star = 1;
                item->table = name();
                take();
                take();
            } else {
                item->expression = expression();
            }
            items.append(item);
        } while (acceptSymbol(","));
        return items.first();
    }

    LocalTable* tableList() {
        ListBuilder<LocalTable> tables;
        do {
            LocalTable* table = m_parsed.arena.make<LocalTable>();
            table->name = name();
            accept("AS");
            // A word after the table is its correlation name unless it can begin the next clause.
            // In FROM T WHERE the list of keywords keeps WHERE from becoming a name for T; a new
            // clause that may follow a table has to be added there.
            if (peek().kind == TokenKind::Word && !isKeyword(peek().upper)) table->correlation = name();
            tables.append(table);
        } while (acceptSymbol(","));
        return tables.first();
    }

    static bool isKeyword(std::string_view word) {
        constexpr std::string_view kFollowers[] = {"WHERE", "GROUP", "HAVING", "ORDER", "FOR", "SET", "VALUES"};
        return std::find(std::begin(kFollowers), std::end(kFollowers), word) != std::end(kFollowers);
    }

    LocalName* nameList() {
        ListBuilder<LocalName> names;
        do {
            LocalName* entry = m_parsed.arena.make<LocalName>();
            entry->name = qualifiedName();
            names.append(entry);
        } while (acceptSymbol(","));
        return names.first();
    }

    LocalOrderItem* orderList() {
        ListBuilder<LocalOrderItem> items;
        do {
            LocalOrderItem* item = m_parsed.arena.make<LocalOrderItem>();
            item->column = qualifiedName();
            if (accept("DESC"))
                item->descending = 1;
            else
                accept("ASC");
            items.append(item);
        } while (acceptSymbol(","));
        return items.first();
    }

    LocalInsert* insertBody() {
        expect("INTO");
        LocalInsert* insert = m_parsed.arena.make<LocalInsert>();
        insert->table = name();
        if (acceptSymbol("(")) {
            insert->columns = nameList();
            expectSymbol(")");
        }
        // The values and a SELECT exclude each other, so just one of the two members is set.
        if (accept("VALUES")) {
            expectSymbol("(");
            insert->values = expressionList();
            expectSymbol(")");
        } else {
            expect("SELECT");
            insert->select = selectBody();
        }
        return insert;
    }

    LocalUpdate* updateBody() {
        LocalUpdate* update = m_parsed.arena.make<LocalUpdate>();
        update->table = name();
        expect("SET");
        ListBuilder<LocalAssignment> assignments;
        do {
            LocalAssignment* assignment = m_parsed.arena.make<LocalAssignment>();
            assignment->column = qualifiedName();
            expectSymbol("=");
            assignment->value = expression();
            assignments.append(assignment);
        } while (acceptSymbol(","));
        update->assignments = assignments.first();
        if (accept("WHERE")) {
            // Both words are tested before either is taken, so that a column called CURRENT can
            // still be compared, as in WHERE CURRENT = 1.
            if (isWord("CURRENT") && isWord("OF", 1)) {
                take();
                take();
                update->currentOf = name();
            } else {
                update->where = condition();
            }
        }
        return update;
    }

    LocalDelete* deleteBody() {
        expect("FROM");
        LocalDelete* remove = m_parsed.arena.make<LocalDelete>();
        remove->table = name();
        if (accept("WHERE")) remove->where = condition();
        return remove;
    }

    void createBody(LocalStatement& statement) {
        if (accept("TABLE")) {
            statement.kind = LOCAL_CREATE_TABLE;
            LocalCreateTable* table = m_parsed.arena.make<LocalCreateTable>();
            table->table = name();
            expectSymbol("(");
            table->columns = columnDefinitions();
            // columnDefinitions() has stopped in front of the "," of a key list, so each round
            // starts with that comma. The word PRIMARY may be left out, KEY may not.
            while (acceptSymbol(",")) {
                accept("PRIMARY");
                expect("KEY");
                expectSymbol("(");
                table->keys = nameList();
                expectSymbol(")");
            }
            expectSymbol(")");
            statement.createTable = table;
            return;
        }
        // What isn't a table must be an index here; expect("INDEX") refuses any other word.
        statement.kind = LOCAL_CREATE_INDEX;
        LocalCreateIndex* index = m_parsed.arena.make<LocalCreateIndex>();
        index->unique = accept("UNIQUE") ? 1 : 0;
        expect("INDEX");
        index->index = name();
        expect("ON");
        index->table = name();
        expectSymbol("(");
        index->columns = nameList();
        expectSymbol(")");
        statement.createIndex = index;
    }

    /// Column definitions separated by ",", up to the first that is a key list.
    LocalColumnDefinition* columnDefinitions() {
        ListBuilder<LocalColumnDefinition> columns;
        do {
            // These two words always begin a key list, so no column can be defined under the name
            // KEY or PRIMARY.
            if (isWord("PRIMARY") || isWord("KEY")) {
                --m_next;  // the "," before the key list belongs to it
                break;
            }
            LocalColumnDefinition* column = m_parsed.arena.make<LocalColumnDefinition>();
            column->name = name();
            // Has to be asked before sqlType() takes the word. The type code can't tell
            // afterwards, as NUMERIC and FLOAT both give LOCAL_TYPE_DOUBLE. NUMERIC(10) thus gets
            // scale 0, NUMERIC(10,2) scale 2 and FLOAT LOCAL_NO_SCALE.
            const bool exact = isWord("NUMERIC") || isWord("DECIMAL");
            column->type = sqlType();
            // An exact number without decimals of its own has none; the other types have no scale unless given.
            column->scale = exact ? 0 : LOCAL_NO_SCALE;
            if (acceptSymbol("(")) {
                column->length = wholeNumber();
                if (acceptSymbol(",")) {
                    const int32_t scale = wholeNumber();
                    // wholeNumber() allows values up to 2147483647, while the scale is stored in
                    // 16 bits. 40000 would change its value in the cast, so it is refused first.
                    if (scale > INT16_MAX) fail(syntax_error::kValueExpected);
                    column->scale = static_cast<int16_t>(scale);
                }
                expectSymbol(")");
            }
            if (accept("NOT")) {
                expect("NULL");
                column->nullOption = LOCAL_NOT_NULL;
            } else if (accept("NULL")) {
                column->nullOption = LOCAL_NULLABLE;
            }
            columns.append(column);
        } while (acceptSymbol(","));
        return columns.first();
    }

    // Whole words are compared, so the order of the table doesn't matter and CHAR can't match the
    // start of CHARACTER. Several names share a code; PRECISION is skipped behind DOUBLE.
    uint8_t sqlType() {
        struct TypeName {
            std::string_view name;
            uint8_t code;
        };
        constexpr TypeName kTypes[] = {
            {"CHAR", LOCAL_TYPE_CHAR},       {"CHARACTER", LOCAL_TYPE_CHAR},  {"VARCHAR", LOCAL_TYPE_CHAR},
            {"TEXT", LOCAL_TYPE_CHAR},       {"NUMERIC", LOCAL_TYPE_DOUBLE},  {"DECIMAL", LOCAL_TYPE_DOUBLE},
            {"INTEGER", LOCAL_TYPE_INTEGER}, {"INT", LOCAL_TYPE_INTEGER},     {"SMALLINT", LOCAL_TYPE_INTEGER},
            {"FLOAT", LOCAL_TYPE_DOUBLE},    {"REAL", LOCAL_TYPE_DOUBLE},     {"DOUBLE", LOCAL_TYPE_DOUBLE},
            {"DATE", LOCAL_TYPE_DATE},       {"TIME", LOCAL_TYPE_TIME},       {"TIMESTAMP", LOCAL_TYPE_TIMESTAMP},
            {"BINARY", LOCAL_TYPE_BINARY},   {"BOOLEAN", LOCAL_TYPE_BOOLEAN},
        };
        for (const TypeName& type : kTypes) {
            if (accept(type.name)) {
                if (type.name == "DOUBLE") accept("PRECISION");
                return type.code;
            }
        }
        fail(syntax_error::kUnknownType);
    }

    int32_t wholeNumber() {
        const std::string& digits = peek().text;
        int32_t number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // The number must use up the whole token: 10.2 stops at the point and is refused, as is a
        // value too large for int32_t. The test of the kind keeps out a text such as '12', whose
        // characters would convert. Tokens carry no sign, so the result is never negative.
        if (peek().kind != TokenKind::Number || error != std::errc() || end != digits.data() + digits.size())
            fail(syntax_error::kValueExpected);
        take();
        return number;
    }

    // Builds two levels, an OR list of AND lists, which gives AND the stronger binding. A = 1 OR B
    // = 2 AND C = 3 becomes two terms, the first with one factor and the second with two.
    LocalCondition* condition() {
        const Nesting nesting(*this);
        LocalCondition* condition = m_parsed.arena.make<LocalCondition>();
        ListBuilder<LocalOrTerm> terms;
        do {
            LocalOrTerm* term = m_parsed.arena.make<LocalOrTerm>();
            ListBuilder<LocalFactorNode> factors;
            do factors.append(conditionFactor());
            while (accept("AND"));
            term->factors = factors.first();
            terms.append(term);
        } while (accept("OR"));
        condition->terms = terms.first();
        return condition;
    }

    // Yields either a bracketed condition or a predicate. Every NOT in front flips the flag, so
    // two of them cancel out.
    LocalFactorNode* conditionFactor() {
        LocalFactorNode* factor = m_parsed.arena.make<LocalFactorNode>();
        while (accept("NOT")) factor->negated ^= 1;
        if (isSymbol("(")) {
            // A bracket opens a condition, or an expression that a predicate goes on from.
            const size_t start = m_next;
            // The token "(" doesn't tell which case it is, so a condition is tried first. (A = 1)
            // AND B = 2 succeeds. In (A + B) * 2 > C the trial finds ")" where a comparison is due
            // and throws; the error is dropped and the text read again as a predicate.
            try {
                take();
                factor->brackets = condition();
                expectSymbol(")");
                // An operator behind the bracket calls for an expression instead. (A = 1) = 2
                // passes the trial but is then refused by predicate(), because a bracketed
                // expression ends after A.
                if (!startsPredicateTail()) return factor;
            } catch (const SyntaxError&) {
            }
            // Back to the opening bracket, which predicate() must see itself. m_depth is already
            // right, since unwinding has destroyed the Nesting objects of the trial.
            m_next = start;
            // Already set if the trial got past condition() and stopped later; the factor must not
            // hold both brackets and a predicate.
            factor->brackets = nullptr;
        }
        factor->predicate = predicate();
        return factor;
    }

    // Tells whether the next token could carry on a predicate whose left side was just closed by a
    // bracket: a comparison, an arithmetic sign or a predicate word.
    bool startsPredicateTail() const {
        if (peek().kind == TokenKind::Symbol) {
            for (const OperatorName& comparison : kComparisons)
                if (peek().text == comparison.symbol) return true;
            return peek().text == "+" || peek().text == "-" || peek().text == "*" || peek().text == "/";
        }
        return isWord("BETWEEN") || isWord("IN") || isWord("LIKE") || isWord("IS") || isWord("NOT");
    }

    LocalPredicate* predicate() {
        LocalPredicate* predicate = m_parsed.arena.make<LocalPredicate>();
        predicate->left = expression();
        if (accept("IS")) {
            predicate->kind = LOCAL_NULL_TEST;
            // For a null test NOT stands behind IS, while for the other kinds it comes before the
            // predicate word.
            predicate->negated = accept("NOT") ? 1 : 0;
            expect("NULL");
            return predicate;
        }
        predicate->negated = accept("NOT") ? 1 : 0;
        if (accept("BETWEEN")) {
            predicate->kind = LOCAL_BETWEEN;
            predicate->value = expression();
            // This AND belongs to BETWEEN. expression() doesn't take it, and it must be used up
            // here before condition() looks for its own: in A BETWEEN 1 AND 5 AND B = 2 only the
            // second one joins factors.
            expect("AND");
            predicate->high = expression();
        } else if (accept("IN")) {
            predicate->kind = LOCAL_IN;
            expectSymbol("(");
            predicate->list = expressionList();
            expectSymbol(")");
        } else if (accept("LIKE")) {
            predicate->kind = LOCAL_LIKE;
            predicate->value = expression();
        } else if (predicate->negated) {
            // NOT goes with BETWEEN, IN and LIKE only, so A NOT = 1 is an error.
            fail(syntax_error::kOutOfPlace);
        } else {
            predicate->kind = LOCAL_COMPARISON;
            predicate->op = comparisonOperator();
            predicate->value = expression();
        }
        return predicate;
    }

    uint8_t comparisonOperator() {
        if (peek().kind == TokenKind::Symbol) {
            for (const OperatorName& comparison : kComparisons) {
                if (peek().text == comparison.symbol) {
                    take();
                    return comparison.code;
                }
            }
        }
        fail(syntax_error::kOutOfPlace);
    }

    LocalExpressionList* expressionList() {
        ListBuilder<LocalExpressionList> list;
        do {
            LocalExpressionList* entry = m_parsed.arena.make<LocalExpressionList>();
            entry->expression = expression();
            list.append(entry);
        } while (acceptSymbol(","));
        return list.first();
    }

    // Each further sign wraps what has been read so far as the left side, so equal operators group
    // from the left: A - B + C becomes (A - B) + C, with op 2 for minus and 1 for plus. The first
    // record holds only a term. Brackets and function arguments come back here, and each such
    // return counts as a level of nesting.
    LocalExpression* expression() {
        const Nesting nesting(*this);
        LocalExpression* expression = m_parsed.arena.make<LocalExpression>();
        expression->term = term();
        while (isSymbol("+") || isSymbol("-")) {
            LocalExpression* step = m_parsed.arena.make<LocalExpression>();
            step->left = expression;
            step->op = take().text == "+" ? 1 : 2;
            step->term = term();
            expression = step;
        }
        return expression;
    }

    // Works like expression() one level below, which makes * and / bind tighter than + and -. Here
    // op 1 multiplies and 2 divides.
    LocalTerm* term() {
        LocalTerm* term = m_parsed.arena.make<LocalTerm>();
        term->factor = factor();
        while (isSymbol("*") || isSymbol("/")) {
            LocalTerm* step = m_parsed.arena.make<LocalTerm>();
            step->left = term;
            step->op = take().text == "*" ? 1 : 2;
            step->factor = factor();
            term = step;
        }
        return term;
    }

    LocalFactor* factor() {
        LocalFactor* factor = m_parsed.arena.make<LocalFactor>();
        // One sign at most: in - -A the second minus reaches primary(), which refuses it. The
        // codes are 1 for plus and 2 for minus.
        if (isSymbol("+") || isSymbol("-")) factor->sign = take().text == "+" ? 1 : 2;
        factor->primary = primary();
        return factor;
    }

    LocalPrimary* primary() {
        LocalPrimary* primary = m_parsed.arena.make<LocalPrimary>();
        const Token& token = peek();
        switch (token.kind) {
            case TokenKind::Number:
                primary->kind = LOCAL_PRIMARY_VALUE;
                primary->valueKind = LOCAL_VALUE_NUMBER;
                primary->text = m_parsed.arena.copy(take().text);
                return primary;
            case TokenKind::Text:
                primary->kind = LOCAL_PRIMARY_VALUE;
                primary->valueKind = LOCAL_VALUE_STRING;
                primary->text = m_parsed.arena.copy(take().text);
                return primary;
            case TokenKind::HostVariable:
                take();
                primary->kind = LOCAL_PRIMARY_HOST_VARIABLE;
                ++m_parsed.hostVariables;
                return primary;
            case TokenKind::Symbol:
                // Among the symbols only "(" can begin a value.
                if (!acceptSymbol("(")) fail(syntax_error::kValueExpected);
                primary->kind = LOCAL_PRIMARY_BRACKETS;
                primary->inner = expression();
                expectSymbol(")");
                return primary;
            case TokenKind::Word: return wordPrimary(primary);
            default: fail(syntax_error::kValueExpected);
        }
    }

    LocalPrimary* wordPrimary(LocalPrimary* primary) {
        // Tested before names, so NULL can't be read as a column.
        if (accept("NULL")) {
            primary->kind = LOCAL_PRIMARY_VALUE;
            primary->valueKind = LOCAL_VALUE_NULL;
            return primary;
        }
        // A word is a function only if "(" follows directly. A column may therefore be called MAX
        // or COUNT.
        if (!isSymbol("(", 1)) {
            primary->kind = LOCAL_PRIMARY_VALUE;
            primary->valueKind = LOCAL_VALUE_COLUMN;
            primary->text = qualifiedName();
            return primary;
        }
        primary->kind = LOCAL_PRIMARY_FUNCTION;
        // Kept before name() moves the cursor on; the aggregates are matched in upper case, while
        // functionName keeps the spelling of the statement.
        const std::string word = peek().upper;
        const char* functionName = name();
        take();
        for (const AggregateName& aggregate : kAggregates)
            if (word == aggregate.name) primary->aggregate = aggregate.code;
        if (!primary->aggregate) {
            primary->function = functionName;
            // An ordinary function may have empty brackets. An aggregate may not, since
            // expressionList() needs at least one value.
            if (!isSymbol(")")) primary->arguments = expressionList();
            expectSymbol(")");
            return primary;
        }
        // ALL is the default, so it is skipped if present and gives the same code as no word at
        // all.
        primary->quantifier = accept("DISTINCT") ? LOCAL_DISTINCT : (accept("ALL"), LOCAL_ALL_VALUES);
        if (acceptSymbol("*")) {
            // The star counts rows and has no value to work on, so SUM(*) is refused and COUNT(*)
            // gets a quantifier of its own.
            if (primary->aggregate != LOCAL_COUNT) fail(syntax_error::kValueExpected);
            primary->quantifier = LOCAL_EVERY_ROW;
        } else {
            primary->arguments = expressionList();
        }
        expectSymbol(")");
        return primary;
    }

    // Not changed after construction, so references returned by peek() and take() stay valid while
    // the cursor moves.
    std::vector<Token> m_tokens;
    size_t m_next = 0;
    // Number of Nesting objects alive. A plain WHERE A = 1 reaches 2, one for the condition and
    // one for an expression in it.
    size_t m_depth = 0;
    ParsedStatement& m_parsed;
};

struct MessageText {
    int16_t number;
    std::string_view text;
};
constexpr MessageText kMessages[] = {
    {syntax_error::kUnknownStatement, "The statement does not begin with a word of the dialect"},
    {syntax_error::kNameExpected, "A name is missing"},
    {syntax_error::kOutOfPlace, "A word or a sign is missing or out of place"},
    {syntax_error::kUnterminatedText, "A text has no closing quote"},
    {syntax_error::kValueExpected, "A value is missing"},
    {syntax_error::kTrailingText, "The statement goes on after its end"},
    {syntax_error::kUnknownType, "That is not a type of a column"},
    {syntax_error::kTooDeep, "Brackets nest too deeply"},
};

}  // namespace

const char* Arena::copy(std::string_view text) {
    // Every text gets a block of its own, one byte longer for the terminator. The pointer handed
    // out stays valid as more blocks are added, because only the owners in m_blocks may move, not
    // the bytes.
    m_blocks.push_back(std::make_unique<std::byte[]>(text.size() + 1));
    char* copied = reinterpret_cast<char*>(m_blocks.back().get());
    std::memcpy(copied, text.data(), text.size());
    copied[text.size()] = '\0';
    return copied;
}

std::string syntaxMessage(const SyntaxError& error, std::string_view statement) {
    constexpr size_t kShownCharacters = 30;
    std::string message = std::to_string(error.number) + ": ";
    for (const MessageText& entry : kMessages)
        if (entry.number == error.number) message += entry.text;
    message += " at \"";
    // substr throws if the start lies beyond the end, hence the limit. An error at the end of the
    // text, as for SELECT A FROM at position 13, shows empty quotes. The statement must be the one
    // that was parsed, or the position points to the wrong place.
    message += statement.substr(std::min(error.position, statement.size()), kShownCharacters);
    message += "\"";
    return message;
}

// Returns null and fills error if the statement is refused; on success error is left as it was.
// Other exceptions, such as lack of memory, pass through to the caller. The result doesn't refer
// to text, because tokens and names are copies.
std::unique_ptr<ParsedStatement> parseStatement(std::string_view text, SyntaxError& error) {
    auto parsed = std::make_unique<ParsedStatement>();
    try {
        // The parser is created inside the try block because tokenizing can throw as well. It is
        // gone after this line, while the tree stays in the arena of parsed.
        parsed->statement = Parser(text, *parsed).statement();
    } catch (const SyntaxError& thrown) {
        error = thrown;
        return nullptr;
    }
    return parsed;
}

}  // namespace localgate

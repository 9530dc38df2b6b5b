/*
 * Supplies the shop that the data file tests work on: the definitions of its classes, a fixture
 * that stores and walks records, and a calculator that the runtime calls back through its
 * services. A calculation goes from text through compile() to token bytes, which Evaluation works
 * out against the current records. The record helpers share that current record: goTo() or
 * clearRecord() picks it, set() fills it, and writeRecord() with endOperation() stores it.
 */
#include "tests/runtime/datafiles/support/Shop.h"

#include <cctype>

#include "runtime/datafiles/search/CalculationTokens.h"

namespace test {

using namespace pardo;

namespace {

/// The character of each token code up to "not(".
constexpr std::string_view kOperators = " +-*/()><~=}{&|!";

/// Evaluates by recursive descent, from the loosest operators to the tightest.
class Evaluation {
public:
    Evaluation(const Calculator& calculator, ItemAccess& access, const ItemScope& scope, Bytes tokens)
        : m_calculator(calculator), m_access(access), m_scope(scope) {
        m_tokens = readCalculationTokens(scope, {CalculationKind::Tokens, tokens}).value();
    }

    // Handles & and |, which share one level and apply from left to right: 1|0&0 is (1|0)&0 and
    // gives 0. Without either sign the first value comes back untouched, so a text stays a text,
    // as fld() and eval() need.
    Value logic() {
        Value left = comparison();
        for (char sign = 0; takeOneOf("&|", sign);) {
            // Evaluated before the two sides are combined, because && and || could skip the call
            // and leave its tokens unread.
            const bool right = comparison().getInt() != 0;
            left.setInt(sign == '&' ? left.getInt() != 0 && right : left.getInt() != 0 || right);
        }
        return left;
    }

private:
    // Steps over the next token if its code is one of `signs`. The end of the tokens and codes
    // past the table both count as a blank, which no caller asks for, so they end its loop. On a
    // mismatch the position stays, though `sign` is overwritten.
    bool takeOneOf(std::string_view signs, char& sign) {
        const size_t code = m_at < m_tokens.size() ? m_tokens[m_at].bytes.front() : 0;
        sign = code < kOperators.size() ? kOperators[code] : ' ';
        return signs.find(sign) != std::string_view::npos && ++m_at > 0;
    }

    Value comparison() {
        Value left = arithmetic();
        for (char sign = 0; takeOneOf("><~=}{", sign);) {
            const int order = left.compare(arithmetic());
            // The signs that hold for this order: 3 against 5 gives a negative order, so "<", "~"
            // and "{" yield 1 and the other three 0.
            const std::string_view holdFor = order < 0 ? "<~{" : order > 0 ? ">~}" : "=}{";
            left.setInt(holdFor.find(sign) != std::string_view::npos);
        }
        return left;
    }

    // The three signs share one level too, so 2+3*4 is worked out as 5*4 and gives 20.
    Value arithmetic() {
        Value left = operand();
        for (char sign = 0; takeOneOf("+-*", sign);) {
            const int32_t right = operand().getInt();
            left.setInt(sign == '*' ? left.getInt() * right : left.getInt() + (sign == '+' ? right : -right));
        }
        return left;
    }

    Value read(const ItemRef& item) {
        Value value;
        m_access.getItemValue(item, DataType::AsStored, kNoSubtype, value);
        value.makeOwned();
        return value;
    }

    // Takes one operand and moves past it, together with all that a bracket or function encloses.
    // Tokens that end too early throw from at(), and a bare token that is no number throws from
    // stoi().
    Value operand() {
        const Token& token = m_tokens.at(m_at++);
        if (!token.item.isEmpty()) return read(token.item);
        const std::string_view text = asText(token.bytes);
        if (token.code == TokenCode::Quote) return Value::ofText(text.substr(1, text.size() - 2));
        if (!token.opens) return Value::ofInt(std::stoi(std::string(text)));
        Value inner = logic();
        ++m_at;
        if (token.code == TokenCode::FieldFunction) return read(m_calculator.items.at(inner.textPointer().front()));
        if (token.evaluatesText()) {
            // Named, so that the compiled tokens outlive the nested evaluation, which keeps a
            // position of its own.
            const Value tokens = m_calculator.compile(inner.textPointer());
            return Evaluation(m_calculator, m_access, m_scope, tokens.bytes()).logic();
        }
        return token.code == TokenCode::NotFunction ? Value::ofInt(inner.getInt() == 0) : inner;
    }

    const Calculator& m_calculator;
    ItemAccess& m_access;
    const ItemScope& m_scope;
    std::vector<Token> m_tokens;
    size_t m_at = 0;
};

// The order of the list gives the field numbers from 1 up, so it must match OrderField, by which
// the indexes below name their fields.
DefinitionList orderDefinitions() {
    DefinitionList fields = namedDefinitions({{"Number", {DataType::Sequence}},
                                              {"Amount", {DataType::Integer}},
                                              {"Code", {DataType::Character, 0, 8}},
                                              {"Region", {DataType::Character, 0, 4}},
                                              {"Quantity", {DataType::Integer}},
                                              {"Price", {DataType::Number, 2}}});
    fields.setCount(kAmount, 0);
    fields.setSingleFieldIndex(1, {.field = kAmount}, false);
    // Codes with the same first three characters share a key: "ABCD" and "ABCE" both have "ABC".
    fields.setSingleFieldIndex(2, {.field = kCode, .keyLength = 3}, false);
    fields.setIndex(3, {0, {{.field = kRegion}, {.field = kQuantity}}});
    fields.setSingleFieldIndex(4, {.field = kPrice}, false);
    fields.addConnectionName("Clients");
    return fields;
}

DefinitionList clientDefinitions() {
    DefinitionList fields = namedDefinitions({{"Number", {DataType::Sequence}},
                                              {"Name", {DataType::Character, 0, 20}},
                                              {"City", {DataType::Character, 0, 20}},
                                              {"Photo", {DataType::Binary, 0, 10000000}}});
    fields.setSingleFieldIndex(1, {.field = kClientName}, true);
    return fields;
}

}  // namespace

// Goes through the text by character: "a > 5" becomes the tokens of item a, the code 7 and the
// character 5. Quoted text is kept as it is, with its apostrophes. A letter outside quotes that
// has no item throws from at().
Value Calculator::compile(std::string_view text) const {
    MemHandle tokens;
    bool quoted = false;
    for (const char character : text) {
        quoted = quoted != (character == '\'');
        auto byte = static_cast<uint8_t>(character);
        if (!quoted && std::isalpha(byte)) {
            items.at(character).appendTokens(tokens);
            continue;
        }
        if (!quoted && character == ' ') continue;
        if (!quoted && character == '@') byte = static_cast<uint8_t>(TokenCode::FieldFunction);
        if (!quoted && character == '?') byte = static_cast<uint8_t>(TokenCode::EvalFunction);
        // The position in kOperators is the token code, which takeOneOf() turns back into the
        // character.
        if (const size_t code = kOperators.find(character); !quoted && code != std::string_view::npos)
            byte = static_cast<uint8_t>(code);
        tokens.append({&byte, 1});
    }
    return Value::ofText(tokens.text());
}

// Counts the calls from outside: a nested eval() runs an Evaluation directly and adds nothing.
void Calculator::evaluateParameter(ItemAccess& access, const ItemScope& scope, Calculation parameter, Value& result) {
    ++evaluations;
    result = Evaluation(*this, access, scope, parameter.tokens).logic();
}

// Parts count from 1, and a number past the last one gives nothing.
std::optional<Calculation> Calculator::findParameterPart(int part, Bytes /*parameters*/) {
    return part <= std::ssize(parts) ? std::optional(parts[part - 1]) : std::nullopt;
}

Notation::TextError Calculator::tokenizeText(const ItemScope& /*scope*/, CalculationKind /*kind*/,
                                             std::string_view text, MemHandle& tokens) {
    tokens.assign(compile(text).bytes());
    return {};
}

std::optional<ItemRef> Calculator::resolveItemName(const ItemScope& /*scope*/, std::string_view name) {
    return name.size() == 1 && items.contains(name.front()) ? std::optional(items.at(name.front())) : std::nullopt;
}

DefinitionList definitionsOf(std::initializer_list<TypeDesc> types) {
    DefinitionList definitions;
    for (const TypeDesc& type : types) definitions.setType(definitions.count() + 1, type);
    return definitions;
}

DefinitionList namedDefinitions(std::initializer_list<NamedField> fields) {
    DefinitionList definitions;
    for (const auto& [name, type] : fields) {
        // Taken once, before setType() adds the field, so that the type and the name go to the
        // same number.
        const int n = definitions.count() + 1;
        definitions.setType(n, type);
        definitions.setName(n, name);
    }
    return definitions;
}

// The members have installed their services before this body runs, so definitions can be asked for
// as soon as the contexts start. The file must exist before it is opened, and be open before
// classes are tied to it.
ShopTest::ShopTest() {
    startRecordContexts();
    require(createDataFile(path.native()));
    require(openDataFile(handle, path.native()));
    for (const auto& [group, name] : {std::pair(kClients, "Clients"), std::pair(kOrders, "Orders")}) {
        require(dataClient().setClassName(scope, group, name));
        setFileClassDataFile(scope, group, handle);
    }
    calculator.items = {{'o', order(kOrderNumber)},   {'a', order(kAmount)},      {'c', order(kCode)},
                        {'r', order(kRegion)},        {'q', order(kQuantity)},    {'p', order(kPrice)},
                        {'k', client(kClientNumber)}, {'n', client(kClientName)}, {'t', client(kCity)},
                        {'l', variable(kLimit)},      {'x', variable(kText)}};
}

// A code that is none of the three known ones gets a copy of instanceVariables. The types of the
// variables follow the order of the enum Variable.
std::unique_ptr<DefinitionList> ShopTest::classDefinitionsFromLibrary(Library* /*library*/, ClassCode code) {
    if (code == kClients) return std::make_unique<DefinitionList>(clientDefinitions());
    if (code == kOrders) return std::make_unique<DefinitionList>(orderDefinitions());
    if (code != kVariables) return std::make_unique<DefinitionList>(instanceVariables);
    return std::make_unique<DefinitionList>(definitionsOf({{DataType::Integer},
                                                           {DataType::Character, 0, 200},
                                                           {DataType::Reference},
                                                           {DataType::Reference},
                                                           {DataType::List}}));
}

int32_t ShopTest::intOf(const ItemRef& item) {
    Value value;
    context().getItemValue(item, DataType::Integer, kNoSubtype, value);
    return value.getInt();
}

std::string ShopTest::textOf(const ItemRef& item) {
    Value value;
    context().getItemValue(item, DataType::AsStored, kNoSubtype, value);
    return std::string(value.textPointer());
}

void ShopTest::set(const ItemRef& item, int32_t number) {
    context().setItemValue(item, Value::ofInt(number));
}

void ShopTest::set(const ItemRef& item, std::string_view text) {
    context().setItemValue(item, Value::ofText(text));
}

// Makes the record with that number current. For 0, or a number that is not found, it leaves an
// empty record, from which an insert can start.
void ShopTest::goTo(const ItemRef& numberField, int32_t number) {
    const Value sought = Value::ofInt(number);
    if (number == 0 || context().findByIndex(numberField, Wait::No, &sought) != DataFileError::KeyFound)
        context().clearRecord(numberField);
}

int32_t ShopTest::addClient(std::string_view name, std::string_view city) {
    context().clearRecord(client());
    set(client(kClientName), name);
    set(client(kCity), city);
    require(context().writeRecord(Write::Insert, client(), Wait::No));
    require(context().endOperation(true));
    return context().currentRecordNumber(client());
}

int32_t ShopTest::writeOrder(const Order& fields, int32_t number) {
    // No field of the order is set from fields.client: the client is made the current record
    // before the order is written.
    goTo(client(kClientNumber), fields.client);
    goTo(order(kOrderNumber), number);
    Value amount = Value::ofInt(fields.amount.value_or(0));
    // A missing amount is stored as null, which differs from an amount of 0.
    if (!fields.amount) amount.setNull(DataType::Integer, 0);
    context().setItemValue(order(kAmount), amount);
    set(order(kCode), fields.code);
    set(order(kRegion), fields.region);
    set(order(kQuantity), fields.quantity);
    // Not passed through set(), which would take the price as an int32_t and turn 2.5 into 2.
    context().setItemValue(order(kPrice), Value::ofNumber(fields.price));
    require(context().writeRecord(number == 0 ? Write::Insert : Write::Update, order(), Wait::No));
    require(context().endOperation(true));
    return context().currentRecordNumber(order());
}

void ShopTest::deleteRecord(const ItemRef& numberField, int32_t number) {
    goTo(numberField, number);
    require(context().deleteRecord(numberField, Wait::No));
    require(context().endOperation(true));
}

std::unique_ptr<SearchSpec> ShopTest::searchFor(std::string_view calculation) {
    auto search = std::make_unique<SearchSpec>();
    require(search->addTerm(context(), SearchOperation::CalculationTrue, {scope, item_group::kNone, 0},
                            {.value = calculator.compile(calculation), .decompose = true}));
    require(search->addTerm(context(), SearchOperation::Finish));
    return search;
}

std::unique_ptr<RecordCursor> ShopTest::open(const ItemRef& fileClass, RecordSetOptions options) {
    std::unique_ptr<RecordCursor> cursor;
    require(openRecordSet(true, fileClass, std::move(options), cursor));
    return cursor;
}

// Each step moves the current record, from which intOf() then reads the item. An empty set gives
// an empty vector, since the first step already ends with EndOfRecords; another failure throws.
std::vector<int32_t> ShopTest::walk(RecordCursor& cursor, const ItemRef& item, FindOperation start) {
    const bool backward = start == FindOperation::Last || start == FindOperation::LastEqual;
    std::vector<int32_t> values;
    DataFileError result = cursor.navigate(start);
    for (; result == DataFileError::None;
         result = cursor.navigate(backward ? FindOperation::Previous : FindOperation::Next))
        values.push_back(intOf(item));
    require(result, DataFileError::EndOfRecords);
    return values;
}

}  // namespace test

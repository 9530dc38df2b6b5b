#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/search/CalculationText.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace test {

/// The classes of the shop's library, and their fields, each with a name. Orders are connected to clients.
enum ShopClass { kClients = 5, kOrders = 300, kVariables = pardo::item_group::kLibraryVariables };
enum ClientField { kClientNumber = 1, kClientName, kCity, kPhoto };
enum OrderField { kOrderNumber = 1, kAmount, kCode, kRegion, kQuantity, kPrice };
enum Variable { kLimit = 1, kText, kPointer, kOtherPointer, kResults };

struct Order {
    int32_t client = 0;             ///< its number, or 0
    std::optional<int32_t> amount;  ///< indexed; may be null
    std::string code;               ///< indexed by its first three characters
    std::string region;             ///< indexed together with the quantity
    int32_t quantity = 0;
    double price = 0;  ///< indexed
};

/// A calculator for whole numbers, texts, items, + - *, comparisons, & |, not(), fld() and eval(). In its texts a
/// letter is one of `items`, and "!", "@" and "?" stand for the three functions with their opening bracket; "~" is
/// "<>", "}" is ">=" and "{" is "<=".
class Calculator : public pardo::Evaluator, public pardo::CalculationText, public pardo::ItemNames {
public:
    pardo::Value compile(std::string_view text) const;

    std::map<char, pardo::ItemRef> items;
    std::vector<pardo::Calculation> parts;  ///< of every parameter with several
    int evaluations = 0;

private:
    void evaluateParameter(pardo::ItemAccess& access, const pardo::ItemScope& scope, pardo::Calculation parameter,
                           pardo::Value& result) override;
    std::optional<pardo::Calculation> findParameterPart(int part, pardo::Bytes parameters) override;
    pardo::Notation::TextError tokenizeText(const pardo::ItemScope& scope, pardo::CalculationKind kind,
                                            std::string_view text, pardo::MemHandle& tokens) override;
    std::optional<pardo::ItemRef> resolveItemName(const pardo::ItemScope& scope, std::string_view name) override;

    pardo::Service<pardo::Evaluator>::Scope m_evaluator{*this};
    pardo::Service<pardo::CalculationText>::Scope m_text{*this};
    pardo::Service<pardo::ItemNames>::Scope m_names{*this};
};

/// Starts the runtime's record contexts with one library, whose two file classes are in a new data file.
class ShopTest : public DataFileTest, public pardo::ClassLibraries {
protected:
    ShopTest();
    ~ShopTest() override { pardo::stopRecordContexts(); }

    static pardo::RecordContext& context() { return pardo::currentRecordContext(); }
    pardo::ItemRef client(int field = 0) const { return {scope, kClients, static_cast<int16_t>(field)}; }
    pardo::ItemRef order(int field = 0) const { return {scope, kOrders, static_cast<int16_t>(field)}; }
    pardo::ItemRef variable(int number) const { return {scope, kVariables, static_cast<int16_t>(number)}; }

    static int32_t intOf(const pardo::ItemRef& item);
    static std::string textOf(const pardo::ItemRef& item);
    static void set(const pardo::ItemRef& item, int32_t number);
    static void set(const pardo::ItemRef& item, std::string_view text);

    /// These commit, and give the record's number. An order with a number replaces that one.
    int32_t addClient(std::string_view name, std::string_view city = {});
    int32_t writeOrder(const Order& fields, int32_t number = 0);
    void deleteRecord(const pardo::ItemRef& numberField, int32_t number);
    void goTo(const pardo::ItemRef& numberField, int32_t number);

    /// A finished search from a calculation, taken apart. Its letters are those of `calculator`.
    std::unique_ptr<pardo::SearchSpec> searchFor(std::string_view calculation);
    std::unique_ptr<pardo::RecordCursor> open(const pardo::ItemRef& fileClass, pardo::RecordSetOptions options = {});

    /// The values of an item for all that a cursor reaches from `start` on.
    static std::vector<int32_t> walk(pardo::RecordCursor& cursor, const pardo::ItemRef& item,
                                     pardo::FindOperation start = pardo::FindOperation::First);

    std::unique_ptr<pardo::DefinitionList> classDefinitionsFromLibrary(pardo::Library* library,
                                                                       pardo::ClassCode code) override;

    pardo::ItemScope scope{reinterpret_cast<pardo::Library*>(this), 0, 0};
    pardo::DataFileHandle* handle = nullptr;
    pardo::DefinitionList instanceVariables;

    /// o, a, c, r, q and p are the fields of an order; k, n and t those of a client; l and x variables.
    Calculator calculator;

private:
    pardo::Service<pardo::ClassLibraries>::Scope m_installed{*this};
};

/// Definitions of these types, without names.
pardo::DefinitionList definitionsOf(std::initializer_list<pardo::TypeDesc> types);

struct NamedField {
    std::string_view name;
    pardo::TypeDesc type;
};
/// Definitions with names, as a library's file classes have them.
pardo::DefinitionList namedDefinitions(std::initializer_list<NamedField> fields);

}  // namespace test

// What scripts see of a JSTable: the members of Table, MemTable and View.

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/CKesTableView.h"
#include "tessnode/components/script/JSTable.h"

namespace QRNClasses {
namespace {

using kes::ScriptCall;
using kes::ScriptFailure;
using Kind = JSTable::Kind;

// Serves as the argument count under which dump is registered and as the end of the loop in
// dump(), so both move together.
constexpr size_t kDumpArguments = 5;

// Table, MemTable and View all rest on JSTable, so this does not tell them apart; a method meant
// for one of them has to look at kind().
JSTable& self(ScriptCall& call) {
    return call.selfAs<JSTable>();
}

// Arguments count from 0 here but from 1 in the message: index 0 with the value -3 gives
// "Parameter 1 must not be negative (-3)." The sign is tested before the cast, which would turn -3
// into a huge index. No upper limit is tested here.
size_t indexArgument(ScriptCall& call, size_t index) {
    const int32_t value = call.requireInteger(index);
    if (value < 0) throw ScriptFailure(kes::format("Parameter {} must not be negative ({}).", index + 1, value));
    return static_cast<size_t>(value);
}

/// The first two arguments.
std::pair<size_t, size_t> columnAndRow(ScriptCall& call) {
    // The braces fix the order from left to right, so of two bad arguments the column is the one
    // reported.
    return {indexArgument(call, 0), indexArgument(call, 1)};
}

/// The table of the first argument.
const CKesTable& sourceTable(ScriptCall& call) {
    if (call.type(0) != ScriptCall::Type::Object) throw ScriptFailure("Parameter 1 must be an object.");
    const auto source = std::dynamic_pointer_cast<JSTable>(call.object(0));
    if (!source) throw ScriptFailure("Parameter 1 must be a table.");
    // The caller gets a reference and no ownership: the share held by source ends here, so the
    // table must have another owner, and callers use it only within the running call.
    return source->table();
}

void columns(ScriptCall& call) {
    const CKesTable& table = self(call).table();
    kes::ScriptValue::Array names;
    for (size_t column = 0; column < table.getColumnCount(); ++column) names.emplace_back(table.getColLogName(column));
    call.setResult(std::move(names));
}

void type(ScriptCall& call) {
    const CKesTable* table = &self(call).table();
    if (dynamic_cast<const CKesMemTable*>(table))
        call.setResult("MemTable");
    else
        call.setResult(dynamic_cast<const CKesTableView*>(table) ? "View" : "unknown");
}

void getValue(ScriptCall& call) {
    const auto [column, row] = columnAndRow(call);
    self(call).readCell(call, column, row);
}

void setValue(ScriptCall& call) {
    const auto [column, row] = columnAndRow(call);
    self(call).writeCell(column, row, JSTable::cellOf(call, 2));
}

void isNull(ScriptCall& call) {
    const auto [column, row] = columnAndRow(call);
    call.setResult(self(call).table().isFieldNull(column, row));
}

void resizeTable(ScriptCall& call) {
    const auto [columnCount, rowCount] = columnAndRow(call);
    self(call).tableForWriting().resizeTable(columnCount, rowCount);
}

void setRowCount(ScriptCall& call) {
    self(call).tableForWriting().setRowCount(indexArgument(call, 0));
}

/// A Table keeps null cells null; a MemTable makes empty texts of them.
void copyRow(ScriptCall& call) {
    // Both arguments are checked before the target is asked for writing, so a wrong one fails
    // first.
    const CKesTable& source = sourceTable(call);
    const std::array row = {indexArgument(call, 1)};
    CKesTable& target = self(call).tableForWriting();
    // appendRows takes a list of row numbers, hence the array of one. It is used only where a
    // Table holds a CKesMemTable; other combinations go through appendRow.
    if (auto* rows = dynamic_cast<CKesMemTable*>(&target); rows && self(call).kind() == Kind::Table)
        rows->appendRows(source, row);
    else
        target.appendRow(&source, row.front());
    call.setResult(true);
}

void append(ScriptCall& call) {
    if (self(call).kind() != Kind::MemTable) throw ScriptFailure();
    self(call).tableForWriting().appendTable(&sourceTable(call));
}

void getColumnNoByName(ScriptCall& call) {
    const KesString name = call.text(0);
    call.setResult(self(call).table().getColNumberByName(name.c_str(), false));
}

/// Scripts may call it; it writes nothing.
void dump(ScriptCall& call) {
    // The first argument is not looked at; arguments 2 to 5 must be integers.
    for (size_t index = 1; index < kDumpArguments; ++index) call.requireInteger(index);
}

// Kind and class are given separately, and nothing here checks that they match: callers pair
// CKesTable with Table, CKesMemTable with MemTable and CKesTableView with View. The lambda makes a
// new table at each call.
template <class Table>
kes::NativeBody constructEmpty(Kind kind) {
    return [kind](ScriptCall& call) { call.setResult(std::make_shared<JSTable>(kind, std::make_unique<Table>())); };
}

kes::ScriptClass readableClass(kes::ScriptFunction constructor) {
    return {
        .constructor = std::move(constructor),
        .properties =
            {
                {"rows", [](ScriptCall& call) { call.setResult(self(call).table().getRowCount()); }},
                {"cols", [](ScriptCall& call) { call.setResult(self(call).table().getColumnCount()); }},
                {"name", [](ScriptCall& call) { call.setResult(KesString(self(call).className())); }},
                {"columns", columns},
            },
        .methods = {{"getValue", getValue, {2}}, {"isNull", isNull, {2}}},
        .sealed = true,
    };
}

kes::ScriptClass writableClass(kes::ScriptFunction constructor, std::vector<kes::ScriptFunction> ownMethods) {
    // Builds on the readable members, so what is added to readableClass() reaches all three
    // classes.
    kes::ScriptClass result = readableClass(std::move(constructor));
    result.methods.insert(result.methods.end(), {{"setValue", setValue, {3}},
                                                 {"copyRow", copyRow, {2}},
                                                 {"resizeTable", resizeTable, {2}},
                                                 {"dump", dump, {kDumpArguments}}});
    result.methods.insert(result.methods.end(), ownMethods.begin(), ownMethods.end());
    return result;
}

}  // namespace

kes::ScriptClass JSTable::tableClass(const Handles& handles) {
    // The handles are captured by reference and must live as long as scripts can call this
    // constructor.
    const auto construct = [&handles](ScriptCall& call) {
        if (call.count() == 0) return constructEmpty<CKesTable>(Kind::Table)(call);
        const int64_t handle = call.leadingInteger(0);
        // The range is tested before the cast, since a number too large for Id would wrap and
        // could find another table: with a 32-bit Id, 4294967297 would become 1.
        const auto table =
            std::in_range<Handles::Id>(handle) ? handles.find(static_cast<Handles::Id>(handle)) : nullptr;
        if (!table) throw ScriptFailure("Invalid table handle.");
        call.setResult(table);
    };
    kes::ScriptClass result = writableClass({"Table", construct, {0, 1}}, {{"setRowCount", setRowCount, {1}}});
    // Only Table has this property; MemTable and View are built without it.
    result.properties.push_back({"type", type});
    return result;
}

kes::ScriptClass JSTable::memTableClass() {
    return writableClass({"MemTable", constructEmpty<CKesMemTable>(Kind::MemTable), {0}},
                         {{"getColumnNoByName", getColumnNoByName, {1}},
                          {"clear", [](ScriptCall& call) { self(call).tableForWriting().clear(); }, {0}},
                          {"append", append, {1}}});
}

kes::ScriptClass JSTable::viewClass() {
    return readableClass({"View", constructEmpty<CKesTableView>(Kind::View), {0}});
}

}  // namespace QRNClasses

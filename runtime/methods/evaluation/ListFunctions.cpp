/*
 * Resolves an item or argument to a list held in memory, then reads one cell, adds up a column, or
 * totals an expression line by line. The two direct lookups work in a single call and overwrite
 * argument 1's stack level with their result. The per-line total is instead called repeatedly: it
 * keeps its state in the pending entry and the evaluator's iteration, moves the list's current
 * line, and sends the evaluator back to compute the expression again.
 */
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/methods/evaluation/FunctionSupport.h"
#include "runtime/methods/evaluation/Operators.h"

namespace pardo {
namespace {

constexpr int kFirstListVariable = 1;
constexpr int kLastListVariable = 8;
constexpr int16_t kListVariableBase = 230;
constexpr int kSelectedLines = 404;
constexpr int kLastColumn = 400;

/// Totals of a per-line total: its list has no lines, or it runs line by line.
constexpr int16_t kNoLines = 1;
// Both values differ from kUnstarted, so a later call for the same entry does not set up the total
// a second time.
constexpr int16_t kIterating = 2;

ListValue* listOfItem(ItemAccess& items, const ItemRef& item) {
    if (item.isEmpty()) return nullptr;
    Value* value = items.itemValuePointer(items.resolveIndirectItem(item), false);
    return value ? value->heldList() : nullptr;
}

/// The list that argument 1 names: its item, a built-in list variable by number, else the current list.
ListValue* chosenList(FunctionCall& call, bool fromArgument) {
    // An argument that came from an item settles the choice even when that item holds no list: the
    // result is then null, with no fall back to the current list. A plain integer from 1 to 8
    // picks a system item, so 3 gives 230 + 3 = 233.
    ItemAccess& items = call.evaluator.items();
    if (fromArgument) {
        if (const ItemRef* source = call.stack.source(call.level)) return listOfItem(items, *source);
        const Value& first = call.argument(1);
        const int32_t number = first.type() == DataType::Integer ? first.getInt() : 0;
        if (number >= kFirstListVariable && number <= kLastListVariable)
            return listOfItem(items, ItemRef(call.evaluator.scope(), item_group::kSystem,
                                             static_cast<int16_t>(kListVariableBase + number)));
    }
    return listOfItem(items, getCurrentListRef());
}

/// The list column that an argument came from, or the number it gives.
int columnOf(FunctionCall& call, ListRef& list, int argument) {
    if (const ItemRef* source = call.stack.source(call.level + argument - 1)) return list.findColumn(*source);
    return call.argument(argument).getInt();
}

}  // namespace

void listCell(FunctionCall& call) {
    ListValue* list = chosenList(call, true);
    // The arguments are read before the result is stored, because the result takes the level of
    // argument 1. With no list, no such row or a column below 1, the integer 0 set here is what
    // remains.
    int32_t line = call.argument(2).getInt();
    ExtendedValue cell;
    cell.setInt(0);
    if (list) {
        ListRef ref(*list);
        if (line < 1) line = list->currentLine();
        const int column = columnOf(call, ref, 3);
        if (column >= 1 && list->hasRow(line)) {
            ref.getCell(line, column, DataType::AsStored, 0, cell);
            cell.makeOwned();
        }
    }
    call.result() = cell;
}

void listTotal(FunctionCall& call) {
    ListValue* list = chosenList(call, true);
    if (!list) return call.result().setInt(0);
    ListRef ref(*list);
    const int column = columnOf(call, ref, 2);
    // This has to come before the range check, since 404 lies above the last column and would
    // otherwise give 0.
    if (column == kSelectedLines) {
        int32_t selected = 0;
        for (int32_t line = 1; line <= list->rowCount(); ++line) selected += list->isRowFlagSet(line) ? 1 : 0;
        return call.result().setInt(selected);
    }
    if (column < 1 || column > kLastColumn) return call.result().setInt(0);
    const TypeDesc type = ref.getColumnType(column);
    const uint8_t places = type.type == DataType::Number ? type.subtype & kDecimalsMask : kFloatingDecimals;
    double total = 0;
    ExtendedValue cell;
    for (int32_t line = 1; line <= list->rowCount(); ++line) {
        ref.getCell(line, column, DataType::Number, places, cell);
        total += cell.getNumber();
    }
    call.result().setNumber(total, places);
}

int totalOverLines(FunctionCall& call, FunctionMode mode) {
    CalculationEvaluator::PendingCode& entry = call.entry;
    CalculationEvaluator::PendingIteration& iteration = call.evaluator.iteration();
    if (entry.state == CalculationEvaluator::kUnstarted) {
        const bool listGiven = mode == FunctionMode::Argument;
        ListValue* list = chosenList(call, listGiven);
        // With a list argument, the expression starts where the evaluator now stands; without one,
        // it starts right behind the function's own position and has already been computed once, a
        // value that is dropped here.
        entry.restart = listGiven ? call.evaluator.position() : entry.position + 1;
        call.result().setInt(0);
        call.stack.clearSource(call.level);
        call.stack.setDepth(call.level);
        entry.state = kNoLines;
        if (list && list->rowCount() > 0) {
            call.evaluator.endIteration();
            iteration = {list, list->currentLine(), 1, list->rowCount()};
            static_cast<void>(list->setCurrentLine(1));
            entry.state = kIterating;
        }
        if (listGiven || entry.state == kNoLines) return 0;
        call.evaluator.setPosition(entry.restart);
        return kCallAgain;
    }
    if (mode == FunctionMode::Argument) return 0;
    // The expression's value lies on top of the stack and is added into the result's level. For
    // lines giving 2, 3 and 5 the result goes 0, 2, 5, 10, with a jump back after each of the
    // first two.
    if (entry.state == kIterating && call.stack.depth() > call.level)
        calc::applyBinary(calc::kPlus, call.result(), call.stack.value(call.stack.depth()));
    call.stack.setDepth(call.level);
    // The list is tested as well as the state, because the iteration belongs to the evaluator and
    // not to this entry.
    if (entry.state != kIterating || !iteration.list) return 0;
    if (iteration.line < iteration.lines) {
        static_cast<void>(iteration.list->setCurrentLine(++iteration.line));
        call.evaluator.setPosition(entry.restart);
        return kCallAgain;
    }
    call.evaluator.endIteration();
    return 0;
}

}  // namespace pardo

#include "runtime/methods/execution/Assignment.h"

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/FieldRedisplay.h"
#include "runtime/methods/execution/LinePlan.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/ObjectTransfer.h"

namespace pardo {

namespace {

using command::kCalculate;
constexpr CommandNumber kSetObject = 421;
constexpr CommandNumber kClearClassVariables = 365;
constexpr CommandNumber kClearVariablesOnOpen = 366;
constexpr CommandNumber kKeepVariablesOnOpen = 367;
/// The engine's mark on the class variables' definitions: a window instance of the class empties them as it opens.
constexpr uint8_t kClearedOnOpen = 1;
constexpr int kIndirectTarget = 1;
constexpr int kRedisplayFields = 3;
constexpr int kFieldsInEveryWindow = 4;
constexpr int16_t kAssignmentIncomplete = 1282;
constexpr int16_t kNoSuchItem = 1040;
constexpr int16_t kObjectRefused = 25201;

/// With the indirect option the target holds the name of the item that is assigned; an empty name assigns nothing.
int16_t followIndirectTarget(const ItemScope& scope, ItemRef& target, bool& assigns) {
    Value name;
    currentItems().getItemValue(target, DataType::Character, kNoSubtype, name);
    const CountedString text = name.toText();
    assigns = !text.empty();
    if (!assigns) return result_code::kGoOn;
    const std::optional<ItemRef> named = itemNames().resolveItemName(scope, text.view());
    if (!named) return kNoSuchItem;
    target = *named;
    return result_code::kGoOn;
}

/// Calculate item as calculation. It keeps a pending error readable. A calculation that fails empties the target and
/// leaves its error in the error variables; only an assignment that could not be completed ends the line with an error.
/// Calculate through the line's plan: its target kept with its place, its calculation run by its plan. Null when
/// the line has no plan for this scope.
std::optional<int16_t> plannedCalculate(CommandLine& line, const ItemScope& scope) {
    LinePlan* plan = line_plans::of(line);
    if (!plan) return std::nullopt;
    static_assert(kIndirectTarget == 1 && kFieldsInEveryWindow == 4, "the options that the line's plan looks at");
    const LinePlan::Main& main = plan->main(line);
    if (main.hasOptions) return std::nullopt;
    LinePlan::Target* target = plan->takeTarget(line, scope);
    if (!target) return std::nullopt;
    if (MethodInstance* instance = MethodInstance::fromScope(scope)) instance->saveItemForUndo(target->item);
    execution().assignmentFailed = false;
    if (main.parameter.empty()) {
        writeKeptItem(currentItems(), target->item, target->place, Value::ofText(""));
    } else {
        evaluateAndAssignOfKind(currentItems(), scope, target->item, main.parameter.kind, main.parameter.bytes,
                                main.plan, &target->place);
    }
    plan->release();
    return execution().assignmentFailed ? kAssignmentIncomplete : result_code::kGoOn;
}

int16_t calculateCommand(CommandLine& line, const ItemScope& scope) {
    takeBackCommandCount();
    if (const std::optional<int16_t> result = plannedCalculate(line, scope)) return *result;
    ItemRef target;
    if (!line.getReferenceParameter(scope, target)) return result_code::kGoOn;
    if (line.testOption(kIndirectTarget)) {
        bool assigns = false;
        if (const int16_t error = followIndirectTarget(scope, target, assigns); error != result_code::kGoOn || !assigns)
            return error;
    }
    if (MethodInstance* instance = MethodInstance::fromScope(scope)) instance->saveItemForUndo(target);
    execution().assignmentFailed = false;
    line.assignParameter(0, scope, target);
    if (line.testOption(kRedisplayFields)) redisplayItemFields(target, line.testOption(kFieldsInEveryWindow));
    return execution().assignmentFailed ? kAssignmentIncomplete : result_code::kGoOn;
}

/// Set object item to calculation: the item takes the calculation's value as an object. A line whose item names
/// nothing does nothing.
int16_t setObjectCommand(CommandLine& line, const ItemScope& scope) {
    // The item as the line names it: an object variable is not followed to the object it holds.
    const ItemRef target = line.getValue(scope);
    if (target.isEmpty()) return result_code::kGoOn;
    if (MethodInstance* instance = MethodInstance::fromScope(scope)) instance->saveItemForUndo(target);
    Value value;
    line.getValueParameter(0, scope, value, true);
    return objectTransfer().getObjectFromReference(scope, target, value) ? result_code::kGoOn : kObjectRefused;
}

/// The definitions of the class variables of the class of a scope, with the record context that holds them.
struct ClassVariables {
    RecordContext* context = nullptr;
    DefinitionList* definitions = nullptr;
};

ClassVariables classVariablesOf(const ItemScope& scope) {
    auto* context = dynamic_cast<RecordContext*>(&currentItems());
    if (!context) return {};
    return {context, context->client().classDefinitions(scope, item_group::kClassVariables)};
}

int16_t clearOnOpenCommand(CommandLine& line, const ItemScope& scope) {
    if (DefinitionList* definitions = classVariablesOf(scope).definitions)
        definitions->setEngineFlag(line.command() == kClearVariablesOnOpen ? kClearedOnOpen : 0);
    return result_code::kGoOn;
}

/// Empties the variables of the class of the running line.
int16_t clearClassVariablesCommand(CommandLine& /*line*/, const ItemScope& scope) {
    if (auto* context = dynamic_cast<RecordContext*>(&currentItems()))
        (void)context->clearRecord(ItemRef(scope, item_group::kClassVariables, 0));
    return result_code::kGoOn;
}

constexpr CommandRow kAssignmentCommands[] = {
    {kCalculate, kCalculate, calculateCommand},
    {kClearClassVariables, kClearClassVariables, clearClassVariablesCommand},
    {kClearVariablesOnOpen, kKeepVariablesOnOpen, clearOnOpenCommand},
    {kSetObject, kSetObject, setObjectCommand},
};

}  // namespace

void clearClassVariablesOnOpen(const ItemScope& classScope) {
    const ClassVariables variables = classVariablesOf(classScope);
    if (!variables.definitions || variables.definitions->engineFlag() != kClearedOnOpen) return;
    (void)variables.context->clearRecord(ItemRef(classScope, item_group::kClassVariables, 0));
}

void registerAssignmentCommands() {
    command_table::registerFamily(kAssignmentCommands);
}

}  // namespace pardo

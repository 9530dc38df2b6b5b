#include "runtime/output/listings/ClassListings.h"

#include <vector>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/library/Library.h"
#include "runtime/library/types/DataTypeTexts.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"

namespace pardo {
namespace {

constexpr TextId kVariablesTitle{6010};
constexpr TextId kVariableHeadings{16302};
constexpr TextId kVariableMarks{16303};
constexpr size_t kVariableColumns = 4;
enum VariableColumn : size_t { kNumber, kName, kType, kInitialValue };
/// The type follows the names, which take what the widest needs and two columns more.
constexpr size_t kFittedVariableColumn = kType;
constexpr int kDefinitionRoom = 2;
constexpr OutputError kVariablesUnreadable{22052};

/// A listing's job, or null when it could not start: the error has been shown when it has a message.
ListingJob* beginShown(OutputRuntime& output, DestinationCode code, TextId title, std::string_view titleOverride,
                       const ClassRef& owner = {}) {
    OutputError error = OutputError::None;
    ListingJob* job = output.beginListing(code, title, titleOverride, error, owner);
    if (!job && hasMessage(error)) output.destinations().host().showError(error);
    return job;
}

struct Variable {
    int number;
    std::string name;
    std::string type;
    std::string initialValue;
};

std::vector<Variable> variablesOf(const ClassRef& owner, const DefinitionList& list) {
    const MethodScope method(owner.library, owner.number, 0);
    const ItemScope scope = method.itemScope();
    std::vector<Variable> variables;
    for (int n = 1; n <= list.count(); ++n) {
        if (list.isUnnamed(n)) continue;
        const Calculation initial = list.getExtraParameter(n);
        const MemHandle text =
            initial.kind == CalculationKind::None ? MemHandle() : calculationText().detokenizeText(scope, initial);
        variables.push_back({n, std::string(list.getName(n).view()),
                             std::string(describeDataType(list.getType(n), owner.library).view()),
                             std::string(text.text())});
    }
    return variables;
}

}  // namespace

bool listVariables(OutputRuntime& output, DestinationCode code, const ClassRef& owner) {
    if (!owner.library || !owner.library->classKind(owner.number)) {
        output.destinations().host().showError(kVariablesUnreadable);
        return false;
    }
    const std::vector<Variable> variables = variablesOf(owner, readClassVariables(*owner.library, owner.number));
    ListingJob* job = beginShown(output, code, kVariablesTitle, {}, owner);
    if (!job) return false;
    std::vector<std::string> names;
    for (const Variable& variable : variables) names.push_back(variable.name);
    const std::vector<uint8_t> stops = job->useFittedColumns(kVariableHeadings, kVariableMarks, kVariableColumns,
                                                             kFittedVariableColumn, names, kDefinitionRoom);
    bool printed = true;
    for (auto variable = variables.begin(); printed && variable != variables.end(); ++variable) {
        TabbedLine line;
        line.at(stops[kNumber], std::to_string(variable->number))
            .at(stops[kName], variable->name)
            .at(stops[kType], variable->type)
            .at(stops[kInitialValue], variable->initialValue);
        printed = job->printLine(line.view());
    }
    output.endListing(*job);
    return printed;
}

bool listListLines(OutputRuntime& output, DestinationCode code, TextId title, std::string_view titleOverride,
                   std::span<const std::string> lines) {
    ListingJob* job = beginShown(output, code, title, titleOverride);
    if (!job) return false;
    bool printed = true;
    for (auto line = lines.begin(); printed && line != lines.end(); ++line) printed = job->printLine(*line);
    output.endListing(*job);
    return printed;
}

}  // namespace pardo

// RecordContext: passing the parameters of a method call.

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"

namespace pardo {
namespace {

/// The parameter position of the variable that receives the number of parameters.
constexpr int kParameterCountPosition = 255;
constexpr int16_t kMandatoryFlag = 1;

/// One call's parameters on their way into the variables of the called method.
class ParameterBinder {
public:
    ParameterBinder(RecordContext& context, const ItemScope& callerScope, Bytes parameters)
        : m_context(context), m_callerScope(callerScope), m_parameters(parameters) {}

    DataFileError error() const { return m_error; }

    void bind(const ItemRef& variable, const DefinitionList& definitions) {
        const int number = variable.itemNumber();
        const DefinitionList::Reference parameter = definitions.getReference(number);
        if (parameter.number == kParameterCountPosition) {
            return m_context.setItemValue(variable, Value::ofInt(std::max(parameterPartCount(m_parameters) - 1, 0)));
        }
        if (parameter.number < 1 || parameter.number > kParameterCountPosition) return;

        const DataType type = definitions.getType(number).type;
        // Evaluating may use the definitions, which ends a view into them.
        Calculation initial = definitions.getExtraParameter(number);
        const MemHandle initialTokens(initial.tokens);
        initial.tokens = initialTokens.bytes();

        const std::optional<Calculation> part = evaluator().findParameterPart(parameter.number + 1, m_parameters);
        if (!part) return bindMissing(variable, type, initial, (parameter.flags & kMandatoryFlag) != 0);
        if (type == DataType::Reference) return bindReference(variable, *part, initial);
        assign(variable, type, evaluate(m_callerScope, *part));
    }

private:
    bool failed() const { return m_error != DataFileError::None; }
    void fail(DataFileError error) {
        if (!failed()) m_error = error;
    }

    Value evaluate(const ItemScope& scope, Calculation calculation) {
        Value result;
        evaluator().evaluateParameter(m_context, scope, calculation, result);
        result.makeOwned();
        return result;
    }

    /// An object variable takes the object itself rather than passing the value on to the one that it holds.
    void assign(const ItemRef& variable, DataType type, Value value) {
        if (type != DataType::Object) return m_context.setItemValue(variable, value);
        m_context.fieldOperation(variable, [&](RecordBuffer& buffer, int column) {
            buffer.setCell(column, std::move(value), CellAccess::Direct);
        });
    }

    void bindReference(const ItemRef& variable, Calculation part, Calculation initial) {
        ItemRef target;
        if (part.kind == CalculationKind::ItemReference) {
            target.readTokens(m_callerScope, part.tokens);
        } else {
            fail(DataFileError::NotAReference);
        }
        m_context.setItemReference(variable, target);
        if (!failed() && !initial.tokens.empty()) m_context.setItemValue(target, evaluate(m_callerScope, initial));
    }

    void bindMissing(const ItemRef& variable, DataType type, Calculation initial, bool mandatory) {
        if (mandatory) fail(DataFileError::ParameterMissing);
        if (failed()) {
            m_context.setItemValue(variable, Value::ofText({}));
        } else if (!initial.tokens.empty()) {
            assign(variable, type, evaluate(variable.scope(), initial));
        }
    }

    RecordContext& m_context;
    const ItemScope& m_callerScope;
    Bytes m_parameters;
    DataFileError m_error = DataFileError::None;
};

}  // namespace

DataFileError RecordContext::bindParameters(const ItemScope& scope, int32_t group, const ItemScope& callerScope,
                                            Bytes parameters) {
    ParameterBinder binder(*this, callerScope, parameters);
    for (int16_t number = 1;; ++number) {
        // A calculation may have the definitions freed and loaded again.
        const DefinitionList* definitions = m_client.classDefinitions(scope, group);
        if (!definitions || number > definitions->count()) return binder.error();
        binder.bind({scope, group, number}, *definitions);
    }
}

}  // namespace pardo

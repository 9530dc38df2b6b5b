#include "tessnode/components/script/CJSCalculator.h"

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "platform/ScopeExit.h"

namespace QRNClasses {

bool CJSCalculator::addCalculation(const KesString& target, const KesString& calculation) {
    KES_ASSERT_AS(!target.isNull(), "pcPortRef != NULL");
    KES_ASSERT_AS(!calculation.isNull(), "pcCalculation != NULL");
    if (!target.isEmpty() || !calculation.isEmpty()) m_rules.push_back({target, calculation});
    return true;
}

bool CJSCalculator::bind() {
    if (getInputPortCount() == 0) return fail(KES_LOG_ERROR("Component has no input connection."));
    if (getOutputPortCount() == 0) return fail(KES_LOG_ERROR("Component needs an output connection."));

    const KesString function = compileRules();
    KES_TRACE(5, "Calc Rules: %s", kes::maskSecrets(function));
    if (m_copies.size() < m_rules.size()) m_loop = makeLoop();
    return (defineClasses() && evaluate("var me = new Object; \n") && describeComponent(true) && evaluate(function)) ||
           failWithScriptError();
}

bool CJSCalculator::prepare() {
    return loadLibrary() || failWithScriptError();
}

/// Sorts out the copies, and answers the text of the function for the other rules.
KesString CJSCalculator::compileRules() {
    KesString function = "function calcRules()\n{";
    m_copies.clear();
    for (const Rule& rule : m_rules) {
        if (rule.target.isEmpty())
            function << rule.calculation << "\n";
        else if (isCopy(rule))
            m_copies.push_back(resolveCopy(rule));
        else
            function << "\t" << rule.target << " = " << rule.calculation << ";\n";
    }
    return function << "}";
}

bool CJSCalculator::isCopy(const Rule& rule) const {
    for (int number = 1; number <= getInputPortCount(); ++number) {
        const CPort& port = *getInputPort(number);
        for (const KesString& column : port.getColumnNames())
            if (rule.calculation == kes::concat(port.getRef(), '.', column)) return true;
    }
    return false;
}

/// Only port 1 is ever read, so a copy needs it to be the only input.
CJSCalculator::Copy CJSCalculator::resolveCopy(const Rule& rule) const {
    const auto from = getInputPort(1)->getQualifiedColumnNumber(rule.calculation);
    if (!from || getInputPortCount() > 1) KES_THROW("Input attribute '%s' not found.", rule.calculation);
    const auto to = getOutputPort(1)->getQualifiedColumnNumber(rule.target);
    if (!to) KES_THROW("Output attribute '%s' not found.", rule.target);
    return {*from - 1, *to - 1};
}

/// The text is the same for every block, so the engine compiles and optimises it once.
KesString CJSCalculator::makeLoop() {
    return kes::format(
        "var tabIn = me.intab[0] = new Table({});\n"
        "var tabOut = me.outtab[0] = new Table({});\n"
        "var iRow;\n"
        "for (let row = 0, rows = tabIn.rows, {{inrow, outrow}} = me; row < rows; row++) {{\n"
        "   iRow = inrow[0] = outrow[0] = row;\n"
        "   calcRules();\n"
        "}}\n",
        tableHandles().add(m_input), tableHandles().add(m_output));
}

bool CJSCalculator::step() {
    return transformBlock([this](CKesTableView& input, CKesMemTable& output) { return calculate(input, output); });
}

bool CJSCalculator::calculate(CKesTableView& input, CKesMemTable& output) {
    output.recycle(getOutputPort(1)->getColumnCount(), input.getRowCount());
    for (const Copy& copy : m_copies) {
        if (const CKesTableColumn* cells = input.columnForReading(copy.from)) output.column(copy.to)->assign(cells);
    }

    m_input->lend(&input);
    m_output->lend(&output);
    const platform::ScopeExit takeBack([this] {
        m_input->lend(nullptr);
        m_output->lend(nullptr);
    });
    return evaluate(m_loop) || failWithScriptError();
}

}  // namespace QRNClasses

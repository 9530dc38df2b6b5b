#include "tessnode/components/script/CJSCalculator.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "platform/ScopeExit.h"

namespace QRNClasses {
namespace {

uint32_t lineBreaksIn(const KesString& text) {
    const std::string utf8 = text.toUtf8();
    return static_cast<uint32_t>(std::count(utf8.begin(), utf8.end(), '\n'));
}

}  // namespace

KesString CJSCalculator::Rule::text() const {
    return target.isEmpty() ? calculation : kes::concat(target, " = ", calculation);
}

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
    if (!defineClasses() || !evaluate("var me = new Object; \n") || !describeComponent(true))
        return failWithScriptError();
    return evaluate(function) || failInRule("");
}

bool CJSCalculator::prepare() {
    return loadLibrary() || failWithScriptError();
}

/// Sorts out the copies, and answers the text of the function for the other rules.
KesString CJSCalculator::compileRules() {
    KesString function = "function calcRules()\n{";
    m_copies.clear();
    uint32_t line = 1 + lineBreaksIn(function);
    for (size_t index = 0; index < m_rules.size(); ++index) {
        const Rule& rule = m_rules[index];
        if (!rule.target.isEmpty() && isCopy(rule)) {
            m_copies.push_back(resolveCopy(rule));
            continue;
        }
        checkTarget(rule);
        const KesString statement =
            rule.target.isEmpty() ? kes::concat(rule.text(), "\n") : kes::concat("\t", rule.text(), ";\n");
        m_ruleAtLine[line] = index;
        line += lineBreaksIn(statement);
        function << statement;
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

/// An assignment to a column that the output port lacks would change nothing, and the run would still succeed.
void CJSCalculator::checkTarget(const Rule& rule) const {
    for (int number = 1; number <= getOutputPortCount(); ++number) {
        const CPort& port = *getOutputPort(number);
        if (rule.target.startsWith(kes::concat(port.getRef(), '.')) && !port.getQualifiedColumnNumber(rule.target))
            KES_THROW("Output attribute '%s' not found.", rule.target);
    }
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
    if (!evaluate(m_loop)) return failInRule(kes::format(" for input row {}", m_rowsDone + currentInputRow() + 1));
    m_rowsDone += input.getRowCount();
    return true;
}

/// The engine's error shows the generated text, in which nobody would find their rule.
bool CJSCalculator::failInRule(const KesString& occasion) {
    const auto next = m_ruleAtLine.upper_bound(engine().getCallingErrorLine());
    if (isCancelled() || next == m_ruleAtLine.begin()) return failWithScriptError();
    const size_t index = std::prev(next)->second;
    KesString message;
    KesString unused;
    engine().getErrorInfo(message, unused, unused, unused);
    message.rtrim('\n');
    return fail(kes::format("{}\nin RULE {}{}: {}", message, index + 1, occasion, m_rules[index].text()));
}

}  // namespace QRNClasses

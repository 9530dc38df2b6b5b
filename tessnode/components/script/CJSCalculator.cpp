#include "tessnode/components/script/CJSCalculator.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "platform/ScopeExit.h"
#include "tessnode/components/script/RowRule.h"

namespace QRNClasses {
namespace {

/// Beyond this many engines the reading and writing of the blocks set the pace, and each engine costs megabytes.
constexpr size_t kMostWorkers = 8;
/// Setting up an engine costs about as much as calculating this many blocks, so one more joins after so many.
constexpr size_t kWarmUpBlocks = 4;

uint32_t lineBreaksIn(const KesString& text) {
    const std::string utf8 = text.toUtf8();
    return static_cast<uint32_t>(std::count(utf8.begin(), utf8.end(), '\n'));
}

}  // namespace

CJSCalculator::CJSCalculator() = default;

/// The workers' contexts go first, because their natives refer to the component.
CJSCalculator::~CJSCalculator() {
    m_blockWorkers.reset();
    m_workers.clear();
}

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

    m_function = compileRules();
    KES_TRACE(5, "Calc Rules: %s", kes::maskSecrets(m_function));
    makeWorkers(1);
    Worker& first = *m_workers.front();
    first.loop = makeLoop(first);
    if (!defineClasses() || !evaluate("var me = new Object; \n") || !describeComponent(true))
        return failWithScriptError();
    return evaluate(m_function) || failInRule("");
}

bool CJSCalculator::prepare() {
    if (!loadLibrary()) return failWithScriptError();
    m_workers.front()->isReady = true;
    const size_t count = allowsWorkers() ? std::min(BlockWorkers::configuredCount(), kMostWorkers) : 1;
    KES_TRACE(3, "Calculating with %d workers", count);
    makeWorkers(count);
    m_blockWorkers = std::make_unique<BlockWorkers>(count, kWarmUpBlocks);
    m_blockWorkers->setHost([this](size_t worker, const std::function<void()>& loop) {
        m_workers[worker]->context->engine.runOnEngineThread(loop);
    });
    return true;
}

bool CJSCalculator::cancel() {
    ScriptedComponent::cancel();
    const std::lock_guard lock(m_workersMutex);
    for (const auto& worker : m_workers) worker->context->engine.interrupt();
    return true;
}

void CJSCalculator::makeWorkers(size_t count) {
    const std::lock_guard lock(m_workersMutex);
    while (m_workers.size() < count) {
        auto worker = std::make_unique<Worker>();
        if (m_workers.empty()) {
            worker->context = &context();
        } else {
            worker->own = std::make_unique<ScriptContext>();
            worker->context = worker->own.get();
            if (isCancelled()) worker->context->engine.interrupt();
        }
        m_workers.push_back(std::move(worker));
    }
}

/// The first worker's context is the component's, which bind() and prepare() set up. The others follow on first use,
/// on the worker's own thread, so that they compile at the same time.
bool CJSCalculator::setUp(Worker& worker) {
    ScriptContext& own = *worker.context;
    worker.loop = makeLoop(worker);
    worker.isReady = defineClasses(own) && evaluate(own, "var me = new Object; \n") && describeComponent(own, true) &&
                     evaluate(own, m_function) && loadLibrary(own);
    return worker.isReady;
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

/// Every rule of a copy is; any other must read its row alone and write a column of its own.
bool CJSCalculator::allowsWorkers() const {
    if (getInputPortCount() != 1) return false;
    return std::all_of(m_rules.begin(), m_rules.end(), [this](const Rule& rule) {
        return !rule.target.isEmpty() && (isCopy(rule) || readsItsRowAlone(rule));
    });
}

bool CJSCalculator::readsItsRowAlone(const Rule& rule) const {
    if (!getOutputPort(1)->getQualifiedColumnNumber(rule.target) ||
        !rule.target.startsWith(kes::concat(getOutputPort(1)->getRef(), '.')))
        return false;
    std::set<std::string, std::less<>> rowNames;
    for (const CPort* port : {getInputPort(1), getOutputPort(1)}) rowNames.insert(port->getRef().toUtf8());
    for (const KesString& column : getInputPort(1)->getColumnNames()) rowNames.insert(column.toUtf8());
    return QRNClasses::readsItsRowAlone(rule.calculation.toUtf8(), rowNames);
}

/// The text is the same for every block, so the engine compiles and optimises it once.
KesString CJSCalculator::makeLoop(Worker& worker) {
    if (m_copies.size() == m_rules.size()) return {};
    JSTable::Handles& handles = worker.context->tableHandles;
    return kes::format(
        "var tabIn = me.intab[0] = new Table({});\n"
        "var tabOut = me.outtab[0] = new Table({});\n"
        "var iRow;\n"
        "for (let row = 0, rows = tabIn.rows, {{inrow, outrow}} = me; row < rows; row++) {{\n"
        "   iRow = inrow[0] = outrow[0] = row;\n"
        "   calcRules();\n"
        "}}\n",
        handles.add(worker.input), handles.add(worker.output));
}

bool CJSCalculator::step() {
    if (m_blockWorkers->count() == 1) {
        return transformBlock([this](CKesTableView& input, CKesMemTable& output) { return calculate(input, output); });
    }
    return transformBlocks(*m_blockWorkers,
                           [this](const BlockPlace& place, CKesTableView& input, CKesMemTable& output) {
                               return calculateOnWorker(place, input, output);
                           });
}

bool CJSCalculator::calculate(CKesTableView& input, CKesMemTable& output) {
    if (!runRules(*m_workers.front(), input, output))
        return failInRule(kes::format(" for input row {}", m_rowsDone + currentInputRow() + 1));
    m_rowsDone += input.getRowCount();
    return true;
}

CComponent::BlockFailure CJSCalculator::calculateOnWorker(const BlockPlace& place, CKesTableView& input,
                                                          CKesMemTable& output) {
    Worker& worker = *m_workers[place.worker];
    ScriptContext& own = *worker.context;
    if (!worker.isReady && !setUp(worker)) return ruleFailure(own, "");
    if (runRules(worker, input, output)) return {};
    return ruleFailure(own, kes::format(" for input row {}", place.firstRow + currentInputRow(own) + 1));
}

bool CJSCalculator::runRules(Worker& worker, CKesTableView& input, CKesMemTable& output) {
    output.recycle(getOutputPort(1)->getColumnCount(), input.getRowCount());
    for (const Copy& copy : m_copies) {
        if (const CKesTableColumn* cells = input.columnForReading(copy.from)) output.column(copy.to)->assign(cells);
    }

    worker.input->lend(&input);
    worker.output->lend(&output);
    const platform::ScopeExit takeBack([&] {
        worker.input->lend(nullptr);
        worker.output->lend(nullptr);
    });
    return evaluate(*worker.context, worker.loop);
}

bool CJSCalculator::failInRule(const KesString& occasion) {
    if (isCancelled() || m_ruleAtLine.upper_bound(engine().getCallingErrorLine()) == m_ruleAtLine.begin())
        return failWithScriptError();
    return fail(ruleFailure(context(), occasion));
}

/// The engine's error shows the generated text, in which nobody would find their rule.
KesString CJSCalculator::ruleFailure(ScriptContext& context, const KesString& occasion) const {
    const auto next = m_ruleAtLine.upper_bound(context.engine.getCallingErrorLine());
    if (isCancelled() || next == m_ruleAtLine.begin()) return context.engine.getLastErrorText();
    const size_t index = std::prev(next)->second;
    KesString message;
    KesString unused;
    context.engine.getErrorInfo(message, unused, unused, unused);
    message.rtrim('\n');
    return kes::format("{}\nin RULE {}{}: {}", message, index + 1, occasion, m_rules[index].text());
}

}  // namespace QRNClasses

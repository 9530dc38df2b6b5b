/*
 * Drives one component of a flow on its own thread: process() repeats rounds of step_pre(), step()
 * and step_post() until the work is done, a step limit is reached, or the component fails or is
 * cancelled. Steps read and push blocks through numbered ports, and these transfers feed the
 * traffic counts that the progress events report. With workers, blocks stand in m_blocksInWork in
 * the same order as their tasks, and the component's thread alone reads, delivers and sends them.
 * A cancel may come from another thread, so the flags that it shares with the component's thread
 * are atomic.
 */
#include "tessnode/engine/flow/CComponent.h"

#include <algorithm>
#include <set>
#include <string>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/LetterCase.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/util/Dump.h"
#include "platform/ScopeExit.h"
#include "tessnode/engine/flow/CConnection.h"

namespace QRNClasses {
namespace {

constexpr size_t kDefaultBlockSize = 1000;
constexpr const char* kProcessingText = "perform project component processing";

// Port numbers start at 1, so the third port gives 3, and 0 is free to mean a null port or one
// that is not in this list.
int numberOf(const std::vector<std::unique_ptr<CPort>>& ports, const CPort* port) {
    const auto found = std::find_if(ports.begin(), ports.end(), [&](const auto& own) { return own.get() == port; });
    return found == ports.end() ? 0 : static_cast<int>(found - ports.begin()) + 1;
}

CPort* findPort(const std::map<KesString, CPort*>& index, const KesString& key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : found->second;
}

/// Adds every component that can be reached from a port without passing one that is in the set already.
void collectReachable(const CPort& port, std::set<const CComponent*>& reached) {
    // Follows the flow in both directions: from an input port to the component that feeds it, from
    // an output port to the one that it feeds.
    for (const CConnection* connection : port.connections()) {
        const CComponent* next =
            (port.isInput() ? connection->getSourcePort() : connection->getTargetPort())->getComponent();
        // The insert comes before the descent, so a component that is met again ends the search
        // there and a loop in the project cannot recurse forever.
        if (!next || !reached.insert(next).second) continue;
        for (int n = 1; n <= next->getInputPortCount(); ++n) collectReachable(*next->getInputPort(n), reached);
        for (int n = 1; n <= next->getOutputPortCount(); ++n) collectReachable(*next->getOutputPort(n), reached);
    }
}

}  // namespace

/// A block that the workers have, with the output that they fill from it or what is to be done with it next.
struct CComponent::BlockInWork {
    // A worker fills these fields and the component's thread reads them after takeOldest(), whose
    // lock makes the worker's writes visible. The input is null for a source, the output for a
    // consumer.
    Block input;
    Block output;
    BlockFailure failure;
    BlockDelivery delivery;
};

CComponent::CComponent() : m_inbox(std::make_shared<Inbox>()), m_blockSize(kDefaultBlockSize) {
    for (const char* name : {"Class", "Type", "Description", "Component", "Flavor"}) declareOption(name, "unknown");
    declareOption("Transactional", "false");
    declareOption("DataDump", "false");
    declareOption("BlockSize", kes::format("{}", kDefaultBlockSize));
    declareOption("ThreadPriority", "Auto");
}

CComponent::~CComponent() = default;

bool CComponent::init() {
    CInterface::init();
    declareOption("Description", "unknown");
    return true;
}

// The flag is set before the signal and the ports, so that a thread woken by either already sees
// the cancel and fail() does not record the consequences as an error.
bool CComponent::cancel() {
    m_cancelled = true;
    m_stopSignal->request();
    cancelPorts();
    return CInterface::cancel();
}

// A component that is not in process(), or has finished its last step, ignores the neighbour.
// process() looks for a connection that was broken before it began.
void CComponent::cancelIfRunning() {
    if (m_running) followNeighbour();
}

void CComponent::followNeighbour() {
    // Whoever cancels first decides: after a cancel from elsewhere, m_followedNeighbour stays
    // false.
    if (m_cancelled) return;
    m_followedNeighbour = true;
    cancel();
}

bool CComponent::fail(const KesString& message) {
    // The error is set before stopPorts(), which looks at hasError() to choose between ending the
    // outputs in order and breaking them off. A component that had an error before its cancel
    // still records further ones.
    if (!m_cancelled || hasError()) setError(message);
    stopPorts();
    return false;
}

bool CComponent::bind_pre() {
    static const std::map<KesString, Class> kClasses = {
        {"SOURCE", Class::Source},        {"TRANSFORM", Class::Transform}, {"STAGING", Class::Transform},
        {"PROCESSING", Class::Transform}, {"LOOKUP", Class::Transform},    {"DESTINATION", Class::Destination},
    };
    if (!parseProperties()) return false;
    // The lower bound is applied while the number is still signed; a negative one would turn into
    // a huge size_t.
    m_blockSize = std::max<int64_t>(kes::leadingInteger(getOption("BlockSize").toUtf8()), 0);

    const KesString name = kes::upperCased(getOption("CLASS"));
    const auto found = kClasses.find(name);
    if (found == kClasses.end()) return fail(KES_LOG_ERROR("Unknown class type '%s'.", name));
    m_class = found->second;
    return true;
}

bool CComponent::prepare_pre() {
    // The option table is built only when it will be written.
    if (kes::isTracing(1)) {
        CKesMemTable options = getShownOptions();
        KES_TRACE(1, "Prepare: %s \nOption List: %s", getName(), dumpTable(options));
    }
    return true;
}

// The thread body

bool CComponent::process(int64_t stepCount) {
    m_running = true;
    // Clears the flag on every way out, exceptions included, so that a neighbour's later break
    // cannot cancel a component that has ended.
    const platform::ScopeExit stopRunning([this] { m_running = false; });
    const kes::StopSignal::Scope stoppedWithComponent(m_stopSignal);
    // Comes after m_running is set: a break before that was ignored by cancelIfRunning() and is
    // found here, a later one gets through there.
    if (hasBrokenConnection()) followNeighbour();
    try {
        // An exception must not leave the thread's body. A kes::Exception is reported with its own
        // text, others as an internal error; the failed progress is recorded here because the
        // throw skipped stopAfterFailure().
        return runRounds(stepCount);
    } catch (const kes::Exception& error) {
        fail(KES_LOG_ERROR("%s", error.text()));
    } catch (const std::exception& error) {
        fail(KES_LOG_ERROR("Internal System Error. %s", KesString::fromUtf8(error.what())));
    } catch (...) {
        fail(KES_LOG_ERROR("Internal System Error."));
    }
    recordProgress(Result::Failure);
    return false;
}

// Rounds count from 1, so a stepCount of 0 is never met and the loop runs until a round ends it.
// With 3, it returns true after the third round that could go on.
bool CComponent::runRounds(int64_t stepCount) {
    for (int64_t rounds = 1;; ++rounds) {
        const Round outcome = runRound();
        if (outcome != Round::GoOn) return outcome == Round::Done;
        if (rounds == stepCount) return true;
        recordProgress(Result::Succeeded);
    }
}

CComponent::Round CComponent::runRound() {
    if (m_cancelled || !step_pre()) return stopAfterFailure();

    m_snapshot = m_traffic;
    const bool wantsMore = step();
    // False from step() can mean done or failed. It counts as a failure when the component is
    // cancelled, has an error, or the latest event it recorded is a failure.
    if (m_cancelled || hasError() || (!wantsMore && events().latest().result == Result::Failure))
        return stopAfterFailure();
    if (!wantsMore) {
        // Cleared before the ports end, so that neighbours that break off their side in answer do
        // not cancel a component whose work is done.
        m_running = false;
        endData();
        recordProgress(Result::Succeeded);
        return Round::Done;
    }
    recordProgress(Result::Succeeded);

    m_snapshot = m_traffic;
    if (!step_post()) return stopAfterFailure();
    recordProgress(Result::Succeeded);
    return Round::GoOn;
}

CComponent::Round CComponent::stopAfterFailure() {
    // A cancel without an error of its own leaves no failure event behind.
    if (hasError() || !m_cancelled) recordProgress(Result::Failure);
    stopPorts();
    return Round::Stopped;
}

// Reports the traffic since the last snapshot. Rows count when read and again when written, blocks
// only when read: a step that reads one block of 100 rows and sends 80 reports 180 rows and 1
// block.
void CComponent::recordProgress(Result result) {
    const int64_t rows = m_traffic.rows - m_snapshot.rows;
    const int64_t blocks = m_traffic.blocksRead - m_snapshot.blocksRead;
    recordEvent(Phase::Perform, Operation::Process, result, kProcessingText, {rows, rows, blocks, blocks});
}

// Ports

CPort* CComponent::addPort(const KesString& identifier, const KesString& refName, PortDirection direction) {
    if (direction != PortDirection::Input && direction != PortDirection::Output) return nullptr;
    // The vector holds pointers, so the port stays at its address as more are added, and the
    // indexes and callers may keep it.
    CPort* port =
        (direction == PortDirection::Input ? m_inputs : m_outputs).emplace_back(std::make_unique<CPort>()).get();
    port->setComponent(this);
    port->setDirection(direction);
    // Both indexes cover inputs and outputs together. A repeated identifier or reference name
    // leads to the later port; the earlier one can still be reached by its number.
    m_portsById[identifier] = m_portsByRef[kes::upperCased(refName)] = port;
    return port;
}

CPort* CComponent::getInputPort(int number) const {
    if (number < 1 || number > getInputPortCount()) KES_THROW("Invalid input port number '%s'.", number);
    return m_inputs[number - 1].get();
}

CPort* CComponent::getOutputPort(int number) const {
    if (number < 1 || number > getOutputPortCount()) KES_THROW("Invalid output port number '%s'.", number);
    return m_outputs[number - 1].get();
}

CPort* CComponent::getPortById(const KesString& identifier) const {
    return findPort(m_portsById, identifier);
}

CPort* CComponent::getPortByRef(const KesString& refName) const {
    return findPort(m_portsByRef, kes::upperCased(refName));
}

// The identifier of an output port gives 0 here, since the port is found but is not among the
// inputs.
int CComponent::getInputPortNumber(const KesString& identifier) const {
    return numberOf(m_inputs, getPortById(identifier));
}

int CComponent::getOutputPortNumber(const KesString& identifier) const {
    return numberOf(m_outputs, getPortById(identifier));
}

// A maximum of 0 sets no limit: checkPorts(1, 1, 1, 0) asks for exactly one input and at least one
// output.
bool CComponent::checkPorts(int minInputs, int maxInputs, int minOutputs, int maxOutputs) {
    const int inputs = getInputPortCount();
    const int outputs = getOutputPortCount();
    if (inputs < minInputs) return fail(KES_LOG_ERROR("At least %d input ports are needed.", minInputs));
    if (maxInputs > 0 && inputs > maxInputs)
        return fail(KES_LOG_ERROR("A maximum of %d input ports are allowed.", maxInputs));
    if (outputs < minOutputs) return fail(KES_LOG_ERROR("At least %d output ports are needed.", minOutputs));
    if (maxOutputs > 0 && outputs > maxOutputs)
        return fail(KES_LOG_ERROR("A maximum of %d output ports are allowed.", maxOutputs));
    return checkConnected();
}

bool CComponent::checkConnected() {
    // The loops go on after a failure, so that one run logs further unconnected ports as well.
    bool connected = true;
    for (int n = 1; n <= getInputPortCount(); ++n) {
        if (!getInputPort(n)->hasConnections()) connected = fail(KES_LOG_ERROR("Input port %d is not connected.", n));
    }
    for (int n = 1; n <= getOutputPortCount(); ++n) {
        if (!getOutputPort(n)->hasConnections()) connected = fail(KES_LOG_ERROR("Output port %d is not connected.", n));
    }
    return connected;
}

bool CComponent::areInputsRelated(int first, int second) const {
    // Both sets start with this component, so neither search passes through it to the other input;
    // it is left out of the comparison for the same reason. Two inputs fed by one common splitter
    // are related, two with separate sources are not.
    std::set<const CComponent*> behindFirst{this};
    std::set<const CComponent*> behindSecond{this};
    collectReachable(*getInputPort(first), behindFirst);
    collectReachable(*getInputPort(second), behindSecond);
    return std::any_of(behindFirst.begin(), behindFirst.end(),
                       [&](const CComponent* other) { return other != this && behindSecond.contains(other); });
}

bool CComponent::hasBrokenConnection() const {
    const auto isBroken = [](const std::unique_ptr<CPort>& port) {
        return std::any_of(port->connections().begin(), port->connections().end(),
                           std::mem_fn(&CConnection::isReleased));
    };
    return std::any_of(m_inputs.begin(), m_inputs.end(), isBroken) ||
           std::any_of(m_outputs.begin(), m_outputs.end(), isBroken);
}

void CComponent::endData() {
    dropInputsFrom(1);
    for (const auto& port : m_outputs) port->setEndOfData();
}

void CComponent::cancelPorts() {
    for (const auto& port : m_inputs) port->releaseConnections();
    for (const auto& port : m_outputs) port->releaseConnections();
}

// Without an error there is nothing to finish in good order, so the outputs are broken off too.
// Only an uncancelled failure lets the consumers have what was already sent.
void CComponent::stopPorts() {
    if (m_cancelled || !hasError()) return cancelPorts();
    for (const auto& port : m_inputs) port->releaseConnections();
    for (const auto& port : m_outputs) port->setEndOfData();
}

void CComponent::dropInputsFrom(int firstPort) {
    for (int n = firstPort; n <= getInputPortCount(); ++n) getInputPort(n)->setEndOfData();
}

// Blocks

bool CComponent::produceBlock(const std::function<bool(CKesMemTable&)>& work) {
    dropInputsFrom(1);
    const Block output = newBlock(1);
    // Once the work answers false its block is not sent, so a source must answer true with its
    // last rows and false on the next call.
    return work(*output->getMemTable()) && (output->getRowCount() == 0 || pushBlock(1, *output));
}

bool CComponent::consumeBlock(const std::function<bool(CKesTableView&)>& work) {
    dropInputsFrom(2);
    const Block input = readBlock(1);
    // A null block ends the component; one without rows answers true, so that the next round reads
    // on.
    return input && (input->getRowCount() == 0 || work(*input->getView()));
}

bool CComponent::transformBlock(const std::function<bool(CKesTableView&, CKesMemTable&)>& work) {
    return consumeBlock([&](CKesTableView& input) {
        // Taken only once there are input rows, so an empty input costs no output block.
        const Block output = newBlock(1);
        return work(input, *output->getMemTable()) && (output->getRowCount() == 0 || pushBlock(1, *output));
    });
}

bool CComponent::transformBlocks(BlockWorkers& workers, BlockWork work) {
    if (workers.count() == 1) {
        return transformBlock([&](CKesTableView& input, CKesMemTable& output) {
            // The row number is that of the block's first row, counted from 0 over the whole
            // input: blocks of 1000, 1000 and 500 rows start at 0, 1000 and 2000.
            const BlockFailure failure = work({0, m_rowsStarted}, input, output);
            m_rowsStarted += static_cast<int64_t>(input.getRowCount());
            return !failure || fail(*failure);
        });
    }
    return workOnNextInput(workers, [&](Block input) {
        // Fixed here, in reading order, so that it does not depend on which worker takes the block
        // or when. The task gets copies of the number and of the work, because it can outlive this
        // call.
        const int64_t firstRow = m_rowsStarted;
        m_rowsStarted += static_cast<int64_t>(input->getRowCount());
        startBlock(workers, std::move(input), true, [firstRow, work](size_t worker, BlockInWork& inWork) {
            inWork.failure = work({worker, firstRow}, *inWork.input->getView(), *inWork.output->getMemTable());
        });
    });
}

bool CComponent::produceBlocks(BlockWorkers& workers, const std::function<bool(BlockFilling& filling)>& next) {
    try {
        dropInputsFrom(1);
        BlockFilling filling;
        if (!next(filling)) {
            if (hasError()) abandonBlocksInWork(workers);
            // Always false, as the source is finished either way; sending the blocks still in work
            // is what matters here.
            return !hasError() && sendBlocksInWork(workers) && false;
        }
        startBlock(workers, nullptr, true, [filling = std::move(filling)](size_t worker, BlockInWork& inWork) {
            inWork.failure = filling(worker, *inWork.output->getMemTable());
        });
        return keepWorkersBusy(workers);
    } catch (...) {
        // The tasks refer to entries of m_blocksInWork, so the workers are stopped before the
        // exception goes on to process().
        abandonBlocksInWork(workers);
        throw;
    }
}

bool CComponent::consumeBlocks(BlockWorkers& workers, BlockPreparation prepare) {
    return workOnNextInput(workers, [&](Block input) {
        startBlock(workers, std::move(input), false, [prepare](size_t worker, BlockInWork& inWork) {
            inWork.delivery = prepare(worker, *inWork.input->getView());
        });
    });
}

/// Reads the next block of input port 1 and has `start` give it to the workers, unless it has no rows.
bool CComponent::workOnNextInput(BlockWorkers& workers, const std::function<void(Block input)>& start) {
    try {
        dropInputsFrom(2);
        Block input;
        if (!readBlockInTurn(workers, input)) return false;
        // At the end of the input, the blocks still in work leave before the component ends.
        if (!input) return sendBlocksInWork(workers) && false;
        if (input->getRowCount() != 0) start(std::move(input));
        return keepWorkersBusy(workers);
    } catch (...) {
        abandonBlocksInWork(workers);
        throw;
    }
}

/// The view of the input is made here, on the component's thread; the output block is taken on the worker, since
/// readying a used one wipes its cells.
void CComponent::startBlock(BlockWorkers& workers, Block input, bool withOutput,
                            std::function<void(size_t worker, BlockInWork& inWork)> task) {
    if (input) input->getView();
    // The entry is allocated on its own, so the reference in the task holds while the deque grows
    // and shrinks. It is queued just before its task is submitted, which keeps the front entry
    // matched with the task that takeOldest() waits for.
    auto& inWork = *m_blocksInWork.emplace_back(std::make_unique<BlockInWork>(std::move(input)));
    workers.submit([this, &inWork, withOutput, task = std::move(task)](size_t worker) {
        if (withOutput) inWork.output = newBlock(1);
        task(worker, inWork);
    });
}

/// Waits for the oldest block while the workers have more than they need. Blocks leave on that schedule alone, so that
/// the counts of the performance table do not depend on the timing of the threads.
bool CComponent::keepWorkersBusy(BlockWorkers& workers) {
    // Full means two tasks per worker: with 4 workers, the eighth block makes the oldest leave,
    // and 7 stay in work.
    while (workers.isFull()) {
        if (!sendOldestBlock(workers)) return false;
    }
    return true;
}

/// A block that is in work when the input pauses is sent before the wait, as it would be without workers.
bool CComponent::readBlockInTurn(BlockWorkers& workers, Block& input) {
    // An input that has ended also counts as readable, so the loop stops there and readBlock()
    // answers null.
    while (workers.pending() != 0 && !canRead(getInputPort(1))) {
        if (!sendOldestBlock(workers)) return false;
    }
    input = readBlock(1);
    return true;
}

bool CComponent::sendOldestBlock(BlockWorkers& workers) {
    // Rethrows what the task threw, before the entry is taken out; the callers' handlers then
    // clear it with the rest.
    workers.takeOldest();
    const std::unique_ptr<BlockInWork> done = std::move(m_blocksInWork.front());
    m_blocksInWork.pop_front();
    if (!deliver(*done)) {
        // Blocks after the one that failed must not be sent, so those still in work are dropped.
        abandonBlocksInWork(workers);
        return false;
    }
    return true;
}

bool CComponent::deliver(BlockInWork& done) {
    if (done.failure) {
        // As without workers: a transformation fails in the reading of its block, and a source sends the rows that
        // it has before it fails.
        if (done.input) {
            recordEvent(Phase::Perform, Operation::Read, Result::None, "1");
        } else if (done.output->getRowCount() != 0 && !pushBlock(1, *done.output)) {
            // The flow is broken off, so pushBlock() has cancelled the component and the source's
            // own error is no longer reported.
            return false;
        } else {
            recordEvent(Phase::Perform, Operation::Process, Result::None, kProcessingText);
        }
        return fail(*done.failure);
    }
    // No output means a block of consumeBlocks(). An empty delivery is allowed and counts as
    // success.
    if (!done.output) return !done.delivery || deliverInput(done.delivery);
    return done.output->getRowCount() == 0 || pushBlock(1, *done.output);
}

/// A consumer's delivery stands where its serial form writes the block it has just read, so a failure in it reports
/// the read of port 1 whichever step of the component's thread it happens to run in.
bool CComponent::deliverInput(const BlockDelivery& delivery) {
    recordEvent(Phase::Perform, Operation::Read, Result::None, "1");
    return delivery();
}

/// At the end of the input.
bool CComponent::sendBlocksInWork(BlockWorkers& workers) {
    while (!m_blocksInWork.empty()) {
        if (!sendOldestBlock(workers)) return false;
    }
    // Ends the threads when nothing is left to send. On failure they were already stopped by
    // sendOldestBlock().
    workers.stop();
    return true;
}

void CComponent::abandonBlocksInWork(BlockWorkers& workers) {
    // stop() waits for the running tasks, which still write to their entries; clearing first would
    // destroy the entries under them.
    workers.stop();
    m_blocksInWork.clear();
}

Block CComponent::readBlock(int port) {
    // Called for its check alone: a wrong number throws before any event is recorded.
    getInputPort(port);
    recordEvent(Phase::Perform, Operation::Process, Result::None, "get data from port");
    return takeBlock(port);
}

CComponent::Arrival CComponent::readAnyBlock() {
    if (m_inputs.empty()) return {};
    recordEvent(Phase::Perform, Operation::Process, Result::None, "get data from port");
    std::vector<CPort*> inTurn;
    for (size_t i = 0; i < m_inputs.size(); ++i)
        inTurn.push_back(m_inputs[(m_lastInputRead + i) % m_inputs.size()].get());
    const CPort* ready = CPort::waitForAny(inTurn);
    // When no port is ready, the last in turn stands in, so that takeBlock() deals with the
    // outcome as for a single port.
    m_lastInputRead = numberOf(m_inputs, ready ? ready : inTurn.back());
    return {m_lastInputRead, takeBlock(m_lastInputRead)};
}

Block CComponent::takeBlock(int port) {
    CPort* input = getInputPort(port);
    // The class is known from bind_pre() on, so reading before that throws.
    if (m_class == Class::Unknown) KES_THROW("Unknown component type");
    if (!input->hasConnections()) KES_THROW("Input port %d is not connected.", port);

    Block block = input->pop();
    if (!block) {
        // A missing block alone does not tell an orderly end from a break. If the connections were
        // released, the component is cancelled as well, which keeps the step from passing as done.
        if (input->allReleased()) followNeighbour();
        recordEvent(Phase::Perform, Operation::Read, Result::None, std::to_string(port));
        return nullptr;
    }
    const auto rows = static_cast<int64_t>(block->getRowCount());
    recordEvent(Phase::Perform, Operation::Read, Result::Succeeded, std::to_string(port),
                {.rowsIn = rows, .blocksIn = 1});
    m_traffic.rows += rows;
    ++m_traffic.blocksRead;
    return block;
}

Block CComponent::newBlock(int port) {
    return getOutputPort(port)->popForRefill();
}

bool CComponent::pushBlock(int port, CDataObject& block) {
    CPort* output = getOutputPort(port);
    recordEvent(Phase::Perform, Operation::Process, Result::None, kProcessingText);
    // Read before the push, which gets the block by reference and may change it.
    const auto rows = static_cast<int64_t>(block.getRowCount());
    const bool pushed = output->push(block);
    if (pushed) {
        // Only rows that went out count as traffic, while the event below names the rows in either
        // case.
        m_traffic.rows += rows;
    } else {
        followNeighbour();
    }
    recordEvent(Phase::Perform, Operation::Write, pushed ? Result::Succeeded : Result::Failure, std::to_string(port),
                {.rowsOut = rows, .blocksOut = 1});
    return pushed;
}

bool CComponent::recycleBlock(int port, Block block) {
    return getInputPort(port)->recycle(std::move(block));
}

bool CComponent::canRead(const CPort* port) const {
    // An ended or released input does not wait either, so true does not promise a block.
    return port->supply() != CPort::Supply::Waiting;
}

bool CComponent::isInputFinished(const CPort* port) {
    const CPort::Supply supply = port->supply();
    // More than a question: finding the flow released cancels this component.
    if (supply == CPort::Supply::Released) followNeighbour();
    return supply == CPort::Supply::Released || supply == CPort::Supply::Ended;
}

}  // namespace QRNClasses

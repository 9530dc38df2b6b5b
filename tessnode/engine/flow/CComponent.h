#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kesbase/foundation/core/StopSignal.h"
#include "tessnode/engine/flow/BlockWorkers.h"
#include "tessnode/engine/flow/CDataObject.h"
#include "tessnode/engine/flow/CPort.h"
#include "tessnode/engine/model/CInterface.h"

namespace QRNClasses {

/// The base of every transformation component. It owns the ports, numbered from 1 in each direction, and the whole
/// protocol on them, so that a component's step() is little more than its work on one block:
///
///     bool step() override {
///         return transformBlock([&](CKesTableView& input, CKesMemTable& output) { ...; return true; });
///     }
///
/// A component declares its options in its constructor and reads them in bind() or prepare(). It reports a failure with
/// `return fail(KES_LOG_ERROR(...))` or by throwing. The project calls bind, prepare and finish on its own thread and
/// step() on the component's; cancel() may come from any thread at any time.
class TESS_API CComponent : public CInterface {
public:
    /// A block and the number of the input port that it came from; without a block when all input has ended.
    struct Arrival {
        int port = 0;
        Block block;
    };

    /// What the work on one block answers: nothing when it went well, else the component's error.
    using BlockFailure = std::optional<KesString>;
    /// Where a block of transformBlocks() is worked on: the worker, from 0, and the number of input rows before it.
    struct BlockPlace {
        size_t worker;
        int64_t firstRow;
    };
    /// Work on one block that depends on that block alone; see transformBlocks().
    using BlockWork = std::function<BlockFailure(const BlockPlace& place, CKesTableView& input, CKesMemTable& output)>;
    /// The filling of one output block on a worker, from 0; see produceBlocks().
    using BlockFilling = std::function<BlockFailure(size_t worker, CKesMemTable& output)>;
    /// What consumeBlocks() does last with a block, on the component's thread; false ends the component.
    using BlockDelivery = std::function<bool()>;
    /// The work on one input block on a worker, which answers the block's delivery.
    using BlockPreparation = std::function<BlockDelivery(size_t worker, CKesTableView& input)>;

    /// The maximum of checkPorts() that allows any number.
    static constexpr int kAnyNumber = 0;

    CComponent();
    ~CComponent() override;

    bool init() override;
    /// Ends the work for good. A component that can be busy for long overrides this to interrupt itself as well.
    bool cancel() override;
    bool isCancelled() const { return m_cancelled; }
    /// What a neighbour calls when it has broken off a connection.
    void cancelIfRunning();
    /// Whether the component stopped only because a neighbour broke off the flow, and so is not the one to blame.
    bool followedNeighbour() const { return m_followedNeighbour; }

    // The life cycle. A step answers false after fail(); step() also when its work is done.

    /// Applies the parameters and reads the component's class.
    virtual bool bind_pre();
    virtual bool bind() { return true; }
    virtual bool bind_post() { return true; }
    virtual bool prepare_pre();
    virtual bool prepare() { return true; }
    virtual bool prepare_post() { return true; }
    virtual bool step_pre() { return true; }
    virtual bool step() = 0;
    virtual bool step_post() { return true; }
    virtual bool finish_pre() { return true; }
    virtual bool finish() { return true; }
    virtual bool finish_post() { return true; }

    /// True when preparing empties or changes stored data. It is then left out once the project is known to fail.
    virtual bool changesDataWhilePreparing() const { return false; }

    /// The body of the component's thread: steps until the work is done, or `stepCount` times when that is above 0.
    /// False after a failure or a cancel. It lets no exception out.
    bool process(int64_t stepCount = 0);

    /// Records the error and breaks off all ports; always false. A cancelled component's failures are only the
    /// consequence of the cancel, and are not recorded.
    bool fail(const KesString& message);

    // Rules of a project's configuration; false from a component that takes none of that kind.

    virtual bool addCondition(const KesString& /*portRef*/, const KesString& /*condition*/) { return false; }
    virtual bool addCalculation(const KesString& /*target*/, const KesString& /*calculation*/) { return false; }

    // Ports. A number that no port has throws KesException.

    /// Null for an undefined direction.
    CPort* addPort(const KesString& identifier, const KesString& refName, PortDirection direction);
    int getInputPortCount() const { return static_cast<int>(m_inputs.size()); }
    int getOutputPortCount() const { return static_cast<int>(m_outputs.size()); }
    CPort* getInputPort(int number) const;
    CPort* getOutputPort(int number) const;
    /// Null, or 0, when there is no such port. A reference name is found in any letter case.
    CPort* getPortById(const KesString& identifier) const;
    CPort* getPortByRef(const KesString& refName) const;
    int getInputPortNumber(const KesString& identifier) const;
    int getOutputPortNumber(const KesString& identifier) const;
    /// Fails the component unless the counts are in range and every port is connected.
    bool checkPorts(int minInputs, int maxInputs, int minOutputs, int maxOutputs);
    bool checkConnected();
    /// Whether the flows into two input ports meet anywhere else in the project. Only then can leaving one of them
    /// unread hold up the other.
    bool areInputsRelated(int first, int second) const;

    // Known after bind_pre()

    bool isSource() const { return m_class == Class::Source; }
    bool isTransform() const { return m_class == Class::Transform; }
    bool isDestination() const { return m_class == Class::Destination; }
    /// The option BlockSize; 0 for a value that is not a positive number.
    size_t blockSize() const { return m_blockSize; }

    // Whole steps. Each answers as step() does, and so does the work that it is given: false ends the component.
    // They drop whatever arrives at an input port that they do not read, and pass over blocks without rows.

    /// Has a block filled and sends it to output port 1. The work answers false when it has no more rows.
    bool produceBlock(const std::function<bool(CKesMemTable& output)>& work);
    /// Hands the next block of input port 1 to the work.
    bool consumeBlock(const std::function<bool(CKesTableView& input)>& work);
    /// Both at once.
    bool transformBlock(const std::function<bool(CKesTableView& input, CKesMemTable& output)>& work);
    /// transformBlock() for work that depends on its block alone. With more than one worker, several blocks are in work
    /// at once on the workers' threads, and their outputs leave in the order in which the inputs came. A failure ends
    /// the component when its block's turn comes, after the blocks before it have been sent. The work must keep
    /// whatever it changes per worker; with one worker it runs on the component's thread, as transformBlock() does.
    bool transformBlocks(BlockWorkers& workers, BlockWork work);
    /// produceBlock() with the filling on the workers, as transformBlocks() does it. `next` runs on the component's
    /// thread and answers the filling of the next block; false when there is none, or after fail().
    bool produceBlocks(BlockWorkers& workers, const std::function<bool(BlockFilling& filling)>& next);
    /// consumeBlock() with the work in two parts: the preparation of a block runs on the workers, several blocks at
    /// once, and the deliveries that they answer run on the component's thread, in the order of the blocks.
    bool consumeBlocks(BlockWorkers& workers, BlockPreparation prepare);

    // The parts that steps are made of. They keep the counts of the performance table.

    /// Waits for the next block. Null when the input has ended, or when the component is cancelled or has failed.
    Block readBlock(int port);
    /// The same from whichever input port has one; the ports take turns.
    Arrival readAnyBlock();
    /// A block without rows, which may still have the columns of an earlier one.
    Block newBlock(int port);
    /// Waits for room; see CPort::push. False, with the component cancelled, when the flow was broken off.
    [[nodiscard]] bool pushBlock(int port, CDataObject& block);
    bool recycleBlock(int port, Block block);
    /// Whether readBlock() would answer without waiting, and whether it would answer null.
    bool canRead(const CPort* port) const;
    bool isInputFinished(const CPort* port);
    /// Throws away whatever arrives at this input port and the later ones, so that no producer waits for them.
    void dropInputsFrom(int firstPort);
    /// Ends the flow on all ports in good order.
    void endData();
    /// Breaks it off.
    void cancelPorts();
    /// After a failure, what the component has put out still reaches its consumers, which then end as after its last
    /// block; its producers are cancelled. After a cancel, as cancelPorts().
    void stopPorts();

    const std::shared_ptr<Inbox>& inbox() const { return m_inbox; }

private:
    enum class Class { Unknown, Source, Transform, Destination };
    enum class Round { GoOn, Done, Stopped };
    struct BlockInWork;
    using Ports = std::vector<std::unique_ptr<CPort>>;

    /// What has passed the ports so far.
    struct Traffic {
        int64_t rows = 0;
        int64_t blocksRead = 0;
    };

    bool runRounds(int64_t stepCount);
    Round runRound();
    Round stopAfterFailure();
    void recordProgress(Result result);
    Block takeBlock(int port);
    bool hasBrokenConnection() const;
    void startBlock(BlockWorkers& workers, Block input, bool withOutput,
                    std::function<void(size_t worker, BlockInWork& inWork)> task);
    bool workOnNextInput(BlockWorkers& workers, const std::function<void(Block input)>& start);
    bool keepWorkersBusy(BlockWorkers& workers);
    bool readBlockInTurn(BlockWorkers& workers, Block& input);
    bool sendOldestBlock(BlockWorkers& workers);
    bool deliver(BlockInWork& done);
    bool deliverInput(const BlockDelivery& delivery);
    bool sendBlocksInWork(BlockWorkers& workers);
    void abandonBlocksInWork(BlockWorkers& workers);
    void followNeighbour();

    std::shared_ptr<Inbox> m_inbox;
    Ports m_inputs;
    Ports m_outputs;
    std::map<KesString, CPort*> m_portsById;
    std::map<KesString, CPort*> m_portsByRef;

    Class m_class = Class::Unknown;
    size_t m_blockSize;
    int m_lastInputRead = 0;
    std::deque<std::unique_ptr<BlockInWork>> m_blocksInWork;  ///< in the order of their arrival
    int64_t m_rowsStarted = 0;                                ///< of the blocks given to transformBlocks()
    Traffic m_traffic;
    Traffic m_snapshot;  ///< the traffic at the start of the current part of a round
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_cancelled = false;
    /// Requested with the cancel, for what the component's thread calls; see kes::StopSignal.
    std::shared_ptr<kes::StopSignal> m_stopSignal = std::make_shared<kes::StopSignal>();
    std::atomic<bool> m_followedNeighbour = false;
};

}  // namespace QRNClasses

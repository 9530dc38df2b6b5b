#include "tessnode/grid/api/LocalSession.h"

#include <system_error>
#include <utility>

#include "kesbase/foundation/core/Waiting.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "kesbase/foundation/log/Log.h"
#include "tessnode/components/ComponentCatalog.h"

namespace grid {
namespace {

using Kind = CKesSystemLog::Kind;
using QRNClasses::CProjectConfigXML;
using QRNClasses::EProjectState;

/// How a background run ended.
enum RunResult { kRunSucceeded = 0, kPrepareFailed = 500, kExecuteFailed = 501, kFinishFailed = 502 };

constexpr const char* kBusy = "The project is busy with another step.";
constexpr const char* kNotPrepared = "The project has not been prepared.";

void recordStart(const KesString& name, bool succeeded) {
    CKesSystemLog::record(succeeded ? Kind::Info : Kind::Error,
                          fmt::format("Starting project '{}'{}.", name, succeeded ? "" : " failed"));
}

void recordEnd(const KesString& name, EProjectState state) {
    const auto record = [&](Kind kind, const char* status) {
        CKesSystemLog::record(kind, fmt::format("Execution {} for '{}'", status, name));
    };
    switch (state) {
        case EProjectState::Finished: return record(Kind::Ok, "was successful");
        case EProjectState::Error: return record(Kind::Error, "failed");
        default: return record(Kind::Warn, "cancelled");
    }
}

}  // namespace

// Taking turns

void LocalSession::EndTurn::operator()(LocalSession* session) const {
    const std::lock_guard lock(session->m_mutex);
    session->m_turnIsTaken = false;
    session->m_turnEnded.notify_all();
}

LocalSession::Turn LocalSession::tryTakeTurn() {
    const std::lock_guard lock(m_mutex);
    return Turn(std::exchange(m_turnIsTaken, true) ? nullptr : this);
}

LocalSession::Turn LocalSession::cancelAndTakeTurn() {
    if (Turn turn = tryTakeTurn()) return turn;
    m_project.cancel();
    std::unique_lock lock(m_mutex);
    m_turnEnded.wait(lock, [this] { return !std::exchange(m_turnIsTaken, true); });
    return Turn(this);
}

Outcome LocalSession::inTurn(const std::function<Outcome()>& work) {
    const Turn turn = tryTakeTurn();
    return turn ? work() : Outcome::failure(kBusy);
}

// Setting up

Outcome LocalSession::open(const CKesMemTable& options) {
    return inTurn([&] { return outcomeOf(m_project.setOptions(options)); });
}

Outcome LocalSession::setUpFromFile(const KesString& path) {
    return inTurn([&] { return setUp([&](CProjectConfigXML& reader) { return reader.loadFile(&m_project, path); }); });
}

Outcome LocalSession::setUpFromXML(std::string_view document) {
    return inTurn([&] { return setUp([&](CProjectConfigXML& reader) { return reader.parse(&m_project, document); }); });
}

Outcome LocalSession::setUp(const std::function<bool(CProjectConfigXML&)>& load) {
    m_stage = Stage::Unbound;
    CProjectConfigXML reader(QRNClasses::createComponent);
    try {
        const bool loaded = load(reader);
        recordStart(m_project.getName(), loaded);
        return loaded ? Outcome::success() : Outcome::failure(reader.getLastErrorText());
    } catch (const kes::Exception& error) {
        m_project.setError(error.text());  // Half a project must not run.
        recordStart(m_project.getName(), false);
        throw;
    }
}

Outcome LocalSession::setOptions(const CKesOptions& options) {
    return inTurn([&] {
        return m_project.setOptions(options) ? Outcome::success()
                                             : Outcome::failure(m_project.getOptions()->getLastError());
    });
}

/// A project does not hand out its options.
Outcome LocalSession::getOptions(CKesOptions& /*options*/) {
    return Outcome::failure({});
}

// The steps

Outcome LocalSession::bind() {
    return inTurn([this] { return bindStep(); });
}

Outcome LocalSession::prepare() {
    return inTurn([this] { return prepareStep(); });
}

Outcome LocalSession::execute(int /*number*/) {
    return inTurn([this] { return executeStep(); });
}

Outcome LocalSession::finish() {
    return inTurn([this] { return finishStep(); });
}

Outcome LocalSession::bindStep() {
    const bool bound = m_project.bind();
    m_stage = bound ? Stage::Bound : Stage::Unbound;
    return outcomeOf(bound);
}

Outcome LocalSession::prepareStep() {
    if (m_stage == Stage::Prepared) return outcomeOf(!hasStopped());  // Preparing empties tables and runs scripts.
    if (m_stage != Stage::Bound) return refuse("The project has not been bound.");
    const bool prepared = m_project.prepare();
    m_stage = prepared ? Stage::Prepared : Stage::Unbound;
    return outcomeOf(prepared);
}

Outcome LocalSession::executeStep() {
    if (m_stage != Stage::Prepared) return refuse(kNotPrepared);
    m_stage = Stage::Executed;
    return outcomeOf(m_project.execute());
}

Outcome LocalSession::finishStep() {
    if (m_stage < Stage::Prepared && !hasStopped()) return Outcome::failure(kNotPrepared);
    m_stage = Stage::Unbound;
    return outcomeOf(m_project.finish());
}

Outcome LocalSession::executeFull(bool inBackground) {
    Turn turn = tryTakeTurn();
    if (!turn) return Outcome::failure(kBusy);
    Outcome outcome = m_stage == Stage::Prepared ? Outcome::success() : bindStep();
    if (outcome) outcome = prepareStep();
    if (outcome && inBackground) return startRun(std::move(turn));
    if (outcome) outcome = executeStep();
    if (outcome) outcome = finishStep();
    return outcome;
}

// Running in the background

Outcome LocalSession::executeAsync() {
    Turn turn = tryTakeTurn();
    if (!turn) return Outcome::failure(kBusy);
    Outcome bound = m_stage == Stage::Prepared ? Outcome::success() : bindStep();
    return bound ? startRun(std::move(turn)) : std::move(bound);
}

Outcome LocalSession::startRun(Turn turn) {
    std::packaged_task<int()> task([this, turn = std::move(turn)]() mutable {
        const Turn ownTurn = std::move(turn);
        return runProjectAsync();
    });
    std::shared_future<int> run = task.get_future().share();
    try {
        // The runner before is past its run, since this one has the turn: it has at most its watches to tell.
        m_runner = std::jthread([this, task = std::move(task)]() mutable {
            task();
            tellRunEnded();
        });
    } catch (const std::system_error&) {
        return Outcome::failure("Unable to create new thread for project.");
    }
    const std::lock_guard lock(m_mutex);
    std::swap(m_run, run);
    return Outcome::success();
}

void LocalSession::tellRunEnded() {
    const std::lock_guard lock(m_mutex);
    for (const auto& [watch, onEnd] : m_runWatches) onEnd();
}

int LocalSession::runProjectAsync() {
    RunResult result = kPrepareFailed;
    try {
        if (!prepareStep()) return result;
        result = kExecuteFailed;
        if (!executeStep()) return result;
        result = kFinishFailed;
        return finishStep() ? kRunSucceeded : result;
    } catch (const std::exception& error) {
        m_project.setError(KesString::fromUtf8(error.what()));
        return result;
    }
}

Outcome LocalSession::wait(int milliseconds) {
    std::unique_lock lock(m_mutex);
    const std::shared_future<int> run = m_run;
    lock.unlock();

    int result = kRunSucceeded;
    if (!run.valid() || WaitForThread(run, milliseconds, &result) != kes::WaitResult::Signalled)
        return Outcome::failure({});
    KES_TRACE(1, "The background run ended with code %d.", result);

    std::shared_future<int> ended;
    lock.lock();
    if (!m_turnIsTaken) std::swap(m_run, ended);  // Otherwise another thread has started the next run already.
    return Outcome::success();
}

bool LocalSession::hasBackgroundRun() {
    const std::lock_guard lock(m_mutex);
    return m_run.valid();
}

std::optional<int> LocalSession::watchRunEnd(std::function<void()> onEnd) {
    const std::lock_guard lock(m_mutex);
    m_runWatches.emplace(m_nextRunWatch, std::move(onEnd));
    return m_nextRunWatch++;
}

void LocalSession::unwatchRunEnd(int watch) {
    const std::lock_guard lock(m_mutex);
    m_runWatches.erase(watch);
}

Outcome LocalSession::cancel() {
    return outcomeOf(m_project.cancel());
}

// Asking

Outcome LocalSession::getStatus(int& state) {
    state = static_cast<int>(m_project.getState());
    return Outcome::success();
}

Outcome LocalSession::getErrorText(KesString& text) {
    text = m_project.getLastErrorText();
    return Outcome::success();
}

Outcome LocalSession::getLogDelta(CKesMemTable& table) {
    return outcomeOf(m_project.getLogDelta(table));
}

Outcome LocalSession::getPerformanceData(CKesMemTable& table) {
    return outcomeOf(m_project.getPerformanceData(table));
}

Outcome LocalSession::close() {
    const Turn turn = cancelAndTakeTurn();
    m_stage = Stage::Unbound;
    Outcome outcome = Outcome::success();
    try {
        outcome = outcomeOf(m_project.clear());
    } catch (...) {
        outcome = Outcome::failure(KES_LOG_ERROR("Internal Error while cleaning up project."));
    }
    recordEnd(m_project.getName(), m_project.getState());
    return outcome;
}

/// A cancelled project fails without an error of its own.
Outcome LocalSession::outcomeOf(bool succeeded) const {
    if (succeeded) return Outcome::success();
    return Outcome::failure(m_project.hasError() ? m_project.getLastErrorText() : "The project was cancelled.");
}

/// For a step that is out of order. When that is due to an earlier failure, that failure says more.
Outcome LocalSession::refuse(const char* reason) const {
    return hasStopped() ? outcomeOf(false) : Outcome::failure(reason);
}

bool LocalSession::hasStopped() const {
    const EProjectState state = m_project.getState();
    return state == EProjectState::Error || state == EProjectState::Cancelling || state == EProjectState::Cancelled;
}

}  // namespace grid

#pragma once

#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "tessnode/engine/config/CProjectConfigXML.h"
#include "tessnode/engine/project/CProject.h"
#include "tessnode/grid/api/PSession.h"

namespace grid {

/// A project that runs in this process. Calls may come from any thread and, through a node, from any peer, so the
/// session sees to what the project takes for granted: one step at a time, and each after the one it builds on.
class LocalSession final : public PSession {
public:
    bool isRemote() const override { return false; }

    Outcome open(const CKesMemTable& options) override;
    Outcome setUpFromFile(const KesString& path) override;
    Outcome setUpFromXML(std::string_view document) override;
    Outcome setOptions(const CKesOptions& options) override;
    Outcome getOptions(CKesOptions& options) override;

    Outcome bind() override;
    Outcome prepare() override;
    Outcome execute(int number) override;
    Outcome finish() override;
    Outcome executeAsync() override;
    Outcome executeFull(bool inBackground) override;
    Outcome wait(int milliseconds) override;
    bool hasBackgroundRun() override;
    std::optional<int> watchRunEnd(std::function<void()> onEnd) override;
    void unwatchRunEnd(int watch) override;
    Outcome cancel() override;

    Outcome getStatus(int& state) override;
    Outcome getErrorText(KesString& text) override;
    Outcome getLogDelta(CKesMemTable& table) override;
    Outcome getPerformanceData(CKesMemTable& table) override;

    Outcome close() override;

private:
    enum class Stage { Unbound, Bound, Prepared, Executed };

    /// The right to change the project. There is one at a time, and it may move to another thread.
    struct EndTurn {
        void operator()(LocalSession* session) const;
    };
    using Turn = std::unique_ptr<LocalSession, EndTurn>;

    Turn tryTakeTurn();
    Turn cancelAndTakeTurn();
    Outcome inTurn(const std::function<Outcome()>& work);

    Outcome setUp(const std::function<bool(QRNClasses::CProjectConfigXML&)>& load);
    Outcome bindStep();
    Outcome prepareStep();
    Outcome executeStep();
    Outcome finishStep();
    Outcome startRun(Turn turn);
    int runProjectAsync();
    void tellRunEnded();
    Outcome outcomeOf(bool succeeded) const;
    Outcome refuse(const char* reason) const;
    bool hasStopped() const;

    QRNClasses::CProject m_project;
    Stage m_stage = Stage::Unbound;  ///< belongs to whoever has the turn

    std::mutex m_mutex;
    std::condition_variable m_turnEnded;
    bool m_turnIsTaken = false;
    std::map<int, std::function<void()>> m_runWatches;
    int m_nextRunWatch = 0;
    std::shared_future<int> m_run;  ///< the background run that nobody has waited for yet
    std::jthread m_runner;          ///< runs it, and then tells the watches; last, as it uses the rest
};

}  // namespace grid

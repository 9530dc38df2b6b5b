#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/table/CKesMemTable.h"
#include "tessnode/grid/Outcome.h"

namespace grid {

/// One open project, wherever it runs. CGridAPI finds the session by its handle and describes the operations.
/// Any thread may call them.
class PSession {
public:
    PSession() = default;
    PSession(const PSession&) = delete;
    PSession& operator=(const PSession&) = delete;
    virtual ~PSession() = default;

    virtual bool isRemote() const = 0;

    virtual Outcome open(const CKesMemTable& options) = 0;
    virtual Outcome setUpFromFile(const KesString& path) = 0;
    virtual Outcome setUpFromXML(std::string_view document) = 0;
    virtual Outcome setOptions(const CKesOptions& options) = 0;
    virtual Outcome getOptions(CKesOptions& options) = 0;

    virtual Outcome bind() = 0;
    virtual Outcome prepare() = 0;
    virtual Outcome execute(int number) = 0;
    virtual Outcome finish() = 0;
    virtual Outcome executeAsync() = 0;
    virtual Outcome executeFull(bool inBackground) = 0;
    virtual Outcome wait(int milliseconds) = 0;
    /// Whether a background run has started that no wait has seen end.
    virtual bool hasBackgroundRun() = 0;
    /// Has `onEnd` called, on the run's own thread, whenever a background run has ended and a wait(0) would see it,
    /// until unwatchRunEnd() with the answer. Nothing where the session cannot tell.
    virtual std::optional<int> watchRunEnd(std::function<void()> /*onEnd*/) { return std::nullopt; }
    virtual void unwatchRunEnd(int /*watch*/) {}
    virtual Outcome cancel() = 0;

    virtual Outcome getStatus(int& state) = 0;
    virtual Outcome getErrorText(KesString& text) = 0;
    virtual Outcome getLogDelta(CKesMemTable& table) = 0;
    virtual Outcome getPerformanceData(CKesMemTable& table) = 0;

    /// The last call.
    virtual Outcome close() = 0;
};

}  // namespace grid

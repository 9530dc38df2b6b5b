#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "tessnode/engine/project/CProject.h"

namespace QRNClasses {

/// A project whose phases are carried out by someone else. Each phase posts a call and waits; the answering side, on
/// another thread, takes it with waitForCall(), exchanges parameters and variables, and ends it with finishCall().
/// Neither side waits longer than the facade's patience.
class TESS_API CVKTProject final : public CProject {
public:
    explicit CVKTProject(std::chrono::milliseconds patience = std::chrono::minutes(10)) : m_patience(patience) {}
    static std::unique_ptr<CProject> create() { return std::make_unique<CVKTProject>(); }

    // The posting side. All four post the call "bind"; false when it was not finished in time.

    bool bind();
    bool prepare();
    bool step(int64_t stepCount);
    bool finish();
    /// Only sets the option "Cancel", for the answering side to see.
    bool cancel() override;
    /// The variable "State".
    EProjectState getState() const;

    // The answering side

    /// False when no call came in time.
    bool waitForCall();
    /// Empty while no call is pending.
    KesString getCallName() const;
    bool finishCall();

    /// Parameters of the pending call; false when there is none. A name that is not set leaves `value` as it is.
    bool setParam(const KesString& name, const KesString& value);
    bool setParam(const KesString& name, const CKesMemTable& table);
    bool getParam(const KesString& name, KesString& value) const;
    bool getParam(const KesString& name, CKesMemTable& table) const;

    /// Variables outlast the calls.
    bool setVar(const KesString& name, const KesString& value);
    bool setVar(const KesString& name, const CKesMemTable& table);
    bool getVar(const KesString& name, KesString& value) const;
    bool getVar(const KesString& name, CKesMemTable& table) const;

private:
    bool waitUntilCallExecution(const KesString& name, CKesOptions parameters);

    const std::chrono::milliseconds m_patience;
    std::mutex m_postingTurn;
    mutable std::mutex m_callMutex;
    std::condition_variable m_callChanged;
    KesString m_callName;
    CKesOptions* m_parameters = nullptr;  ///< the poster's; null while no call is pending
    CKesOptions m_variables;
};

}  // namespace QRNClasses

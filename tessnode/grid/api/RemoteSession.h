#pragma once

#include <atomic>
#include <cstdint>

#include "tessnode/grid/api/PSession.h"
#include "tessnode/grid/wire/NodeClient.h"

namespace grid {

/// A project that runs on a node: every operation is one call of the node's method of the same name.
class RemoteSession final : public PSession {
public:
    /// An empty host and port 0 stand for their defaults.
    RemoteSession(const KesString& host, int port);

    bool isRemote() const override { return true; }

    Outcome open(const CKesMemTable& options) override;
    Outcome setUpFromFile(const KesString& path) override;
    Outcome setUpFromXML(std::string_view document) override;

    Outcome bind() override { return call("ems_project_bind"); }
    Outcome prepare() override { return call("ems_project_prepare"); }
    Outcome execute(int number) override { return call("ems_project_execute", number); }
    Outcome finish() override { return call("ems_project_finish"); }
    Outcome executeAsync() override { return call("ems_project_execute_async"); }
    Outcome executeFull(bool inBackground) override { return call("ems_project_execfull", inBackground ? 1 : 0); }
    Outcome wait(int milliseconds) override { return call("ems_project_wait", milliseconds); }
    /// The node's wait tells.
    bool hasBackgroundRun() override { return true; }
    Outcome cancel() override { return call("ems_project_cancel"); }
    Outcome close() override { return call("ems_project_close"); }

    Outcome getStatus(int& state) override;
    Outcome getErrorText(KesString& text) override;
    Outcome getPerformanceData(CKesMemTable& table) override;

    // The protocol has no form for options or log entries, and nodes answer these three with a fault.
    Outcome setOptions(const CKesOptions& /*options*/) override { return call("ems_project_setoptions"); }
    Outcome getOptions(CKesOptions& /*options*/) override { return call("ems_project_getoptions"); }
    Outcome getLogDelta(CKesMemTable& /*table*/) override { return call("ems_project_log_delta"); }

private:
    template <typename... Params>
    Outcome call(const char* method, const Params&... params) const {
        return m_node.call(method, {m_remoteHandle.load(), params...});
    }

    const NodeClient m_node;
    std::atomic<int32_t> m_remoteHandle = 0;
};

}  // namespace grid

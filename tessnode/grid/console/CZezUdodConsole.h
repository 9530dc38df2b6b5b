#pragma once

#include <atomic>
#include <functional>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/core/Waiting.h"
#include "tessnode/engine/Export.h"
#include "tessnode/grid/api/CGridAPI.h"

/// The grid console: the application behind the TessNode program and the shipped ProcRelay. By its command line it
/// is a node, runs one project here or on a node, lists or stops nodes, or checks the installation (docs/grid.md).
class CZezUdodConsole final : public CKesInstance {
public:
    CZezUdodConsole();
    ~CZezUdodConsole() override;

    bool getCmdOpts(CmdLineOptions& table) override;
    /// Stops the node and cancels the projects of this process, and waits some seconds for their threads.
    int terminate(bool processEnds) override;

protected:
    int execute() override;

private:
    class LocalWork;

    int readPort();
    int shutDownNode(const KesString& server, int port);
    int listNodes(int port);
    int serve(int port);
    int runLocalProject(const KesString& file);
    int runRemoteProject(const KesString& server, int port, const KesString& file);
    void runProject(CGridAPI::Handle project, const KesString& file, const std::function<grid::Outcome()>& run);
    grid::Outcome executeHere(CGridAPI::Handle project);
    grid::Outcome executeOnNode(CGridAPI::Handle project);
    void cancelOnSignals();
    static void cancelOnSignal(int signal, void* data);

    CGridAPI m_api;
    kes::Event m_noLocalWork;                           ///< set unless execute() serves or runs a project
    std::atomic<CGridAPI::Handle> m_remoteProject = 0;  ///< while one runs on a node
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_projectSucceeded = false;
};

/// The entry by which a host makes the console; see CreateApplicationInstance.
extern "C" TESS_API CKesInstance* createApplicationInstance();

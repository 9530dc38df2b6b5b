#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/table/CKesMemTable.h"
#include "tessnode/engine/Export.h"
#include "tessnode/grid/Outcome.h"

namespace grid {
class PSession;
}

/// The programming interface of the grid: it runs projects in this process or on a node (ems_), starts and finds
/// nodes (nms_), and reads and writes the variables that the jobs of a machine share (jms_).
///
/// An object holds nothing but its last error, in which an operation that answers false leaves its reason. Projects
/// belong to the process, so each thread uses an object of its own, on any handle.
class TESS_API CGridAPI : public CKesObject {
public:
    /// Names an open project within this process. It is never 0 and never used again.
    using Handle = int32_t;

    // Projects. The usual order is new, setUp, then either bind, prepare, execute and finish, or execfull, or
    // execute_async and wait; close comes last. A step is refused while another is under way.

    /// Opens a project in this process. `options` has rows (name, value).
    bool ems_project_new(const CKesMemTable& options, Handle& project);
    /// Opens it on a node. An empty host is "localhost", and port 0 is 5142. The handle has to be closed even when
    /// this fails. Answers of the wrong XML-RPC type make this and all later operations throw.
    bool ems_project_new(const KesString& host, int port, const CKesMemTable& options, Handle& project);
    /// These throw KesException for a faulty definition of a project in this process, which then cannot run.
    bool ems_project_setUpFromFile(Handle project, const KesString& path);
    bool ems_project_setUpFromXML(Handle project, std::string_view document);
    bool ems_project_setoptions(Handle project, const CKesOptions& options);
    /// Projects do not hand out their options: always false, and without a reason for one in this process.
    bool ems_project_getoptions(Handle project, CKesOptions& options);

    bool ems_project_bind(Handle project);
    /// Does nothing for a project that is prepared already.
    bool ems_project_prepare(Handle project);
    /// Returns when every component has ended. The number has no effect.
    bool ems_project_execute(Handle project, int number);
    bool ems_project_finish(Handle project);
    /// Binds; the other steps follow in the background, and the project's state and error text tell how they went.
    bool ems_project_execute_async(Handle project);
    /// All four steps, of which execute and finish may follow in the background.
    bool ems_project_execfull(Handle project, bool inBackground);
    /// True, once, when the background run has ended. In this process a false answer sets no error.
    bool ems_project_wait(Handle project, int milliseconds);
    /// Whether a wait has a background run to wait for; false, with the reason, also for an unknown handle.
    bool hasBackgroundRun(Handle project);
    /// Has `onEnd` called from the run's thread whenever a background run of the project has ended, for as long as
    /// the answer lives; it keeps the session. Null where the session cannot tell, and for an unknown handle.
    std::shared_ptr<void> watchRunEnd(Handle project, std::function<void()> onEnd);
    bool ems_project_cancel(Handle project);

    /// The number of a QRNClasses::EProjectState.
    bool ems_project_status(Handle project, int* state);
    bool ems_project_error_text(Handle project, KesString& text);
    bool ems_project_log_delta(Handle project, CKesMemTable& table);
    bool ems_project_perfdata(Handle project, CKesMemTable& table);

    /// Cancels a step that is under way and waits for its threads. The handle is gone whatever the answer.
    bool ems_project_close(Handle project);

    /// For a process that is about to end; both leave the projects on other nodes alone.
    static void cancelLocalProjects();
    static void closeLocalProjects();

    /// Appends a row (type, flavour) for each kind of component that a project may use.
    static bool ems_project_get_components(CKesMemTable& table);

    // Nodes

    /// Makes this process a node. On the calling thread it returns when the node stops, with a grid::ListenerResult.
    /// Otherwise it answers 1 once the node listens, or 0. While a node runs here already it answers 0 either way.
    int nms_start_xmlrpc_server(bool onCallingThread, int port, bool unused, int verbosity);
    /// Asks a node to stop; a node that is not there is no failure.
    static void nms_kill_xmlrpc_server(const KesString& host, int port);
    /// Stops the node of this process. If that has a thread of its own, it waits for the request being served.
    static void nms_kill_inprocess_server();

    static bool nms_ping() { return true; }
    static bool nms_ping(const KesString& host, int port);
    /// The port of this machine's node, at first 5124.
    static bool nms_set_default_port(int port);
    static int nms_get_default_port();

    /// The nodes that this machine's node knows; docs/grid-protocol.md has the columns. When none answers, this
    /// process starts to look for nodes itself. The numbers have no effect.
    bool nms_nodes_get(CKesMemTable& table, uint32_t mask);
    bool nms_engine_getlist(CKesMemTable& table, int number);
    /// The same nodes with their states, which are asked for afresh.
    bool nms_engine_info_get(CKesMemTable& table, int number);
    /// One row about this machine.
    static bool nms_engine_detail_get(CKesMemTable& table);

    // Job variables. This machine's node keeps them, or this process when there is none. Names ignore case, and a
    // text is a table of one cell.

    bool jms_var_set(const KesString& name, const KesString& value);
    bool jms_var_set(const KesString& name, const CKesMemTable& table);
    /// A variable that was never set is an empty text, and no failure.
    bool jms_var_get(const KesString& name, KesString& value);
    bool jms_var_get(const KesString& name, CKesMemTable& table);
    /// Sets "Cancel" to "1".
    bool jms_cancel_jobs();
    /// The variables "JobState" and "State".
    bool jms_list_jobs(CKesMemTable& table);
    bool jms_status_get(KesString& text);

private:
    using SessionStep = std::function<grid::Outcome(grid::PSession&)>;

    std::shared_ptr<grid::PSession> getSession(const char* operation, Handle project);
    bool perform(const char* operation, Handle project, const SessionStep& step);
    bool conclude(const grid::Outcome& outcome);
    bool concludeAndLog(const grid::Outcome& outcome);
};

/// A new CGridAPI, which the caller owns; null when memory has run out.
extern "C" TESS_API CGridAPI* CreateZorazAPIInstance();

// The event log of jobs: sessions that describe a job, and one table of all the events that they write.
#include <chrono>

#include "Corecmd.h"
#include "Sessions.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/foundation/util/CKesTime.h"
#include "kesbase/table/CKesMemTable.h"
#include "platform/System.h"

namespace corecmd::events {
namespace {

/// The options of a session that "Event Log New" sets from its parameters, in their order.
constexpr const char* kHeaderOptions[] = {"starttime", "build",    "jobinst",  "jobid",    "jobname",
                                          "projinst",  "projid",   "projname", "compinst", "compid",
                                          "compname",  "comptype", "compclass"};
constexpr unsigned kHeaderCount = std::size(kHeaderOptions);
// The thirteen header values come first and the handle goes out in parameter 14, so one more
// header option also moves the handle by one place.
constexpr unsigned kNewParameters = kHeaderCount + 1;
constexpr unsigned kWriteParameters = 11;
constexpr const char* kLastTick = "lasttickcount";
constexpr const char* kSystemName = "VKT";
constexpr const char* kIntervalEvent = "0";
// In the DateTime text, characters 0 to 9 are taken as the date and 11 to 18 as the time;
// character 10 between them is skipped.
constexpr size_t kDateLength = 10;
constexpr size_t kTimeStart = 11;
constexpr size_t kTimeLength = 8;

/// The parameters of "Event Log Write" after the handle.
enum WriteParameter : unsigned {
    // Numbering starts at 2 because parameter 1 is the handle, and it runs up to Message as 11,
    // which has to agree with kWriteParameters.
    Phase = 2,
    Subphase,
    State,
    Event,
    BlockIn,
    BlockOut,
    RecordsIn,
    RecordsOut,
    Step,
    Message
};

// Built on first use and kept until the process ends, so that a handle from newSession finds its
// session again in later calls of write and close.
SessionTable<CKesOptions>& sessions() {
    static SessionTable<CKesOptions> table;
    return table;
}

// The rows do not depend on the sessions: closing a session leaves what it wrote here.
CKesMemTable& eventTable() {
    static CKesMemTable table;
    return table;
}

// Milliseconds of a steady clock, which a change of the system time does not move. Cut to 32 bits
// they wrap after about 49.7 days, so a tick has meaning only as the difference from another one.
uint32_t tickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

KesString option(const CKesOptions& session, const char* name) {
    KesString value;
    session.getValue(name, value, "");
    return value;
}

}  // namespace

void newSession(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(kNewParameters);
    auto session = std::make_unique<CKesOptions>();
    // Parameters count from 1 and the array from 0: parameter 1 becomes starttime and parameter 13
    // compclass.
    for (unsigned k = 1; k <= kHeaderCount; ++k)
        session->setValue(kHeaderOptions[k - 1], parameters.text(k).getValue());
    // The first interval event measures from this tick, that is, from the creation of the session.
    session->setValue(kLastTick, KesString(std::to_string(tickCount()).c_str()));
    const std::string user = platform::userName();
    if (user.empty()) kes::ext::fail(kNameCode, "Cannot get user name.");
    session->setValue("user", KesString::fromUtf8(user));
    const std::string host = platform::hostName();
    if (host.empty()) kes::ext::fail(kNameCode, "Cannot get computer name.");
    session->setValue("host", KesString::fromUtf8(host));
    session->setValue("ip", "");
    // The table takes ownership of the session here, after all its options are set, and the handle
    // is what later calls pass to reach it.
    const uint32_t handle = sessions().open(std::move(session));
    parameters.longNumber(kNewParameters).setValue(static_cast<int32_t>(handle));
}

void write(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(kWriteParameters);
    CKesOptions& session = sessions().find(parameters.longNumber(1).getValue());
    const auto text = [&](unsigned k) { return parameters.text(k).getValue(); };
    const uint32_t now = tickCount();
    uint32_t elapsed = 0;
    // Event "0" measures the time and moves the last tick; other events report 0 and leave the
    // tick alone. With "0" at 1000, another event at 1400 and "0" at 1900, the last one reports
    // 900.
    if (text(Event) == kIntervalEvent) {
        // Unsigned subtraction stays right across one wrap: a last tick of 4294967000 and a
        // present one of 704 give 296 + 704 = 1000 milliseconds.
        elapsed = now - static_cast<uint32_t>(std::strtoul(option(session, kLastTick).c_str(), nullptr, 10));
        session.setValue(kLastTick, KesString(std::to_string(now).c_str()));
    }
    const KesString time = CKesTime().getString(ETimeFormat::DateTime);
    // The position in this array is the column in the event table, so inserting a cell shifts the
    // columns after it. Event comes before State here, the reverse of their order as parameters.
    const KesString cells[] = {option(session, "starttime"),
                               time,
                               time.mid(0, kDateLength),
                               time.mid(kTimeStart, kTimeLength),
                               option(session, "user"),
                               kSystemName,
                               option(session, "host"),
                               option(session, "ip"),
                               option(session, "build"),
                               option(session, "jobinst"),
                               option(session, "jobid"),
                               option(session, "jobname"),
                               option(session, "projinst"),
                               option(session, "projid"),
                               option(session, "projname"),
                               option(session, "compinst"),
                               option(session, "compid"),
                               option(session, "compname"),
                               option(session, "comptype"),
                               option(session, "compclass"),
                               text(Phase),
                               text(Subphase),
                               text(Event),
                               text(State),
                               KesString(std::to_string(elapsed).c_str()),
                               text(BlockIn),
                               text(BlockOut),
                               text(RecordsIn),
                               text(RecordsOut),
                               text(Step),
                               text(Message)};
    CKesMemTable& table = eventTable();
    // Read once before the loop: the row count is the index of the new row, and all cells must go
    // to that same row although the table grows with the first of them.
    const size_t row = table.getRowCount();
    for (size_t column = 0; column < std::size(cells); ++column) table.setValue(column, row, cells[column]);
}

void close(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    sessions().close(parameters.longNumber(1).getValue());
}

void list(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    // The table goes out whole, with the rows of all sessions, open or closed.
    parameters.list(1).setTable(&eventTable());
}

void clear(RuntimeCallback /*cb*/) {
    // Columns go as well as rows, and the next write starts again at row 0. Open sessions keep
    // their options and their last tick.
    eventTable().resizeTable(0, 0);
}

}  // namespace corecmd::events

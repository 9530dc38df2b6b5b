// The URL transfer commands: HTTP and FTP transfers kept open as numbered sessions, and host names to addresses.
#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/srcpool/ModuleInfo.h"
#include "externals/framework/Parameters.h"
#include "externals/network/CommandRunner.h"
#include "externals/network/Deadline.h"
#include "externals/network/NameLookup.h"
#include "kesbase/table/CKesMemTable.h"
#include "kesbase/transport/network/CKesFTP.h"
#include "kesbase/transport/network/CKesHTTP.h"

KES_MODULE_INFO(.description = "URL transfers", .fileName = "netplus.so", .group = kes::kGroupExternal);

namespace netplus {
namespace {

using kes::ext::CommandParameters;
using kes::ext::fail;

constexpr int32_t kFailureCode = 999;
constexpr int32_t kCountCode = 1011;
constexpr const char* kCountText = "Wrong parameter count. Got %d parameters but expected %d.";
constexpr const char* kSessionText = "Invalid Session ID: %d";
constexpr const char* kCreateText = "Could not create session %s";
constexpr const char* kConnectText = "Could not connect: %s";
constexpr const char* kUrlText = "Could not set URL: %s";
constexpr const char* kSetupText = "Could not set up CURL: %s";
constexpr const char* kEmptyDataText = "You have to specify non-empty post data";
constexpr const char* kNoRowsText = "Post Data list must have rows";
constexpr const char* kReadText = "Read operation failed. %s";
constexpr const char* kWriteText = "Write operation failed. %s";
constexpr const char* kHeaderListText = "Header list must have 1 column";
constexpr const char* kNoHostText = "You have to specify a host name";
constexpr const char* kUnknownHostText = "Failed to resolve host name: Name does not exist";
constexpr const char* kResolverText = "Failed to resolve host name: Winsock error %d";
constexpr const char* kAddressText = "Failed to resolve host name: %d";
constexpr unsigned kPostWithType = 4;
constexpr unsigned kPostWithoutType = 3;

/// The bytes that a session has received and not yet handed over.
class ReceivedBytes {
public:
    /// Takes what the transfer hands over until it ends, or its wait reached the deadline.
    void readFrom(CKesNetwork& transfer) { (void)transfer.readAll(m_bytes); }

    /// Everything up to the first zero byte; empties the object.
    std::string takeUpToZero() {
        // Cuts at the first zero byte: the six bytes "ab\0cde" give "ab", and the rest is dropped,
        // not kept for a later read.
        if (const size_t zero = m_bytes.find('\0'); zero != std::string::npos) m_bytes.resize(zero);
        return std::exchange(m_bytes, {});
    }

private:
    // A read that times out leaves readSession before takeUpToZero runs, so what it had received
    // stays here for the session's next read.
    std::string m_bytes;
};

/// One open transfer, and what a read that timed out had received of it.
struct NetSession {
    // Sole owner of the transfer. An HTTP or FTP transfer is stored and destroyed through this
    // base pointer, which relies on a virtual destructor in CKesNetwork.
    std::unique_ptr<CKesNetwork> transfer;
    ReceivedBytes received;
    // Set only for ftpPut; closeSession reads it to decide whether a failed state at the end is
    // reported as a write error.
    bool uploads = false;
};

/// Slot 0 never holds a session; a closed session's slot is given out again.
std::vector<std::unique_ptr<NetSession>>& netSessions() {
    // Starts with one null slot, so the ids begin at 1. The slots hold pointers, so a NetSession
    // stays where it is when the vector grows.
    static std::vector<std::unique_ptr<NetSession>> slots(1);
    return slots;
}

// Gives the lowest free id: with 1 and 3 open and 2 closed it returns 2, and only without a gap
// does it append a slot. The slot stays null until keepSession fills it, so a second call before
// that would return the same id.
int32_t allocNetSession() {
    auto& slots = netSessions();
    for (size_t id = 1; id < slots.size(); ++id) {
        if (!slots[id]) return static_cast<int32_t>(id);
    }
    slots.emplace_back();
    return static_cast<int32_t>(slots.size() - 1);
}

// Turns an id from the caller into its session. With three slots, -1 and 3 fail the range test and
// 0 fails because its slot is null, as does the id of a closed session. The callers rely on fail()
// throwing, as nothing after it would stop the access.
NetSession& checkNetSession(int32_t id) {
    auto& slots = netSessions();
    if (id < 0 || static_cast<size_t>(id) >= slots.size() || !slots[static_cast<size_t>(id)])
        fail(kFailureCode, kSessionText, id);
    return *slots[static_cast<size_t>(id)];
}

// Takes the number to report apart from the number to test, because httpPost accepts two counts:
// with 2 parameters it tests against 3 but reports "Got 2 parameters but expected 4."
void requireExactly(const CommandParameters& parameters, unsigned count, unsigned reported) {
    if (parameters.count() != count) fail(kCountCode, kCountText, parameters.count(), reported);
}
void requireExactly(const CommandParameters& parameters, unsigned count) {
    requireExactly(parameters, count, count);
}

/// Runs a step of the transfer under the command's deadline; a step that reached it ends the command.
template <class Step>
auto withinDeadline(CKesNetwork& transfer, Step step) {
    // Set anew for each step, because a session outlives the command that opened it and would
    // otherwise still carry that command's deadline.
    transfer.setDeadline(kes::net::commandDeadline().point());
    auto result = step();
    // Tested before the result is returned, so a step that gave false because time ran out ends as
    // a time-out and never reaches the caller's own failure text.
    if (transfer.timedOut()) throw kes::net::CommandTimedOut{};
    return result;
}

template <class Transfer>
std::unique_ptr<Transfer> createTransfer() {
    // The nothrow form gives null when memory runs out, which the next line turns into the
    // command's failure; an exception from the constructor itself would still pass through.
    std::unique_ptr<Transfer> transfer(new (std::nothrow) Transfer);
    if (!transfer) fail(kFailureCode, kCreateText, "");
    return transfer;
}

/// Keeps a started transfer as a new session and gives its id to the parameter.
void keepSession(std::unique_ptr<CKesNetwork> transfer, KesCBLong target, bool uploads = false) {
    // Called only once the transfer has started, so a failed start uses up no id. Should creating
    // the NetSession throw, the slot is still null and is given out again.
    const int32_t id = allocNetSession();
    netSessions()[static_cast<size_t>(id)] =
        std::make_unique<NetSession>(NetSession{.transfer = std::move(transfer), .received = {}, .uploads = uploads});
    target.setValue(id);
}

// Shared path of the commands that take a URL and return a session id. `start` makes the one call
// that differs and returns whether it succeeded. On failure or time-out the local pointer destroys
// the transfer, and parameter 2 is left unwritten.
template <class Transfer, class Start>
void startTransfer(RuntimeCallback cb, Start start, bool uploads = false) {
    const CommandParameters parameters{cb};
    requireExactly(parameters, 2);
    const KesString url = parameters.textValue(1);
    std::unique_ptr<Transfer> transfer = createTransfer<Transfer>();
    if (!withinDeadline(*transfer, [&] { return start(*transfer, url); }))
        fail(kFailureCode, kConnectText, transfer->getLastError());
    // The move converts the pointer to the base type; from here on the table owns the transfer.
    keepSession(std::move(transfer), parameters.longNumber(2), uploads);
}

}  // namespace

void httpGet(RuntimeCallback cb) {
    startTransfer<CKesHTTP>(cb, [](CKesHTTP& http, const KesString& url) { return http.GET(url); });
}

void ftpGet(RuntimeCallback cb) {
    startTransfer<CKesFTP>(cb, [](CKesFTP& ftp, const KesString& url) { return ftp.GET(url); });
}

void ftpPut(RuntimeCallback cb) {
    // The final true marks the session as an upload, so that closeSession looks for a refusal by
    // the server.
    startTransfer<CKesFTP>(
        cb, [](CKesFTP& ftp, const KesString& url) { return ftp.PUT(url); }, true);
}

void httpPost(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    // Four parameters pass at once; any other number must be exactly 3, the form without a content
    // type.
    if (parameters.count() != kPostWithType) requireExactly(parameters, kPostWithoutType, kPostWithType);
    const KesString url = parameters.textValue(1);
    const KesString contentType = parameters.count() == kPostWithType ? parameters.textValue(4) : KesString("");
    KesCBList form = parameters.list(2);
    // Parameter 2 may be a list or plain text; a list without columns is taken to mean text.
    const bool isText = form.getNoOfColumns() == 0;
    const KesString data = isText ? parameters.textValue(2) : KesString("");
    // Both checks for empty data come before the transfer is created, so such a call never reaches
    // the network.
    if (isText && data.isEmpty()) fail(kFailureCode, kEmptyDataText);
    if (!isText && form.getNoOfRows() == 0) fail(kFailureCode, kNoRowsText);

    std::unique_ptr<CKesHTTP> http = createTransfer<CKesHTTP>();
    if (!isText) {
        // Each row is one form variable: column 0 holds its name, column 1 its value.
        for (unsigned row = 0; row < form.getNoOfRows(); ++row) {
            const KesString name = form.getStringValue(row, 0);  // each read reuses the list's buffer
            http->formAddVar(name, form.getStringValue(row, 1));
        }
    }
    // Text goes out with its content type. For a list, the variables added above are the data, so
    // this call takes only the URL and parameter 4 has no effect.
    const bool started =
        withinDeadline(*http, [&] { return isText ? http->POST(url, data, contentType) : http->POST(url); });
    if (!started) fail(kFailureCode, kConnectText, http->getLastError());
    keepSession(std::move(http), parameters.longNumber(3));
}

void openUrl(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    requireExactly(parameters, 2);
    // Uses the base class directly, with no request method. Each of the three steps has its own
    // error text, and a failure in one destroys the transfer before a session exists.
    std::unique_ptr<CKesNetwork> transfer = createTransfer<CKesNetwork>();
    if (!transfer->setURL(parameters.textValue(1))) fail(kFailureCode, kUrlText, transfer->getLastError());
    if (!transfer->setup()) fail(kFailureCode, kSetupText, transfer->getLastError());
    // Only the connect waits on a peer under the command's deadline; setURL and setup run before
    // the deadline is handed to the transfer.
    if (!withinDeadline(*transfer, [&] { return transfer->connect(); }))
        fail(kFailureCode, kConnectText, transfer->getLastError());
    keepSession(std::move(transfer), parameters.longNumber(2));
}

void readSession(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    requireExactly(parameters, 2);
    NetSession& session = checkNetSession(parameters.longNumber(1).getValue());
    // withinDeadline stores and returns the step's result, so the lambda needs a value even though
    // readFrom has none; the true is not looked at.
    withinDeadline(*session.transfer, [&] {
        session.received.readFrom(*session.transfer);
        return true;
    });
    // Runs only when the read did not time out. It empties the session's bytes before the state
    // test, so a failed read does not leave them for the next one.
    std::string received = session.received.takeUpToZero();
    // readFrom discards the result of readAll, so the transfer's state is what tells a failed read
    // from a finished one. Parameter 2 is written only on success.
    if (session.transfer->getState() == eNetState::NET_FAILED)
        fail(kFailureCode, kReadText, session.transfer->getLastError());
    parameters.text(2).setValue(KesString(std::move(received)));
}

void writeSession(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    requireExactly(parameters, 2);
    NetSession& session = checkNetSession(parameters.longNumber(1).getValue());
    const KesString text = parameters.textValue(2);
    // The result of write is dropped; the state tested next decides whether the command fails.
    withinDeadline(*session.transfer, [&] { return session.transfer->write(text); });
    if (session.transfer->getState() == eNetState::NET_FAILED)
        fail(kFailureCode, kWriteText, session.transfer->getLastError());
}

// Takes the session out of the table before ending the transfer, so its id is free whatever the
// outcome. The local pointer destroys the session on return and on a throw alike.
void closeSession(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    requireExactly(parameters, 1);
    const int32_t id = parameters.longNumber(1).getValue();
    // Must come before the move below, which indexes the table with this id unchecked.
    checkNetSession(id);
    const std::unique_ptr<NetSession> session = std::move(netSessions()[static_cast<size_t>(id)]);
    CKesNetwork& transfer = *session->transfer;
    // Set by hand instead of through withinDeadline, because the state and the error text are read
    // between the disconnect and the time-out test.
    transfer.setDeadline(kes::net::commandDeadline().point());
    transfer.disconnect();
    // An upload's refusal comes only with its end.
    const bool refused = session->uploads && transfer.getState() == eNetState::NET_FAILED;
    const KesString reason = refused ? transfer.getLastError() : KesString("");
    // A time-out goes first: an upload that both timed out and failed is reported as timed out.
    if (transfer.timedOut()) throw kes::net::CommandTimedOut{};
    if (refused) fail(kFailureCode, kWriteText, reason);
}

void getHeaders(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    requireExactly(parameters, 2);
    // Here the session id is parameter 2 and the list parameter 1, the reverse of the read and
    // write commands.
    NetSession& session = checkNetSession(parameters.longNumber(2).getValue());
    KesCBList list = parameters.list(1);
    if (list.getNoOfColumns() < 1) fail(kFailureCode, kHeaderListText);
    // The headers are gathered in a local table and handed to the list only after the step, so a
    // time-out leaves the caller's list as it was.
    CKesMemTable headers;
    withinDeadline(*session.transfer, [&] { return session.transfer->getHeaders(headers); });
    list.setTable(&headers);
}

void resolveName(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    requireExactly(parameters, 2);
    const std::string name(parameters.textValue(1).bytes());
    if (name.empty()) fail(kFailureCode, kNoHostText);
    const kes::net::HostAddress host = kes::net::resolveHostAddress(name);
    if (!host.address) {
        // Both codes mean that the name has no address. Others, such as EAI_AGAIN for a temporary
        // failure, are reported by number on the next line.
        if (host.status == EAI_NONAME || host.status == EAI_NODATA) fail(kFailureCode, kUnknownHostText);
        fail(kFailureCode, kResolverText, host.status);
    }
    // INET_ADDRSTRLEN is 16, enough for the 15 characters of the longest dotted address and the
    // closing zero.
    std::array<char, INET_ADDRSTRLEN> dotted{};
    // The address is already in network byte order, as inet_ntop expects, so nothing is swapped
    // here.
    const in_addr address{.s_addr = *host.address};
    if (!::inet_ntop(AF_INET, &address, dotted.data(), dotted.size())) fail(kFailureCode, kAddressText, errno);
    parameters.text(2).setValue(dotted.data());
}

void setTimeout(RuntimeCallback cb) {
    // Takes effect with the next command, because the running one got its deadline before this
    // handler was called. It holds for the whole module, not for one session: 5000 gives each
    // later command five seconds in total.
    kes::net::setCommandTimeout(CommandParameters{cb}.longNumber(1).getValue());
}

}  // namespace netplus

extern "C" __attribute__((visibility("default"))) int16_t extmain(int16_t message, void* /*perEntry*/,
                                                                  intptr_t /*mainWindow*/, intptr_t /*frontWindow*/,
                                                                  intptr_t /*instance*/, RuntimeCallback cb) {
    // Only the message and the callback are used. Time-outs are reported as exception 1022, and a
    // failure of unknown kind is recorded without a warning first.
    return kes::net::runEntry(message, cb, {.timeOutAsException = true, .warnsOnUnknownFailure = false});
}

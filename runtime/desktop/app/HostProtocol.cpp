#include "runtime/desktop/app/HostProtocol.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "platform/ScopeExit.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Error.h"

namespace pardo {
namespace {

/// Without the library layer nothing opens.
constexpr int32_t kNoLibraryLayer = 1202;
constexpr uint32_t kAnswerNo = 0;
constexpr uint32_t kAnswerYes = 1;
/// The host background of none.
constexpr int32_t kNoHostColour = -1;
/// A peer that stops in the middle of a frame, or reads no answer, holds the main loop no longer than this.
constexpr std::chrono::milliseconds kPeerStallLimit{1000};

std::string textOf(Bytes bytes) {
    return std::string(asText(bytes));
}

/// The text up to the first zero byte, and the one after it.
std::pair<std::string, std::string> splitTexts(Bytes bytes) {
    const std::string all = textOf(bytes);
    const size_t end = all.find('\0');
    if (end == std::string::npos) return {all, {}};
    std::string second = all.substr(end + 1);
    if (const size_t secondEnd = second.find('\0'); secondEnd != std::string::npos) second.resize(secondEnd);
    return {all.substr(0, end), second};
}

/// The requests that are answered also while work runs: they need nothing of the application but an answer, or
/// give the work up.
bool asksNothingOfTheApplication(uint32_t code) {
    switch (static_cast<HostRequest>(code)) {
        case HostRequest::OpenLibrary:
        case HostRequest::HandOverLibrary:
        case HostRequest::CloseLibrary:
        case HostRequest::SetBackground:
        case HostRequest::ExecuteCommand:
        case HostRequest::EvaluateItem: return false;
        default: return true;
    }
}

uint32_t numberOf(Bytes bytes) {
    return bytes.size() >= sizeof(uint32_t) ? loadLittle<uint32_t>(bytes, 0) : 0;
}

HostFrame answerOf(uint32_t result, std::vector<uint8_t> bytes = {}) {
    return {.code = result, .bytes = std::move(bytes)};
}

/// The answer of a request whose work was given up, as of one that failed: a command line as one that ended in an
/// error, an open with the error that stopped it, anything else as refused.
HostFrame givenUpAnswer(uint32_t request, ErrorCode error) {
    constexpr int32_t kCommandFailed = -2;
    switch (static_cast<HostRequest>(request)) {
        case HostRequest::ExecuteCommand: return answerOf(static_cast<uint32_t>(kCommandFailed));
        case HostRequest::OpenLibrary:
        case HostRequest::HandOverLibrary: return answerOf(static_cast<uint32_t>(error));
        default: return answerOf(kAnswerNo);
    }
}

std::vector<uint8_t> windowBytes(uint64_t window) {
    std::vector<uint8_t> bytes(sizeof(uint64_t));
    storeLittle<uint64_t>(bytes, 0, window);
    return bytes;
}

std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace

std::vector<uint8_t> hostTexts(std::string_view first, std::string_view second) {
    std::vector<uint8_t> bytes = bytesOf(first);
    bytes.push_back(0);
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> hostNumber(uint32_t number) {
    std::vector<uint8_t> bytes(sizeof(uint32_t));
    storeLittle<uint32_t>(bytes, 0, number);
    return bytes;
}

std::filesystem::path instanceSocketPath(pid_t process) {
    return userSocketFolder() / ("pardorun-" + std::to_string(process) + ".socket");
}

int32_t HostRequests::openLibrary(std::string_view /*path*/, bool /*runStartup*/) {
    return kNoLibraryLayer;
}

HostServer::HostServer(HostRequests& requests, std::chrono::milliseconds frameTime)
    : m_requests(requests),
      m_frameTime(frameTime),
      m_path(instanceSocketPath(::getpid())),
      m_listener(LocalSocket::listen(m_path)) {}

HostServer::~HostServer() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

std::vector<int> HostServer::descriptors() const {
    std::vector<int> all{m_listener.descriptor()};
    for (const auto& connection : m_connections) all.push_back(connection->socket.descriptor());
    return all;
}

void HostServer::serveWaiting() {
    acceptWaiting();
    // Connections taken while a request runs are served from the next call on.
    const size_t count = m_connections.size();
    for (size_t index = 0; index < count; ++index) {
        Connection& connection = *m_connections[index];
        receive(connection);
        serveArrived(connection);
    }
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_connections, [&](const auto& connection) { return hasEnded(*connection, now); });
}

void HostServer::serveDuringWork() {
    acceptWaiting();
    bool abandon = false;
    for (const auto& connection : m_connections) {
        receive(*connection);
        abandon = serveWithoutWork(*connection) || abandon;
    }
    if (abandon) m_requests.abandonWork();
}

void HostServer::acceptWaiting() {
    try {
        while (auto accepted = m_listener.tryAccept()) {
            // Only the user's own programs may drive the runtime.
            if (accepted->peerUser() != ::getuid() || m_connections.size() >= kMostConnections) continue;
            accepted->setStallLimit(kPeerStallLimit);
            m_connections.push_back(std::make_unique<Connection>(Connection{.socket = std::move(*accepted)}));
        }
    } catch (const std::system_error&) {
        // A peer that went before it was taken; the others are taken next time.
    }
}

void HostServer::receive(Connection& connection) {
    constexpr size_t kMostAtOnce = 64 * 1024;
    // While work runs, the frames of a peer that sends without reading its answers wait no further than this.
    constexpr size_t kMostWaiting = HostFrame::kMaxLength + kMostAtOnce;
    if (connection.closed || connection.broken || connection.reader.size() >= kMostWaiting) return;
    try {
        std::vector<uint8_t> arrived;
        const LocalSocket::Arrival arrival = connection.socket.receiveWaiting(arrived, kMostAtOnce);
        // A frame longer than any may be ends the connection, after the frames ahead of it.
        if (arrival == LocalSocket::Arrival::Closed || !connection.reader.add(arrived)) connection.closed = true;
    } catch (const std::system_error&) {
        connection.closed = true;
    }
    if (!connection.reader.isWithinFrame())
        connection.frameBegun.reset();
    else if (!connection.frameBegun)
        connection.frameBegun = std::chrono::steady_clock::now();
}

void HostServer::serveArrived(Connection& connection) {
    while (!connection.broken) {
        const std::optional<HostFrame> request = connection.reader.next();
        if (!request) return;
        run(connection, *request);
    }
}

bool HostServer::serveWithoutWork(Connection& connection) {
    // Behind the request that runs only an abandon is taken; its answer follows that request's.
    if (&connection == m_running) {
        if (connection.reader.nextCode() != static_cast<uint32_t>(HostRequest::AbandonWork)) return false;
        (void)connection.reader.next();
        connection.abandonOwed = true;
        return true;
    }
    bool abandon = false;
    for (auto code = connection.reader.nextCode(); code && asksNothingOfTheApplication(*code) && !connection.broken;
         code = connection.reader.nextCode()) {
        const HostFrame request = *connection.reader.next();
        reply(connection, request, answer(connection, request));
        abandon = abandon || *code == static_cast<uint32_t>(HostRequest::AbandonWork);
    }
    return abandon;
}

void HostServer::run(Connection& connection, const HostFrame& request) {
    reply(connection, request, answerOrGiveUp(connection, request));
    // An abandon taken behind the request is answered after it also where the work held the abandon back, as a
    // module does that turns every exception of its callbacks into a failure of its own.
    if (std::exchange(connection.abandonOwed, false)) send(connection, answerOf(kAnswerYes));
    if (request.code == static_cast<uint32_t>(HostRequest::AbandonWork)) m_requests.abandonWork();
}

void HostServer::reply(Connection& connection, const HostFrame& request, const HostFrame& answer) {
    send(connection, answer);
    if (connection.isHost && m_hostWindow && request.code == static_cast<uint32_t>(HostRequest::Hello))
        send(connection, {static_cast<uint32_t>(HostRequest::HostReady), windowBytes(*m_hostWindow)});
}

HostFrame HostServer::answerOrGiveUp(Connection& connection, const HostFrame& request) {
    Connection* const outer = std::exchange(m_running, &connection);
    const platform::ScopeExit restore([&] { m_running = outer; });
    const auto giveUp = [&](ErrorCode error) {
        send(connection, givenUpAnswer(request.code, error));
        if (std::exchange(connection.abandonOwed, false)) send(connection, answerOf(kAnswerYes));
    };
    try {
        return answer(connection, request);
    } catch (const FatalError& error) {
        giveUp(error.code());
        throw;
    } catch (const std::bad_alloc&) {
        giveUp(ErrorCode::OutOfMemory);
        throw;
    } catch (...) {
        giveUp(ErrorCode::UserBreak);
        throw;
    }
}

HostFrame HostServer::answer(Connection& connection, const HostFrame& request) {
    const Bytes argument = request.bytes;
    switch (static_cast<HostRequest>(request.code)) {
        case HostRequest::Hello:
            connection.isHost = numberOf(argument) == kHostHello;
            return answerOf(static_cast<uint32_t>(::getpid()), bytesOf(kHelloMark));
        case HostRequest::OpenLibrary:
            return answerOf(static_cast<uint32_t>(m_requests.openLibrary(textOf(argument), true)));
        case HostRequest::HandOverLibrary:
            m_requests.bringForward();
            // A second start without a library only brings the first one forward.
            if (argument.empty()) return answerOf(uint32_t{0});
            return answerOf(static_cast<uint32_t>(m_requests.openLibrary(textOf(argument), !m_requests.isAltDown())));
        case HostRequest::CloseLibrary:
            return answerOf(m_requests.closeLibrary(textOf(argument)) ? kAnswerYes : kAnswerNo);
        case HostRequest::SetBackground: {
            const auto colour = static_cast<int32_t>(numberOf(argument));
            m_requests.setHostBackground(colour);
            // In host mode the host's colour shows behind the runtime's windows; -1 gives the workspace back.
            if (m_hostWindow)
                windowManager().setWorkspaceColour(colour == kNoHostColour ? FrameColours::kWorkspace
                                                                           : pixelOf(colour));
            return answerOf(kAnswerYes);
        }
        case HostRequest::ExecuteCommand: {
            const auto [library, command] = splitTexts(argument);
            return answerOf(static_cast<uint32_t>(m_requests.executeCommand(library, command)));
        }
        // Texts travel by value, so the runtime lends the host no memory.
        case HostRequest::AllocateBlock: return answerOf(kAnswerNo);
        case HostRequest::FreeBlock: return answerOf(kAnswerYes);
        case HostRequest::ProcessId: return answerOf(static_cast<uint32_t>(::getpid()));
        case HostRequest::EvaluateItem: {
            const auto [item, library] = splitTexts(argument);
            const auto value = item.empty() ? std::nullopt : m_requests.evaluateItem(item, library);
            return value ? answerOf(kAnswerYes, bytesOf(*value)) : answerOf(kAnswerNo);
        }
        case HostRequest::AbandonWork: return answerOf(kAnswerYes);
        default: return answerOf(kAnswerNo);
    }
}

void HostServer::send(Connection& connection, const HostFrame& frame) {
    if (connection.broken) return;
    try {
        sendFrame(connection.socket, frame);
    } catch (const std::system_error&) {
        connection.broken = true;
    }
}

bool HostServer::hasEnded(const Connection& connection, std::chrono::steady_clock::time_point now) const {
    if (connection.broken) return true;
    if (connection.closed) return !connection.reader.nextCode();
    return connection.frameBegun && now - *connection.frameBegun > m_frameTime;
}

void HostServer::noticeMainWindowGone() {
    // A host that has gone needs no notice.
    for (const auto& connection : m_connections)
        if (connection->isHost) send(*connection, {static_cast<uint32_t>(HostRequest::MainWindowGone), {}});
}

std::optional<HostClient> HostClient::connect(pid_t process, bool asHost) {
    auto socket = LocalSocket::connect(instanceSocketPath(process));
    if (!socket) return std::nullopt;
    HostClient client(std::move(*socket));
    const auto hello = client.request(HostRequest::Hello, hostNumber(asHost ? kHostHello : 0));
    if (!hello || hello->code != static_cast<uint32_t>(process) || textOf(hello->bytes) != kHelloMark)
        return std::nullopt;
    return client;
}

std::optional<HostFrame> HostClient::request(HostRequest code, std::vector<uint8_t> bytes) const {
    try {
        sendFrame(m_socket, {static_cast<uint32_t>(code), std::move(bytes)});
        return receiveFrame(m_socket);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

}  // namespace pardo

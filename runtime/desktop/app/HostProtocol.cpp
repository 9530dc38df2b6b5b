#include "runtime/desktop/app/HostProtocol.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Bytes.h"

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

uint32_t numberOf(Bytes bytes) {
    return bytes.size() >= sizeof(uint32_t) ? loadLittle<uint32_t>(bytes, 0) : 0;
}

HostFrame answerOf(uint32_t result, std::vector<uint8_t> bytes = {}) {
    return {.code = result, .bytes = std::move(bytes)};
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
    for (const Connection& connection : m_connections) all.push_back(connection.socket.descriptor());
    return all;
}

void HostServer::serveWaiting() {
    acceptWaiting();
    std::vector<pollfd> watched;
    for (const Connection& connection : m_connections) watched.push_back({connection.socket.descriptor(), POLLIN, 0});
    if (watched.empty()) return;
    if (::poll(watched.data(), watched.size(), 0) < 0) return;
    const auto now = std::chrono::steady_clock::now();
    std::vector<int> ended;
    for (size_t index = 0; index < watched.size(); ++index) {
        Connection& connection = m_connections[index];
        const bool served = watched[index].revents == 0 || serve(connection);
        const bool stalled = connection.reader.isWithinFrame() && now - connection.frameBegun > m_frameTime;
        if (!served || stalled) ended.push_back(watched[index].fd);
    }
    std::erase_if(m_connections, [&](const Connection& connection) {
        return std::ranges::find(ended, connection.socket.descriptor()) != ended.end();
    });
}

void HostServer::acceptWaiting() {
    while (auto accepted = m_listener.tryAccept()) {
        // Only the user's own programs may drive the runtime.
        if (accepted->peerUser() != ::getuid() || m_connections.size() >= kMostConnections) continue;
        accepted->setStallLimit(kPeerStallLimit);
        m_connections.push_back({std::move(*accepted)});
    }
}

bool HostServer::serve(Connection& connection) {
    constexpr size_t kMostAtOnce = 64 * 1024;
    try {
        std::vector<uint8_t> arrived;
        const LocalSocket::Arrival arrival = connection.socket.receiveWaiting(arrived, kMostAtOnce);
        if (arrival == LocalSocket::Arrival::None) return true;
        const bool wasWithinFrame = connection.reader.isWithinFrame();
        if (!connection.reader.add(arrived)) return false;
        while (const std::optional<HostFrame> request = connection.reader.next())
            if (!run(connection, *request)) return false;
        if (!wasWithinFrame || !connection.reader.isWithinFrame())
            connection.frameBegun = std::chrono::steady_clock::now();
        return arrival != LocalSocket::Arrival::Closed;
    } catch (const std::system_error&) {
        return false;
    }
}

bool HostServer::run(Connection& connection, const HostFrame& request) {
    try {
        const bool abandon = request.code == static_cast<uint32_t>(HostRequest::AbandonWork);
        sendFrame(connection.socket, answer(connection, request));
        if (connection.isHost && m_hostWindow && request.code == static_cast<uint32_t>(HostRequest::Hello))
            sendFrame(connection.socket, {static_cast<uint32_t>(HostRequest::HostReady), windowBytes(*m_hostWindow)});
        if (abandon) m_requests.abandonWork();
        return true;
    } catch (const std::system_error&) {
        return false;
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

void HostServer::noticeMainWindowGone() {
    for (const Connection& connection : m_connections) {
        if (!connection.isHost) continue;
        try {
            sendFrame(connection.socket, {static_cast<uint32_t>(HostRequest::MainWindowGone), {}});
        } catch (const std::system_error&) {
            // A host that has gone needs no notice.
        }
    }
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

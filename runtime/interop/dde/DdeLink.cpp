#include "runtime/interop/dde/DdeLink.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <set>
#include <system_error>

#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/dde/DdeData.h"
#include "runtime/interop/dde/DdeHost.h"

namespace pardo::interop::dde {

std::optional<ItemRef> DdeHost::resolveItem(Library* library, std::string_view name) {
    const ItemScope scope{.library = library};
    if (std::optional<ItemRef> item = itemNames().findItemByName(scope, name, {})) return item;
    return itemNames().resolveItemName(scope, name);
}

namespace {

constexpr TextId kServiceName{849};
constexpr TextId kFirstStatusText{853};
constexpr TextId kFirstFormatName{870};
constexpr int kFormatNameCount = 5;
constexpr int kLastStatusState = 3;
constexpr std::string_view kSystemTopic = "System";
constexpr std::array<std::string_view, 4> kSystemItems = {"SysItems", "Topics", "Formats", "Status"};

/// A peer that stops reading or writing in the middle of a frame for this long is given up.
constexpr std::chrono::milliseconds kStallLimit{10000};
/// Conversations that one link serves at a time: more are refused.
constexpr size_t kMostConversations = 64;
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kMostReadAtOnce = HostFrame::kMaxLength + kReadChunk;

std::vector<DdeLink*>& allLinks() {
    static std::vector<DdeLink*> links;
    return links;
}

/// The ids of received data not yet stored.
std::set<uint32_t>& waitingIds() {
    static std::set<uint32_t> ids;
    return ids;
}

uint32_t nextReceivedId() {
    static uint32_t counter = 0;
    return ++counter;
}

uint32_t nextSerial() {
    static uint32_t counter = 0;
    return ++counter;
}

std::string serviceName() {
    return std::string(resourceText(kServiceName));
}

Message answerOf(uint16_t status, std::string data = {}) {
    return {.transaction = Transaction::Answer, .format = status, .data = std::move(data)};
}

const Message kFailure = answerOf(status::kFailed);

bool isOurUser(const LocalSocket& socket) {
    try {
        return socket.peerUser() == ::getuid();
    } catch (const std::system_error&) {
        return false;
    }
}

Value currentValue(const ItemRef& item) {
    Value value;
    currentItems().getItemValue(item, DataType::AsStored, 0, value);
    value.makeOwned();
    return value;
}

bool offersFormat(const ItemRef& item, uint16_t format) {
    const std::vector<uint16_t> formats = formatsOfType(currentItems().getItemType(item).type);
    return std::ranges::find(formats, format) != formats.end();
}

}  // namespace

struct DdeLink::Conversation {
    uint32_t id = 0;
    LocalSocket socket;
    FrameReader reader;
    int16_t channel = 0;  ///< 0 on the server's side
    bool connected = false;
    bool systemTopic = false;
    /// A client waits for an answer on it; nobody else reads it meanwhile.
    bool busy = false;
    bool closed = false;
    std::optional<Message> answer;
};

struct DdeLink::Advise {
    ItemRef item;
    std::string name;
    uint32_t conversation = 0;
    uint16_t format = 0;
};

std::string topicOfFile(std::string_view fileName) {
    std::string_view name = fileName.substr(fileName.find_last_of('/') + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    std::string topic(name);
    for (char& c : topic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return topic;
}

DdeLink::DdeLink(Library* owner, std::string_view fileName)
    : m_owner(owner), m_serial(nextSerial()), m_topic(topicOfFile(fileName)) {
    allLinks().push_back(this);
    updateServer();
}

DdeLink::~DdeLink() {
    std::erase(allLinks(), this);
    stopServing();
    for (const ReceivedData& data : m_received) waitingIds().erase(data.id);
}

const std::vector<DdeLink*>& DdeLink::links() {
    return allLinks();
}

void DdeLink::setOptions(const LinkOptions& options) {
    m_options = options;
    updateServer();
}

bool DdeLink::setChannel(int16_t channel) {
    if (channel < kFirstChannel || channel > kLastChannel) return false;
    m_channel = channel;
    return true;
}

void DdeLink::updateServer() {
    if (m_options.acceptsAny())
        startServing();
    else
        stopServing();
}

void DdeLink::startServing() {
    if (isServing()) return;
    try {
        m_socketPath = serviceSocketPath(serviceName(), m_serial);
        m_listener = LocalSocket::listen(m_socketPath);
    } catch (const std::system_error&) {
        m_listener = {};
    }
}

void DdeLink::stopServing() {
    if (!isServing()) return;
    m_listener = {};
    std::error_code ignored;
    std::filesystem::remove(m_socketPath, ignored);
    while (!m_serverConversations.empty()) dropConversation(m_serverConversations.front()->id);
}

std::vector<int> DdeLink::descriptors() const {
    std::vector<int> result;
    if (isServing()) result.push_back(m_listener.descriptor());
    for (const auto& conversation : m_serverConversations) result.push_back(conversation->socket.descriptor());
    for (const auto& conversation : m_clientConversations) result.push_back(conversation->socket.descriptor());
    return result;
}

void DdeLink::serveWaiting() {
    acceptWaiting();
    std::vector<uint32_t> ended;
    // Serving a message may end other conversations, so each is looked for again by its id.
    const auto readAll = [&](const std::vector<std::unique_ptr<Conversation>>& conversations) {
        std::vector<uint32_t> ids;
        for (const auto& conversation : conversations) ids.push_back(conversation->id);
        for (const uint32_t id : ids) {
            const auto found = std::ranges::find(conversations, id, [](const auto& c) { return c->id; });
            if (found == conversations.end() || (*found)->busy) continue;
            if (!readConversation(**found)) ended.push_back(id);
        }
    };
    readAll(m_serverConversations);
    readAll(m_clientConversations);
    for (const uint32_t id : ended) dropConversation(id);
}

void DdeLink::acceptWaiting() {
    if (!isServing()) return;
    while (std::optional<LocalSocket> socket = m_listener.tryAccept()) {
        if (!isOurUser(*socket) || m_serverConversations.size() >= kMostConversations) continue;
        socket->setStallLimit(kStallLimit);
        auto conversation = std::make_unique<Conversation>();
        conversation->id = nextSerial();
        conversation->socket = std::move(*socket);
        m_serverConversations.insert(m_serverConversations.begin(), std::move(conversation));
    }
}

bool DdeLink::readConversation(Conversation& conversation) {
    // A peer that sends faster than it is read is read on at the next turn: each turn serves what it read.
    while (conversation.reader.size() < kMostReadAtOnce) {
        std::vector<uint8_t> bytes;
        const LocalSocket::Arrival arrival = conversation.socket.receiveWaiting(bytes, kReadChunk);
        if (arrival == LocalSocket::Arrival::Closed) conversation.closed = true;
        if (arrival != LocalSocket::Arrival::Some) break;
        if (!conversation.reader.add(bytes)) return false;
    }
    while (std::optional<HostFrame> frame = conversation.reader.next()) {
        const std::optional<Message> message = messageOfFrame(*frame);
        if (!message) return false;
        serveMessage(conversation, *message);
        if (conversation.closed) return false;
    }
    return !conversation.closed;
}

void DdeLink::serveMessage(Conversation& conversation, const Message& message) {
    if (conversation.channel != 0) {
        if (message.transaction == Transaction::Answer)
            conversation.answer = message;
        else if (message.transaction == Transaction::AdviseData)
            receiveAdviseData(conversation, message);
        return;
    }
    const Message reply = handleTransaction(conversation, message);
    try {
        sendMessage(conversation.socket, reply);
    } catch (const std::system_error&) {
        conversation.closed = true;
    }
    if (!conversation.connected) conversation.closed = true;
}

Message DdeLink::handleTransaction(Conversation& conversation, const Message& message) {
    if (message.transaction == Transaction::Connect) {
        if (conversation.connected || !m_options.acceptsAny()) return kFailure;
        conversation.systemTopic = sameName(message.item, kSystemTopic);
        conversation.connected = message.item.empty() || sameName(message.item, m_topic) || conversation.systemTopic;
        return answerOf(conversation.connected ? status::kTrue : status::kFailed);
    }
    if (!conversation.connected || message.item.size() > kLongestItemName) return kFailure;
    switch (message.transaction) {
        case Transaction::Request: return conversation.systemTopic ? answerSystem(message) : answerRequest(message);
        case Transaction::AdviseStart: return answerAdviseStart(conversation, message);
        case Transaction::AdviseStop: return answerAdviseStop(conversation, message);
        case Transaction::Poke: return answerPoke(message);
        case Transaction::Execute: return runExecute(message);
        default: return kFailure;
    }
}

Message DdeLink::answerSystem(const Message& message) const {
    if (message.format != format::kText) return kFailure;
    if (sameName(message.item, kSystemItems[0]))
        return answerOf(status::kTrue, tabbedNames({kSystemItems.begin(), kSystemItems.end()}));
    if (sameName(message.item, kSystemItems[1])) return answerOf(status::kTrue, tabbedNames({m_topic}));
    if (sameName(message.item, kSystemItems[2])) {
        std::vector<std::string> names;
        for (int offset = 0; offset < kFormatNameCount; ++offset)
            names.emplace_back(resourceText(kFirstFormatName + offset));
        return answerOf(status::kTrue, tabbedNames(names));
    }
    if (sameName(message.item, kSystemItems[3])) {
        const int state = ddeHost().applicationState();
        if (state < 1 || state > kLastStatusState) return kFailure;
        return answerOf(status::kTrue, tabbedNames({std::string(resourceText(kFirstStatusText + (state - 1)))}));
    }
    return kFailure;
}

Message DdeLink::answerRequest(const Message& message) {
    if (!m_options.acceptRequests) return kFailure;
    const std::optional<ItemRef> item = resolve(message.item);
    if (!item || !offersFormat(*item, message.format)) return kFailure;
    std::string data = valueToDdeData(currentValue(*item), message.format);
    if (data.empty()) return kFailure;
    return answerOf(status::kTrue, std::move(data));
}

Message DdeLink::answerAdviseStart(Conversation& conversation, const Message& message) {
    if (!m_options.acceptAdvises) return kFailure;
    const std::optional<ItemRef> item = resolve(message.item);
    if (!item || !offersFormat(*item, message.format)) return kFailure;
    addAdvise(m_serverAdvises,
              {.item = *item, .name = message.item, .conversation = conversation.id, .format = message.format});
    return answerOf(status::kTrue);
}

Message DdeLink::answerAdviseStop(const Conversation& conversation, const Message& message) {
    removeAdvises(m_serverAdvises, [&](const Advise& advise) {
        return advise.conversation == conversation.id && sameName(advise.name, message.item) &&
               (message.format == 0 || advise.format == message.format);
    });
    return kFailure;
}

Message DdeLink::answerPoke(const Message& message) {
    if (!m_options.acceptPokes) return kFailure;
    const std::optional<ItemRef> item = resolve(message.item);
    if (!item || !offersFormat(*item, message.format)) return kFailure;
    Value value = currentValue(*item);
    if (!ddeDataToValue(message.data, message.format, currentItems().getItemType(*item), value)) return kFailure;
    queueDdeEvent(*item, ReceivedData::Kind::Poke, std::move(value), message.item);
    return answerOf(status::kAcknowledged);
}

Message DdeLink::runExecute(const Message& message) {
    if (!m_options.acceptExecutes) return kFailure;
    const std::string_view text = std::string_view(message.data).substr(0, message.data.find('\0'));
    return ddeHost().queueMethodText(m_owner, text) ? answerOf(status::kAcknowledged) : kFailure;
}

void DdeLink::receiveAdviseData(const Conversation& conversation, const Message& message) {
    for (const Advise& advise : m_clientAdvises) {
        if (advise.conversation != conversation.id || !sameName(advise.name, message.item)) continue;
        Value value = currentValue(advise.item);
        if (ddeDataToValue(message.data, message.format, currentItems().getItemType(advise.item), value))
            queueDdeEvent(advise.item, ReceivedData::Kind::AdviseData, std::move(value), message.item);
    }
}

void DdeLink::queueDdeEvent(const ItemRef& item, ReceivedData::Kind kind, Value value, std::string_view ddeItem) {
    const uint32_t id = nextReceivedId();
    waitingIds().insert(id);
    m_received.push_back({.item = item,
                          .kind = kind,
                          .value = std::move(value),
                          .id = id,
                          .ddeItem = std::string(ddeItem.substr(0, kLongestItemName)),
                          .channel = m_channel});
    ddeHost().ddeEventsWaiting();
}

std::optional<int> DdeLink::linkedItemList(const ItemRef& item) const {
    constexpr int kClientList = 1;
    constexpr int kServerList = 0;
    const auto holds = [&](const std::vector<Advise>& list) {
        return std::ranges::any_of(list, [&](const Advise& advise) { return advise.item.sameItem(item); });
    };
    if (holds(m_clientAdvises)) return kClientList;
    if (holds(m_serverAdvises)) return kServerList;
    return std::nullopt;
}

std::optional<ReceivedData> DdeLink::takeReceived() {
    if (m_received.empty()) return std::nullopt;
    ReceivedData first = std::move(m_received.front());
    m_received.pop_front();
    return first;
}

bool DdeLink::claimReceivedId(uint32_t id) {
    return waitingIds().erase(id) != 0;
}

std::optional<ItemRef> DdeLink::resolve(std::string_view name) const {
    if (name.empty() || name.size() > kLongestItemName) return std::nullopt;
    return ddeHost().resolveItem(m_owner, name);
}

void DdeLink::addAdvise(std::vector<Advise>& list, Advise advise) {
    list.push_back(std::move(advise));
    ddeHost().linkedItemsChanged(m_owner, list.back().item);
}

std::vector<DdeLink::Advise> DdeLink::removeAdvises(std::vector<Advise>& list,
                                                    const std::function<bool(const Advise&)>& matches) {
    std::vector<Advise> removed;
    std::erase_if(list, [&](const Advise& advise) {
        if (!matches(advise)) return false;
        removed.push_back(advise);
        return true;
    });
    for (const Advise& advise : removed) ddeHost().linkedItemsChanged(m_owner, advise.item);
    return removed;
}

void DdeLink::dropConversation(uint32_t id) {
    const auto ofConversation = [id](const Advise& advise) { return advise.conversation == id; };
    removeAdvises(m_clientAdvises, ofConversation);
    removeAdvises(m_serverAdvises, ofConversation);
    const auto isIt = [id](const auto& conversation) { return conversation->id == id; };
    std::erase_if(m_clientConversations, isIt);
    std::erase_if(m_serverConversations, isIt);
}

void DdeLink::adviseAllItems() {
    // A client's answer may end conversations, so the entries are copied first.
    const std::vector<Advise> advises = m_serverAdvises;
    for (const Advise& advise : advises) sendAdvice(advise);
}

void DdeLink::sendAdvice(const Advise& advise) {
    const auto found =
        std::ranges::find(m_serverConversations, advise.conversation, [](const auto& c) { return c->id; });
    if (found == m_serverConversations.end()) return;
    const Message message{.transaction = Transaction::AdviseData,
                          .format = advise.format,
                          .item = advise.name,
                          .data = valueToDdeData(currentValue(advise.item), advise.format)};
    try {
        sendMessage((*found)->socket, message);
    } catch (const std::system_error&) {
        dropConversation(advise.conversation);
    }
}

// The client's side.

DdeLink::Conversation* DdeLink::currentConversation() const {
    const auto found = std::ranges::find(m_clientConversations, m_channel, [](const auto& c) { return c->channel; });
    return found == m_clientConversations.end() ? nullptr : found->get();
}

bool DdeLink::connect(std::string_view service, std::string_view topic) {
    std::vector<std::filesystem::path> sockets;
    try {
        sockets = serviceSockets(service);
    } catch (const std::system_error&) {
        return false;
    }
    for (const std::filesystem::path& path : sockets) {
        std::optional<LocalSocket> socket;
        try {
            socket = LocalSocket::connect(path);
        } catch (const std::system_error&) {
            continue;
        }
        if (!socket || !isOurUser(*socket)) continue;
        socket->setStallLimit(kStallLimit);
        auto conversation = std::make_unique<Conversation>();
        conversation->id = nextSerial();
        conversation->socket = std::move(*socket);
        conversation->channel = m_channel;
        const std::optional<Message> reply =
            transactOn(*conversation, {.transaction = Transaction::Connect, .item = std::string(topic)});
        if (!reply || reply->format != status::kTrue) continue;
        conversation->connected = true;
        m_clientConversations.insert(m_clientConversations.begin(), std::move(conversation));
        return true;
    }
    return false;
}

void DdeLink::disconnect(bool all) {
    std::vector<uint32_t> ids;
    if (all) {
        for (const auto& conversation : m_clientConversations) ids.push_back(conversation->id);
    } else if (const Conversation* conversation = currentConversation()) {
        ids.push_back(conversation->id);
    }
    for (const uint32_t id : ids) dropConversation(id);
}

std::optional<Message> DdeLink::transact(Message request) {
    Conversation* conversation = currentConversation();
    if (!conversation) return std::nullopt;
    std::optional<Message> reply = transactOn(*conversation, request);
    if (conversation->closed) dropConversation(conversation->id);
    return reply;
}

std::optional<Message> DdeLink::transactOn(Conversation& conversation, const Message& request) {
    conversation.answer.reset();
    try {
        sendMessage(conversation.socket, request);
    } catch (const std::system_error&) {
        conversation.closed = true;
        return std::nullopt;
    }
    conversation.busy = true;
    const auto deadline = std::chrono::steady_clock::now() + m_timeout;
    for (;;) {
        if (!readConversation(conversation) || conversation.answer) break;
        // Meanwhile every link answers its own clients, this one's server included.
        std::vector<pollfd> watched{{.fd = conversation.socket.descriptor(), .events = POLLIN}};
        for (DdeLink* link : links()) {
            link->serveWaiting();
            for (const int descriptor : link->descriptors())
                if (descriptor != conversation.socket.descriptor())
                    watched.push_back({.fd = descriptor, .events = POLLIN});
        }
        if (!readConversation(conversation) || conversation.answer) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        (void)::poll(watched.data(), watched.size(), static_cast<int>(left.count()));
    }
    conversation.busy = false;
    return std::exchange(conversation.answer, std::nullopt);
}

std::optional<std::string> DdeLink::requestData(std::string_view ddeItem, uint16_t format) {
    const std::optional<Message> reply =
        transact({.transaction = Transaction::Request, .format = format, .item = std::string(ddeItem)});
    if (!reply || reply->format == status::kFailed) return std::nullopt;
    return reply->data;
}

bool DdeLink::request(const ItemRef& item, std::string_view ddeItem) {
    if (!hasConversation()) return false;
    const TypeDesc type = currentItems().getItemType(item);
    for (const uint16_t format : formatsOfType(type.type)) {
        const std::optional<std::string> data = requestData(ddeItem, format);
        if (!data) continue;
        Value value = currentValue(item);
        if (!ddeDataToValue(*data, format, type, value)) continue;
        currentItems().setItemValue(item, value);
        return true;
    }
    return false;
}

bool DdeLink::pokeData(std::string_view ddeItem, uint16_t format, std::string data) {
    const std::optional<Message> reply = transact(
        {.transaction = Transaction::Poke, .format = format, .item = std::string(ddeItem), .data = std::move(data)});
    return reply && reply->format == status::kAcknowledged;
}

bool DdeLink::poke(const ItemRef& item, std::string_view ddeItem) {
    if (!hasConversation()) return false;
    const Value value = currentValue(item);
    for (const uint16_t format : formatsOfType(currentItems().getItemType(item).type)) {
        std::string data = valueToDdeData(value, format);
        if (!data.empty() && pokeData(ddeItem, format, std::move(data))) return true;
    }
    return false;
}

bool DdeLink::execute(std::string_view text) {
    std::string data(text);
    data += '\0';
    const std::optional<Message> reply = transact({.transaction = Transaction::Execute, .data = std::move(data)});
    return reply && reply->format == status::kAcknowledged;
}

bool DdeLink::adviseStart(const ItemRef& item, std::string_view ddeItem) {
    Conversation* conversation = currentConversation();
    if (!conversation) return false;
    const uint32_t id = conversation->id;
    m_clientAdvises.push_back({.item = item, .name = std::string(ddeItem), .conversation = id});
    const size_t entry = m_clientAdvises.size() - 1;
    for (const uint16_t format : formatsOfType(currentItems().getItemType(item).type)) {
        const std::optional<Message> reply =
            transact({.transaction = Transaction::AdviseStart, .format = format, .item = std::string(ddeItem)});
        if (reply && reply->format == status::kTrue && entry < m_clientAdvises.size()) {
            m_clientAdvises[entry].format = format;
            ddeHost().linkedItemsChanged(m_owner, item);
            return true;
        }
    }
    if (entry < m_clientAdvises.size() && m_clientAdvises[entry].conversation == id)
        m_clientAdvises.erase(m_clientAdvises.begin() + static_cast<ptrdiff_t>(entry));
    return false;
}

void DdeLink::adviseStop(const ItemRef& item, bool allChannels) {
    const Conversation* current = currentConversation();
    if (!allChannels && !current) return;
    const std::vector<Advise> stopped = removeAdvises(m_clientAdvises, [&](const Advise& advise) {
        return advise.item.sameItem(item) && (allChannels || advise.conversation == current->id);
    });
    for (const Advise& advise : stopped) {
        const bool remains = std::ranges::any_of(m_clientAdvises, [&](const Advise& other) {
            return other.conversation == advise.conversation && sameName(other.name, advise.name);
        });
        const auto conversation =
            std::ranges::find(m_clientConversations, advise.conversation, [](const auto& c) { return c->id; });
        if (remains || conversation == m_clientConversations.end()) continue;
        for (const uint16_t format : formatsOfType(currentItems().getItemType(item).type)) {
            const Message stop{.transaction = Transaction::AdviseStop, .format = format, .item = advise.name};
            (void)transactOn(**conversation, stop);
        }
    }
}

}  // namespace pardo::interop::dde

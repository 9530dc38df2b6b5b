#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/app/LocalSocket.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/interop/dde/DdeWire.h"

namespace pardo {
class Library;
}

namespace pardo::interop::dde {

/// The link's switches: when it tells its clients of changes, and which of their transactions it serves.
struct LinkOptions {
    bool adviseOnFieldChange = true;
    bool adviseOnEntryEnd = true;
    bool adviseAfterRecordCommands = true;
    bool acceptPokes = true;
    bool acceptRequests = true;
    bool acceptAdvises = true;
    bool acceptExecutes = true;

    bool acceptsAny() const { return acceptPokes || acceptRequests || acceptAdvises || acceptExecutes; }
    bool operator==(const LinkOptions&) const = default;
};

/// Data received for an item, waiting to be stored while no method line runs.
struct ReceivedData {
    enum class Kind : uint8_t { AdviseData = 2, Poke = 3 };

    ItemRef item;
    Kind kind = Kind::Poke;
    Value value;
    uint32_t id = 0;
    std::string ddeItem;
    int16_t channel = 0;
};

/// A library's DDE state. As a server it listens at a socket of its service, whose topics are the library's and
/// "System", and answers requests, pokes, executes and advise loops on its items as the accept options allow. As a
/// client it holds conversations with other links on eight numbered channels. Only processes of the same user are
/// spoken to. Received pokes and advise data never change an item at once: they wait in the link until the
/// application takes them as DDE events.
class DdeLink {
public:
    static constexpr int16_t kFirstChannel = 1;
    static constexpr int16_t kLastChannel = 8;
    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};
    static constexpr size_t kLongestItemName = 255;

    /// `fileName` is the library's file name, of which the topic is made. The link serves at once.
    DdeLink(Library* owner, std::string_view fileName);
    DdeLink(const DdeLink&) = delete;
    DdeLink& operator=(const DdeLink&) = delete;
    ~DdeLink();

    Library* owner() const { return m_owner; }
    const std::string& topic() const { return m_topic; }
    bool isServing() const { return m_listener.isOpen(); }

    const LinkOptions& options() const { return m_options; }
    /// Starts or stops the service as the accept options now ask.
    void setOptions(const LinkOptions& options);
    int16_t channel() const { return m_channel; }
    /// False, and no change, outside 1 to 8.
    bool setChannel(int16_t channel);
    std::chrono::milliseconds timeout() const { return m_timeout; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::string& transferItemName() { return m_transferItem; }

    // The client's side, on the current channel.

    /// Opens a conversation with a link of the service (empty: any) on the topic (empty: any).
    bool connect(std::string_view service, std::string_view topic);
    /// Closes the current channel's conversation, or with `all` every conversation this link opened.
    void disconnect(bool all);
    bool hasConversation() const { return currentConversation() != nullptr; }
    /// Asks for the item's value in each of its formats in turn and stores the first that converts.
    bool request(const ItemRef& item, std::string_view ddeItem);
    /// The data in the format, as the server sent it; nothing when it refused.
    std::optional<std::string> requestData(std::string_view ddeItem, uint16_t format);
    bool poke(const ItemRef& item, std::string_view ddeItem);
    bool pokeData(std::string_view ddeItem, uint16_t format, std::string data);
    bool execute(std::string_view text);
    /// Starts an advise loop: the server's new values of the item arrive as DDE events.
    bool adviseStart(const ItemRef& item, std::string_view ddeItem);
    /// Ends the item's advise loops on the current channel, or with `allChannels` on every one.
    void adviseStop(const ItemRef& item, bool allChannels);

    // The server's side.

    /// Sends every advised item's value to the client that asked for it.
    void adviseAllItems();

    /// The lists of the items linked through advise loops: the first (1) those that this link is advised of as a
    /// client, the second (0) those that its clients are advised of. Nothing for an item in neither.
    std::optional<int> linkedItemList(const ItemRef& item) const;

    /// The descriptors that the main loop watches for this link.
    std::vector<int> descriptors() const;
    /// Takes new conversations and answers what has arrived, without waiting.
    void serveWaiting();

    /// Received data in the order it came; the first is taken out.
    std::optional<ReceivedData> takeReceived();
    bool hasReceived() const { return !m_received.empty(); }
    /// Whether received data of that id is still to be stored, which it no longer is afterwards.
    static bool claimReceivedId(uint32_t id);

    /// Every link of the process, for a client that waits for an answer and serves them meanwhile.
    static const std::vector<DdeLink*>& links();

private:
    struct Conversation;
    struct Advise;

    void startServing();
    void stopServing();
    void updateServer();
    void acceptWaiting();
    /// False when the conversation has ended.
    bool readConversation(Conversation& conversation);
    void serveMessage(Conversation& conversation, const Message& message);
    Message handleTransaction(Conversation& conversation, const Message& message);
    Message answerSystem(const Message& message) const;
    Message answerRequest(const Message& message);
    Message answerAdviseStart(Conversation& conversation, const Message& message);
    Message answerAdviseStop(const Conversation& conversation, const Message& message);
    Message answerPoke(const Message& message);
    Message runExecute(const Message& message);
    void receiveAdviseData(const Conversation& conversation, const Message& message);
    void dropConversation(uint32_t id);
    /// Removes the entries that match from the list, tells the host of their items and answers them.
    std::vector<Advise> removeAdvises(std::vector<Advise>& list, const std::function<bool(const Advise&)>& matches);
    void addAdvise(std::vector<Advise>& list, Advise advise);
    void queueDdeEvent(const ItemRef& item, ReceivedData::Kind kind, Value value, std::string_view ddeItem);
    std::optional<ItemRef> resolve(std::string_view name) const;
    void sendAdvice(const Advise& advise);

    Conversation* currentConversation() const;
    /// The answer to a request on the current channel, or nothing when there is none in time.
    std::optional<Message> transact(Message request);
    std::optional<Message> transactOn(Conversation& conversation, const Message& request);

    Library* m_owner;
    uint32_t m_serial;
    std::string m_topic;
    LinkOptions m_options;
    int16_t m_channel = kFirstChannel;
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
    std::string m_transferItem;
    std::filesystem::path m_socketPath;
    LocalSocket m_listener;
    /// Newest first.
    std::vector<std::unique_ptr<Conversation>> m_clientConversations;
    std::vector<std::unique_ptr<Conversation>> m_serverConversations;
    std::vector<Advise> m_clientAdvises;
    std::vector<Advise> m_serverAdvises;
    std::deque<ReceivedData> m_received;
};

/// The topic of a library with that file name: the name without its folder and its last extension, in capitals.
std::string topicOfFile(std::string_view fileName);

}  // namespace pardo::interop::dde

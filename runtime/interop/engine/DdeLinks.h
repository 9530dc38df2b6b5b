#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/interop/dde/DdeHost.h"
#include "runtime/interop/dde/DdeLink.h"
#include "runtime/interop/engine/DdeLinkMarkers.h"
#include "runtime/interop/engine/FieldLinks.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/Event.h"
#include "runtime/windows/ModeEvent.h"

namespace pardo::interop {

/// The DDE links of the open libraries, one each, made when a library opens and gone when it closes; and what they
/// ask of the running program: its items, its method queue and its state. Received data is stored through DDE
/// events, which the main loop posts one a turn; while the application's mode flag holds the methods, the data waits
/// in its link until the flag is clear.
class DdeLinks final : public dde::DdeHost, public EntryAcceptance, public DdeWork {
public:
    DdeLinks();
    DdeLinks(const DdeLinks&) = delete;
    DdeLinks& operator=(const DdeLinks&) = delete;
    ~DdeLinks() override;

    static DdeLinks* installed();

    void libraryOpened(Library& library, std::string_view path);
    void libraryClosing(const Library& library);
    dde::DdeLink* linkOf(const Library* library) const;
    /// The current library's link; null without a library.
    dde::DdeLink* currentLink() const;
    /// The file that the current library opened from; empty without a library.
    std::string currentLibraryPath() const;

    /// Serves every link without waiting; then, unless the mode flag holds the methods, posts the first data
    /// received, if any, as a DDE event.
    void serveWaiting();
    /// The idle upkeep's turn once the mode flag is clear: data that waited is posted as serveWaiting() does, and the
    /// main loop takes its next turn without waiting for input.
    void serveDdeWork() override;
    std::vector<int> descriptors() const;

    // DdeHost
    bool queueMethodText(Library* library, std::string_view text) override;
    int applicationState() override;
    /// Data that arrived while a method waited for an answer is posted at the main loop's next turn, which must
    /// not wait for input first.
    void ddeEventsWaiting() override;
    /// The fields that show the item gain or lose their markers.
    void linkedItemsChanged(const Library* library, const ItemRef& item) override;

    /// The current library's link advises its clients when its option for the end of data entry is on.
    void entryAccepted() override;

    /// The frames of the fields that the links hold, which the windows draw while they are shown.
    DdeLinkFrames& markers() { return m_markers; }

private:
    struct Entry {
        const Library* library;
        std::string path;
        std::unique_ptr<dde::DdeLink> link;
    };

    /// The temporary class of text that a client had executed, and the method that runs it.
    struct Executed {
        Library* library;
        ClassNumber number;
        const Event* method;
    };

    /// Posts the first data received unless the mode flag holds the methods; false when nothing was posted.
    bool postWaitingData();
    bool postNextDdeEvent();
    /// Drops the classes of executed text whose methods have gone. Between the passes of the main loop no line
    /// runs, and a class kept until then keeps its number from being taken by another.
    void dropFinishedExecutes();

    std::vector<Entry> m_links;
    std::vector<Executed> m_executed;
    FieldClipboardItems m_clipboardItems;
    Service<ClipboardItems>::Scope m_clipboardScope{m_clipboardItems};
    DdeLinkFrames m_markers;
    Service<DdeLinkMarkers>::Scope m_markersScope{m_markers};
    Service<dde::DdeHost>::Scope m_scope{*this};
    Service<EntryAcceptance>::Scope m_entryScope{*this};
    Service<DdeWork>::Scope m_workScope{*this};
};

/// The current library's link as the commands and the output use it: null without a library.
dde::DdeLink* getLibraryDdeLink();

/// What may change the items that a link's clients are advised of; an option of the link says for each whether it
/// sends them.
enum class AdviseOccasion : uint8_t { FieldChange, EntryEnd, RecordCommand };
/// The current library's link sends every advised item when its option for the occasion is on.
void adviseOn(AdviseOccasion occasion);

/// Asks the current channel for the transfer item as text, without its closing NUL; false when that fails.
bool ddeRequestTransfer(std::string& data);
/// Pokes output of the export format under the transfer item name on the current channel, every carriage return
/// followed by a line feed. Only the text formats travel; false for the others, and when nobody accepts it.
bool ddePokeTransfer(int exportFormat, std::string_view text);

/// Data received over DDE, stored into its item when the event runs (unless it was stored already) and shown again
/// by the fields of every window that shows the item.
class DdeEvent final : public Event {
public:
    explicit DdeEvent(dde::ReceivedData data) : Event(EventKind::Dde), m_data(std::move(data)) {}

    const dde::ReceivedData& data() const { return m_data; }
    /// The libraries' notification methods read the value received as their event's value, the DDE item's name
    /// as its text and the channel as its item number.
    bool describeParameters(EventParameters& out) const override;
    std::unique_ptr<Event> clone() const override { return std::make_unique<DdeEvent>(m_data); }

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    dde::ReceivedData m_data;
};

}  // namespace pardo::interop

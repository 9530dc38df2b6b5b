#include "runtime/interop/engine/DdeLinks.h"

#include <algorithm>
#include <utility>

#include "platform/ScopeExit.h"
#include "platform/desktop/Display.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/interop/dde/DdeData.h"
#include "runtime/library/Library.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/methods/execution/FieldRedisplay.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/ModalState.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo::interop {
namespace {

DdeLinks* s_installed = nullptr;

/// The states that the System topic's "Status" item tells.
constexpr int kStateReady = 1;
constexpr int kStateBusy = 2;
constexpr int kStateWaitingForUser = 3;

/// The export formats that are text, which DDE transfers carry.
constexpr int kTextExportFormats[] = {5, 6, 7};

/// While the advice of a server is stored and shown, nothing is advised: told on, it would start the advice over
/// between links that watch each other, or a link that watches its own service, without end. A poke is a change
/// that a client asks of this library, which its own clients hear of.
bool g_storingAdvice = false;

}  // namespace

DdeLinks::DdeLinks() {
    if (!s_installed) s_installed = this;
}

DdeLinks::~DdeLinks() {
    if (s_installed == this) s_installed = nullptr;
}

DdeLinks* DdeLinks::installed() {
    return s_installed;
}

void DdeLinks::libraryOpened(Library& library, std::string_view path) {
    if (linkOf(&library)) return;
    m_links.push_back({&library, std::string(path), std::make_unique<dde::DdeLink>(&library, path)});
}

void DdeLinks::libraryClosing(const Library& library) {
    std::erase_if(m_links, [&](const Entry& entry) { return entry.library == &library; });
    // The library's temporary classes go with it.
    std::erase_if(m_executed, [&](const Executed& executed) { return executed.library == &library; });
}

dde::DdeLink* DdeLinks::linkOf(const Library* library) const {
    const auto found = std::ranges::find(m_links, library, &Entry::library);
    return found == m_links.end() ? nullptr : found->link.get();
}

std::string DdeLinks::currentLibraryPath() const {
    const Library* current = paths::notationHost().currentLibrary();
    const auto found = std::ranges::find(m_links, current, &Entry::library);
    return found == m_links.end() ? std::string() : found->path;
}

dde::DdeLink* DdeLinks::currentLink() const {
    const Library* current = paths::notationHost().currentLibrary();
    return current ? linkOf(current) : nullptr;
}

void DdeLinks::serveWaiting() {
    dropFinishedExecutes();
    for (const Entry& entry : m_links) entry.link->serveWaiting();
    (void)postWaitingData();
}

void DdeLinks::serveDdeWork() {
    if (postWaitingData()) ddeEventsWaiting();
}

bool DdeLinks::postWaitingData() {
    // The notification methods and the window in front hear of the data only while the methods are not held.
    if (shellHost().modeFlag() || !postNextDdeEvent()) return false;
    // The rest follow one a turn, and the loop must not wait for input before their turns.
    if (std::ranges::any_of(m_links, [](const Entry& entry) { return entry.link->hasReceived(); })) ddeEventsWaiting();
    return true;
}

std::vector<int> DdeLinks::descriptors() const {
    std::vector<int> result;
    for (const Entry& entry : m_links) {
        const std::vector<int> own = entry.link->descriptors();
        result.insert(result.end(), own.begin(), own.end());
    }
    return result;
}

bool DdeLinks::postNextDdeEvent() {
    for (const Entry& entry : m_links) {
        if (std::optional<dde::ReceivedData> data = entry.link->takeReceived()) {
            // The event stores the value first. The libraries' notification methods then hear of it as a
            // user-interface event that chains a copy, which finds the value stored and stores nothing again, so
            // the value lands whether or not a library takes the event.
            auto event = std::make_unique<DdeEvent>(std::move(*data));
            EventSlot slot;
            slot.release(event->clone());
            convertPendingEvent(kUiClassObject, slot);
            mainEventQueue().postBack(std::move(event));
            mainEventQueue().postBack(slot.take());
            return true;
        }
    }
    return false;
}

bool DdeLinks::queueMethodText(Library* library, std::string_view text) {
    if (!library) return false;
    ClassRef compiled;
    if (compileMethodText(*library, text, compiled).error != 0) {
        forgetClassInUse(compiled);
        return false;
    }
    auto method = std::make_unique<MethodInstance>(library, compiled.number, 0);
    m_executed.push_back({library, compiled.number, method.get()});
    methodQueue().postBack(std::move(method));
    return true;
}

void DdeLinks::dropFinishedExecutes() {
    std::erase_if(m_executed, [](const Executed& executed) {
        // Another method may live where the finished one lived.
        const auto* method = MethodInstance::isMethodInstance(executed.method)
                                 ? static_cast<const MethodInstance*>(executed.method)
                                 : nullptr;
        if (method && method->library() == executed.library && method->classNumber() == executed.number) return false;
        forgetClassInUse({executed.library, executed.number});
        return true;
    });
}

void DdeLinks::ddeEventsWaiting() {
    platform::desktop::Pump::wake();
}

void DdeLinks::linkedItemsChanged(const Library* library, const ItemRef& item) {
    if (!library || m_markers.ddeLinkMarkersTarget() != library) return;
    for (WindowInstance* window : windowInstances())
        for (FieldObject* field : window->fields())
            if (field->valueItem().sameItem(item)) m_markers.invalidateBandOf(*field);
}

int DdeLinks::applicationState() {
    if (isModalDialogShowing()) return kStateWaitingForUser;
    return methodQueue().isEmpty() ? kStateReady : kStateBusy;
}

void DdeLinks::entryAccepted() {
    adviseOn(AdviseOccasion::EntryEnd);
}

dde::DdeLink* getLibraryDdeLink() {
    const DdeLinks* links = DdeLinks::installed();
    return links ? links->currentLink() : nullptr;
}

void adviseOn(AdviseOccasion occasion) {
    dde::DdeLink* link = getLibraryDdeLink();
    if (!link || g_storingAdvice) return;
    const dde::LinkOptions& options = link->options();
    const bool on = occasion == AdviseOccasion::FieldChange ? options.adviseOnFieldChange
                    : occasion == AdviseOccasion::EntryEnd  ? options.adviseOnEntryEnd
                                                            : options.adviseAfterRecordCommands;
    if (on) link->adviseAllItems();
}

bool ddeRequestTransfer(std::string& data) {
    dde::DdeLink* link = getLibraryDdeLink();
    if (!link || link->transferItemName().empty()) return false;
    std::optional<std::string> received = link->requestData(link->transferItemName(), dde::format::kText);
    if (!received) return false;
    data = received->substr(0, received->find('\0'));
    return true;
}

bool ddePokeTransfer(int exportFormat, std::string_view text) {
    dde::DdeLink* link = getLibraryDdeLink();
    if (!link || link->transferItemName().empty() ||
        std::ranges::find(kTextExportFormats, exportFormat) == std::end(kTextExportFormats))
        return false;
    return link->pokeData(link->transferItemName(), dde::format::kText,
                          dde::valueToDdeData(Value::ofText(text), dde::format::kText));
}

bool DdeEvent::describeParameters(EventParameters& out) const {
    out.value = m_data.value;
    out.setText(m_data.ddeItem);
    out.itemNumber = m_data.channel;
    return true;
}

void DdeEvent::perform(std::unique_ptr<Event>& /*self*/) {
    if (!dde::DdeLink::claimReceivedId(m_data.id)) return;
    const bool advice = m_data.kind == dde::ReceivedData::Kind::AdviseData;
    const bool wasStoring = std::exchange(g_storingAdvice, g_storingAdvice || advice);
    const platform::ScopeExit restore([&] { g_storingAdvice = wasStoring; });
    currentItems().setItemValue(m_data.item, m_data.value);
    redisplayItemFields(m_data.item, true);
}

}  // namespace pardo::interop

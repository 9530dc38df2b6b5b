/*
 * Brings the core layer up over the platform, keeps the standard menus between runs and does the
 * core's part in application events. initCore stops at the first failure; otherwise it queues the
 * start commands, installs the automation hook and fills the menu bar. On Close, handleCoreEvent
 * writes the bar's menus to the general settings, from which installStandardMenus rebuilds the bar
 * at the next start. Title and version share one cached read of the version file.
 */
#include "runtime/shell/app/AppCore.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>

#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/AppCommands.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/app/ApplicationMenus.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/objects/AutomationHook.h"

namespace pardo {
namespace {

constexpr TextId kResourceIdentity{652};
constexpr uint32_t kCloseBoxCommand = 0xFFFF;

constexpr TextId kVersionFileName{58};
constexpr TextId kDefaultTitle{4};
constexpr TextId kDefaultVersion{2};
constexpr size_t kVersionFileLimit = 255;
constexpr size_t kLongestVersion = 15;
constexpr size_t kLongestTitle = 80;

/// The setting that keeps the standard menus of the bar between runs, as their numbers separated by commas.
constexpr std::string_view kStandardMenusSetting = "StandardMenus";
constexpr char kMenuSeparator = ',';
/// A recorded list begins with the system menu or the first standard menu; any other start means none is recorded.
constexpr int32_t kSystemMenu = 101;
constexpr int32_t kFirstStandardMenu = 102;
constexpr int32_t kUsualStandardMenus[] = {102, 103, 104, 106, 107, 111, 115, 116};

// The empty test must come first, since front() needs a character; the cast is needed because
// std::isdigit is undefined for negative char values.
bool startsWithDigit(std::string_view text) {
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front()));
}

/// A line up to its CR, without the LF that may end it.
std::string_view takeLine(std::string_view& rest) {
    // npos is the largest size_t, so the minimum is whichever break comes first, and with neither
    // present the whole rest is the line. For 3.1, CR, LF, Title, end is 3: the line is 3.1, both
    // breaks are dropped and Title remains.
    const size_t end = std::min(rest.find('\r'), rest.find('\n'));
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    if (!rest.empty() && rest.front() == '\r') rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
    return line;
}

// A file that cannot be opened gives a gcount() of 0 and so an empty text, which sends
// versionTexts to the resource texts. Bytes after the first 255 are ignored.
std::string readVersionFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string contents(kVersionFileLimit, '\0');
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    contents.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return contents;
}

bool resourcesAreOurs() {
    std::string text(resourceText(kResourceIdentity));
    // The resource may spell the word in any case, but kResourceIdentifyingWord itself has to stay
    // in capitals or the search could not match.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text.find(kResourceIdentifyingWord) != std::string::npos;
}

/// The library events after which every standard menu shows its items' state again.
bool refreshesStandardMenus(AppEventCode code) {
    constexpr std::array<int32_t, 5> kCodes = {33, 34, 35, 38, 39};
    return std::ranges::find(kCodes, static_cast<int32_t>(code)) != kCodes.end();
}

void postStartCommand(AppCommand command) {
    mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(static_cast<int32_t>(command)));
}

}  // namespace

const AppCore::VersionTexts& AppCore::versionTexts() {
    // Once filled, the texts are not replaced, so the references that titleText and versionText
    // return last as long as this object.
    if (m_versionTexts) return *m_versionTexts;
    VersionTexts texts;
    const std::string contents = readVersionFile(programFolder() / std::string(resourceText(kVersionFileName)));
    std::string_view rest = contents;
    const std::string_view version = takeLine(rest);
    if (startsWithDigit(version)) {
        texts.version = version.substr(0, kLongestVersion);
        texts.title = takeLine(rest).substr(0, kLongestTitle);
    } else {
        texts.title = resourceText(kDefaultTitle);
        const std::string_view fallback = resourceText(kDefaultVersion);
        // The fallback version starts at the first digit of its text: "Release 4.2" would give
        // index 8 and "4.2". Without a digit the index equals the size and the version stays
        // empty.
        const size_t digit =
            std::ranges::find_if(fallback, [](unsigned char c) { return std::isdigit(c); }) - fallback.begin();
        if (digit < fallback.size()) texts.version = fallback.substr(digit, kLongestVersion);
    }
    return m_versionTexts.emplace(std::move(texts));
}

const std::string& AppCore::titleText() {
    return versionTexts().title;
}

const std::string& AppCore::versionText() {
    return versionTexts().version;
}

std::vector<int32_t> AppCore::recordedStandardMenus() const {
    const std::string text = settings().read(SettingsStore::kGeneralSection, kStandardMenusSetting);
    std::vector<int32_t> menus;
    std::string_view rest = text;
    while (!rest.empty() && menus.size() < kRecordedMenus) {
        const size_t end = rest.find(kMenuSeparator);
        const std::string_view entry = rest.substr(0, end);
        int32_t number = 0;
        const auto [last, error] = std::from_chars(entry.data(), entry.data() + entry.size(), number);
        // The first entry that is not entirely a nonzero number ends the reading, but the entries
        // before it count: "102,103,x,104" gives 102 and 103.
        if (error != std::errc{} || last != entry.data() + entry.size() || number == 0) break;
        menus.push_back(number);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (menus.empty() || (menus.front() != kSystemMenu && menus.front() != kFirstStandardMenu)) return {};
    return menus;
}

void AppCore::installStandardMenus() {
    const std::vector<int32_t> recorded = recordedStandardMenus();
    // The span only views its source, so the recorded vector has to outlive the call that uses it.
    const std::span<const int32_t> menus = recorded.empty() ? std::span<const int32_t>(kUsualStandardMenus) : recorded;
    applicationMenus().installStartingMenus(menus, isNewLook());
}

void AppCore::recordStandardMenus() {
    std::vector<int32_t> menus = applicationMenus().standardMenusInBar();
    if (menus.size() > kRecordedMenus) menus.resize(kRecordedMenus);
    // With no standard menu in the bar the text stays empty, which the next start reads as nothing
    // recorded, so the usual menus return.
    std::string text;
    for (const int32_t number : menus) {
        if (!text.empty()) text += kMenuSeparator;
        text += std::to_string(number);
    }
    (void)settings().write(SettingsStore::kGeneralSection, kStandardMenusSetting, text);
}

// This body runs before the AppPlatform base is destroyed, so the hook and the events go while the
// platform layer still exists.
AppCore::~AppCore() {
    AutomationHook::uninstall();
    mainEventQueue().clear();
    methodQueue().clear();
}

int16_t AppCore::initCore(const ProgramArguments& commandLine, HostRequests& requests) {
    // Both checks come before anything is queued or installed, so a failed start leaves no start
    // command behind.
    if (const int error = AppPlatform::init(commandLine, requests); error != 0) return static_cast<int16_t>(error);
    if (!resourcesAreOurs()) return static_cast<int16_t>(StartupError::ForeignResources);
    // Both go to the head: the start-up screen runs first, the start-up libraries second.
    postStartCommand(AppCommand::OpenStartupLibraries);
    // Each post goes in front of the one before, so the command that runs first is posted last.
    postStartCommand(AppCommand::StartupScreen);
    // Automation starts switched off; the application's runtime options switch it on.
    AutomationHook::install(false, versionText());
    installStandardMenus();
    return 0;
}

void AppCore::handleCoreEvent(AppEvent& event, EventSlot& slot) {
    const auto code = static_cast<int32_t>(event.code());
    constexpr int32_t kFirstUnposted = 21;
    constexpr int32_t kLastUnposted = 23;
    // Codes 21 to 23 end here with a null slot and reach none of the branches below.
    if (code >= kFirstUnposted && code <= kLastUnposted) {
        slot.setNull();
    } else if (event.code() == AppEvents::kHelpReset) {
        setCursorShape(CursorShape::Arrow);
        slot.setNull();
    } else if (event.code() == AppEventCode::MenuCommand && event.value() == kCloseBoxCommand) {
        // The main window's close box asks for the quit.
        mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(static_cast<int32_t>(AppCommand::Quit)));
        slot.setNull();
    } else if (event.code() == AppEventCode::Close) {
        // Close, Fatal and the menu refreshes leave the slot alone, because other layers act on
        // these codes too and handleLayer3Event skips an event whose slot is filled.
        AutomationHook::uninstall();
        recordStandardMenus();
    } else if (event.code() == AppEventCode::Fatal) {
        // Only the main queue is emptied here; AppDialogs clears the method queue on the same
        // event.
        mainEventQueue().clear();
    } else if (refreshesStandardMenus(event.code())) {
        applicationMenus().refreshStandardMenus();
    }
}

}  // namespace pardo

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/app/AppPlatform.h"

namespace pardo {

class AppEvent;
class EventSlot;

/// The start-up codes of the shell's own layers; the platform layer and the data files add theirs.
enum class StartupError : int16_t {
    None = 0,
    OutOfMemory = 1109,
    ForeignResources = 1117,  ///< resource text 652 lacks the runtime's identifying word
    CharacterMap = 1126,
};

/// The word that resource text 652 must carry, in capitals, for the resources to be this runtime's.
inline constexpr std::string_view kResourceIdentifyingWord = "QUELVANE";

/// The core layer over the platform: the two event queues, the start commands, and the core's share of the close
/// and fatal events.
class AppCore : public AppPlatform {
public:
    explicit AppCore(std::filesystem::path programFolder) : AppPlatform(std::move(programFolder)) {}
    ~AppCore();

    /// The platform's start-up, the resource check, then the start commands: the start-up screen (11) runs before
    /// the start-up libraries (21), both ahead of anything posted later.
    [[nodiscard]] int16_t initCore(const ProgramArguments& commandLine, HostRequests& requests);
    void handleCoreEvent(AppEvent& event, EventSlot& slot);

    /// The runtime's title and version: the second and first line of the version file beside the program, whose
    /// name is a resource text, when its first line begins with a digit; otherwise from the resource texts. Read
    /// once.
    const std::string& titleText();
    const std::string& versionText();

    /// The standard menus that the last run recorded go into the bar in their order; with none recorded, the
    /// runtime's usual eight. The new look has no system menu in the bar.
    void installStandardMenus();
    /// Keeps the standard menus in the bar, in their order, for the next run.
    void recordStandardMenus();
    /// The recorded standard menus, at most `kRecordedMenus`; empty when none are recorded.
    std::vector<int32_t> recordedStandardMenus() const;

    static constexpr size_t kRecordedMenus = 20;

private:
    struct VersionTexts {
        std::string title;
        std::string version;
    };
    const VersionTexts& versionTexts();

    std::optional<VersionTexts> m_versionTexts;
};

}  // namespace pardo

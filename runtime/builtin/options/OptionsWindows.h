#pragma once

#include <array>
#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"

namespace pardo {

class LibraryPreferences;

/// The runtime's own options that window 4000 switches, for the whole process.
struct RuntimeOptions {
    /// Typing into an empty item-name field opens the catalog.
    bool catalogOnTyping = false;
    bool optionOf105 = false;
    bool optionOf110 = false;
    /// The help manager's second option, which window 29000 switches.
    bool secondHelpOption = false;
};
RuntimeOptions& runtimeOptions();

/// Window 4000: check boxes for options of the runtime and preferences of a library. OK applies what changed, in an
/// order that lets one preference depend on another; switching preference 2, 4 or 6 runs its name check, which may
/// refuse. Cancel changes nothing.
class LibraryOptionsWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 4000;

    LibraryOptionsWindow(const BuiltInWindowRow& row, Library* library, LibraryPreferences& preferences);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void updateControls() override;

private:
    /// What each check box showed when the window opened, by control from 101.
    static constexpr int32_t kFirstBox = 101;
    static constexpr int32_t kLastBox = 114;
    using BoxStates = std::array<bool, kLastBox - kFirstBox + 1>;

    bool initially(int32_t box) const { return m_initial[static_cast<size_t>(box - kFirstBox)]; }
    bool changed(int32_t box) const { return isChecked(box) != initially(box); }
    void apply();
    void applyBox(int32_t box);

    LibraryPreferences& m_preferences;
    BoxStates m_initial{};
};

/// Window 29000: the help manager's two options, the help line shown and its second option. OK stores them as the
/// window closes, and the help line follows at once; cancel, or another window coming to the front, drops them.
class HelpOptionsWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 29000;
    static constexpr int32_t kHelpShown = 98;
    static constexpr int32_t kSecondOption = 100;

    HelpOptionsWindow(const BuiltInWindowRow& row, Library* library);

    void windowClosing() override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    bool m_accepted = false;
};

/// Application command 53, for `library` (null: the current library).
int16_t openHelpOptionsWindow(Library* library);

/// The preferences that the application keeps for an open library; null for a library that it has not opened.
LibraryPreferences* preferencesOf(Library& library);

/// Application command 4000, for `library` (null: the current library).
int16_t openLibraryOptionsWindow(Library* library);
/// The same with the preferences that the window changes.
int16_t openLibraryOptionsWindow(Library& library, LibraryPreferences& preferences);

}  // namespace pardo

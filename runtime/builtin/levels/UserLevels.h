#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"

namespace pardo {

/// The user level in force in an open library (0 the master level, 1 to 8 the others), which the log-on window
/// reads and changes.
class LevelInForce {
public:
    virtual ~LevelInForce() = default;
    virtual std::string libraryName() const = 0;
    virtual int level() const = 0;
    virtual void setLevel(int level) = 0;
};

/// Window 31: the nine user levels of a library. For the level chosen in list 20 it shows the password, and for the
/// levels after the master level the permissions (check boxes 2 to 8, each on while its bit is clear) and the file
/// classes of list 21 that the level may use. What is shown is stored before another level is shown and when the
/// window closes; closing follows accept and loss of activation alike.
class UserLevelsWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 31;
    static constexpr int32_t kPassword = 1;
    static constexpr int32_t kLevels = 20;
    static constexpr int32_t kClasses = 21;
    static constexpr int32_t kShowAsStored = 22;
    static constexpr int kLevelCount = 9;

    UserLevelsWindow(const BuiltInWindowRow& row, Library* library, std::string libraryName);

    /// The level shown, 0 to 8.
    int shownLevel() const { return m_shownLevel; }

    void windowClosing() override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;
    /// List 21 keeps the selection of each of its lines.
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    void showLevel(int level);
    void storeLevel(int level);
    void storeClassAccess(int level);
    int chosenLevel() const;

    std::string m_libraryName;
    int m_shownLevel = 0;
};

/// Window 30: the user logs on to a library by typing a level's password. The level found is shown as the user
/// leaves the password's box or accepts; a password that is no level's beeps and stays selected. At the master level
/// button 20 opens the user levels. The level in force becomes the window's level as it closes.
class LogOnWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 30;
    static constexpr int32_t kPassword = 10;
    static constexpr int32_t kLevelLabel = 911;
    static constexpr int32_t kUserLevels = 20;
    /// No level's password was typed.
    static constexpr int kNoLevel = -1;

    LogOnWindow(const BuiltInWindowRow& row, Library* library, std::unique_ptr<LevelInForce> inForce);

    int levelFound() const { return m_levelFound; }

    void windowClosing() override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    /// Finds the level of the typed text; false (after a beep, with the text selected) when there is none.
    bool checkTypedText(bool accepting);
    void showLevelFound();

    std::unique_ptr<LevelInForce> m_inForce;
    int m_levelFound = kNoLevel;
};

/// Brings window 31 of the library to the front, or opens it (closing one of another library).
int16_t openUserLevels(Library& library, std::string libraryName);
int16_t openUserLevels(Library& library);
/// Application command 30, for `library` (null: the current library): 1 when it is not open.
int16_t openLogOn(Library* library);
/// The same with the level in force that the window reads and changes.
int16_t openLogOn(Library& library, std::unique_ptr<LevelInForce> inForce);

}  // namespace pardo

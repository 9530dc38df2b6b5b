#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/foundation/core/Service.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

class WindowInstance;

/// Told when the user accepts data entry in entry mode, so that whoever serves the entered data to others can tell
/// them. The default tells nobody.
class EntryAcceptance {
public:
    virtual ~EntryAcceptance() = default;
    virtual void entryAccepted() {}
};

/// Data entry on a window instance (event kind 11): it waits at the head of the method queue, holding back the
/// method that started it, until an event of code 6 accepts it or one of code 7 cancels it (finishModeStep). The
/// event codes are the results of data entry throughout: the application completes each event's entry with its
/// code, and the entry that waits takes that code first. Running it deletes it, and its
/// deletion puts back the event parameters and the application's mode that were in force when it was made, and its
/// window takes that mode again while it is the top window instance. An entry dropped unfinished, as when the method
/// queue is emptied, puts them back the same way. An entry outlives its window while another window instance is open
/// to carry it on; once none is, it ends as cancelled.
class ModeEvent final : public Event {
public:
    /// `saved` are the event parameters to put back when the entry ends; none leaves the current ones.
    ModeEvent(WindowInstance& window, int32_t mode, std::optional<EventParameters> saved, int32_t savedMode);
    ~ModeEvent() override;

    int32_t mode() const { return m_mode; }
    /// The code that ended it: 6 accepted, 7 cancelled; 0 while entry goes on.
    int32_t result() const { return m_result; }
    bool isFinished() const { return m_finished; }
    WindowInstance* window() const;
    /// Ends the entry with its code; the method behind it goes on.
    void finish(int32_t code);

    bool ready() const override { return m_finished; }
    std::unique_ptr<Event> clone() const override;

    /// Whether its window is still open: neither closing nor gone.
    bool hasWindowOpen() const;

    /// The unfinished entry that waits in the method queue for the window; null for none.
    static ModeEvent* waitingFor(const WindowInstance& window);
    /// The first unfinished entry whose window has closed; the top window instance carries it on. Null for none.
    static ModeEvent* waitingWithoutWindow();
    /// The mode of the first data entry that the method queue holds: the application's mode; 0 for none.
    static int32_t queuedMode();
    /// A step of data entry that neither accepts nor cancels: the application takes the mode of the first data entry
    /// that the method queue holds, and the top window instance takes it when it is in another.
    static void continueEntry();

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    ModeEvent(Handle<ScreenObject> window, int32_t mode, std::optional<EventParameters> saved, int32_t savedMode);
    static ModeEvent* firstQueued();
    /// Puts back what was in force when the entry was made.
    void restore();

    Handle<ScreenObject> m_window;
    int32_t m_mode;
    std::optional<EventParameters> m_saved;
    int32_t m_savedMode;
    int32_t m_result = 0;
    bool m_finished = false;
};

/// The step of data entry that an event's code takes while the entry waits, as the application completes the
/// event's entry: 6 accepts and 7 cancels, each ending the entry when the mode lets it (a refused text, a duplicate
/// of a unique index or a failed find keep it on), with the method language's flag telling which; any other code
/// carries the entry on. Gives the code that the application then completes the entry with: the code itself, or for
/// an entry that has ended already the code that ended it.
int32_t finishModeStep(ModeEvent& entry, int32_t code);

}  // namespace pardo

#pragma once

#include <cstdint>
#include <memory>

#include "runtime/shell/events/Event.h"

namespace pardo {

/// The runtime's menu commands over the main file: next (5002), previous (5003), prompted find (5004), edit (5005),
/// insert (5006), insert with the current values (5007), delete (5008) and clear (5009).
namespace record_menu {
constexpr int32_t kNext = 5002;
constexpr int32_t kPrevious = 5003;
constexpr int32_t kPromptedFind = 5004;
constexpr int32_t kEdit = 5005;
constexpr int32_t kInsert = 5006;
constexpr int32_t kInsertWithValues = 5007;
constexpr int32_t kDelete = 5008;
constexpr int32_t kClear = 5009;
constexpr int32_t kChooseMainFile = 5010;
}  // namespace record_menu

/// One step of a record-menu chain. Each step runs one record or window-instance command through the command table
/// and, before that, posts the next step at the front of its queue, so that whatever the command posts itself (a
/// data entry, say) runs first. The flag steers the chain; an error of 100 or more ends it. The edit and insert
/// chains run with lock-wait on and give the setting back, and the prepare is ended, however they end.
class RecordCommandEvent final : public Event {
public:
    RecordCommandEvent(int32_t command, int16_t step, bool savedLockWait);

    int32_t command() const { return m_command; }
    int16_t step() const { return m_step; }
    bool savedLockWait() const { return m_savedLockWait; }
    int32_t tellCommand() const override { return m_command; }
    std::unique_ptr<Event> clone() const override;

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    struct Choice;
    Choice choose();
    Choice chooseEntryStep();
    void restoreLockWait() const;
    /// The lock-wait and the prepare given back at the end of an edit or insert chain.
    void endEntryChain() const;

    int32_t m_command;
    int16_t m_step;
    bool m_savedLockWait;
};

/// Runs a record-menu command: with no data file open, application command 52 first and the command after it; else
/// the first step of its chain at the front of the method queue. 5010 opens a window of the layer above and does
/// nothing here.
void postRecordCommand(int32_t command);

}  // namespace pardo

// The trigger commands: read a job's triggers into a list, add one from a list's first row, delete one.
#include <string>

#include "externals/taskdeck/Commands.h"
#include "externals/taskdeck/TriggerRow.h"
#include "kesbase/foundation/log/Log.h"

namespace taskdeck {
namespace {

using kes::ext::CommandParameters;

constexpr int kTraceLevel = 2;

enum Code : int32_t {
    TriggersNotFound = 3,
    AddNotFound = 25,
    AddRefused = 27,
    AddSaveFailed = 29,
    DeleteNotFound = 30,
    DeleteRefused = 31,
    DeleteSaveFailed = 33,
};

/// Row 0 of the list of parameter 2, or the list's rows as rows 3 writes them.
class ListRow final : public TriggerRow {
public:
    ListRow(KesCBList& list, unsigned row) : m_list(list), m_row(row) {}
    std::string text(unsigned column) const override {
        return std::string(KesString(m_list.getStringValue(m_row, column)).bytes());
    }
    uint32_t number(unsigned column) const override { return m_list.getLongValue(m_row, column); }
    void setText(unsigned column, const std::string& text) override { m_list.setValue(m_row, column, KesString(text)); }

private:
    KesCBList& m_list;
    unsigned m_row;
};

}  // namespace

void getTriggers(RuntimeCallback cb) {
    KES_TRACE(kTraceLevel, "enter TriggerList");
    const CommandParameters parameters{cb};
    parameters.require(2);
    const Job job = lookUp(parameters, TriggersNotFound);
    KesCBList list = parameters.list(2);
    for (size_t row = 0; row < job.triggers.size(); ++row) {
        ListRow cells(list, static_cast<unsigned>(row));
        writeTrigger(cells, job.triggers[row]);
    }
    KES_TRACE(kTraceLevel, " leave TriggerList");
}

void addTrigger(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    const Job job = lookUp(parameters, AddNotFound);
    KesCBList list = parameters.list(2);
    const Trigger trigger = readTrigger(ListRow(list, 0));
    if (!isValid(trigger)) fail(AddRefused, "Failed to set trigger to desired values");
    change(
        job.name, [&](Job& stored) { stored.triggers.push_back(trigger); }, AddSaveFailed);
}

void deleteTrigger(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    const Job job = lookUp(parameters, DeleteNotFound);
    const int16_t index = parameters.shortNumber(2).getValue();
    const auto erase = [&](Job& stored) {
        if (index < 0 || static_cast<size_t>(index) >= stored.triggers.size())
            fail(DeleteRefused, "Unable to delete trigger");
        stored.triggers.erase(stored.triggers.begin() + index);
    };
    change(job.name, erase, DeleteSaveFailed);
}

}  // namespace taskdeck

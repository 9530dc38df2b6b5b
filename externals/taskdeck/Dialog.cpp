// Row 13: the job's property pages, shown by the runtime as a modal window of pages.
#include <charconv>
#include <span>

#include "externals/framework/Framework.h"
#include "externals/taskdeck/Commands.h"
#include "externals/taskdeck/TriggerRow.h"

namespace taskdeck {
namespace {

using external::PropertySheet;
using external::SheetField;
using external::SheetFieldKind;
using external::SheetPage;

enum Code : int32_t { DialogNotFound = 46, NoPages = 51, NotShown = 52 };
enum PageBit : uint32_t { TaskPage = 1, SchedulePage = 2, SettingsPage = 4 };
constexpr uint32_t kAllPages = TaskPage | SchedulePage | SettingsPage;
/// Parameter 6 naming the desktop as the owner, and naming no window, which gives the runtime's main window.
constexpr intptr_t kDesktopOwner = 1;
constexpr intptr_t kMainWindowOwner = 0;

enum Parameter : unsigned {
    NameParameter = 1,
    PagesParameter,
    TitleParameter,
    SaveParameter,
    WizardParameter,
    OwnerParameter
};

/// A field of a page and the member of the job it edits.
template <class Member>
struct FieldRow {
    const char* label;
    SheetFieldKind kind;
    Member member;
};

using JobText = std::string Job::*;
using JobNumber = uint32_t Job::*;

constexpr FieldRow<JobText> kTaskTexts[] = {
    {"Program", SheetFieldKind::Text, &Job::program},
    {"Parameters", SheetFieldKind::Text, &Job::parameters},
    {"Working folder", SheetFieldKind::Text, &Job::folder},
    {"Comment", SheetFieldKind::Text, &Job::comment},
};
constexpr const char* kEnabledLabel = "Enabled";

constexpr FieldRow<JobNumber> kSettings[] = {
    {"Maximum run time (ms, -1: no limit)", SheetFieldKind::Number, &Job::maxRunTime},
    {"Idle minutes", SheetFieldKind::Number, &Job::idleMinutes},
    {"Idle deadline (minutes)", SheetFieldKind::Number, &Job::idleDeadline},
    {"Retries", SheetFieldKind::Number, &Job::retryCount},
    {"Minutes between retries", SheetFieldKind::Number, &Job::retryInterval},
    {"Priority", SheetFieldKind::Number, &Job::priority},
    {"Job flags", SheetFieldKind::Number, &Job::flags},
    {"Task flags", SheetFieldKind::Number, &Job::taskFlags},
};

/// The schedule page's fields, one for each column of a trigger row that the user may change.
constexpr FieldRow<TriggerColumn> kTriggerFields[] = {
    {"Type (0 once ... 7 at logon)", SheetFieldKind::Number, TypeColumn},
    {"Begins (YYYYMMDDHHmm)", SheetFieldKind::Text, BeginColumn},
    {"Ends (YYYYMMDD)", SheetFieldKind::Text, EndColumn},
    {"Has an end date", SheetFieldKind::Check, HasEndDateColumn},
    {"Duration (minutes)", SheetFieldKind::Number, DurationColumn},
    {"Repeats every (minutes)", SheetFieldKind::Number, IntervalColumn},
    {"Stops at the end of its duration", SheetFieldKind::Check, KillAtEndColumn},
    {"Disabled", SheetFieldKind::Check, DisabledColumn},
    {"Every so many days", SheetFieldKind::Number, DaysIntervalColumn},
    {"Every so many weeks", SheetFieldKind::Number, WeeksIntervalColumn},
    {"Days of the week (bit 0 Sunday)", SheetFieldKind::Number, DaysOfWeekColumn},
    {"Days of the month (bit 0 the 1st)", SheetFieldKind::Number, DaysOfMonthColumn},
    {"Months (bit 0 January)", SheetFieldKind::Number, MonthsColumn},
    {"Week of the month (5 the last)", SheetFieldKind::Number, WhichWeekColumn},
};

const char* checkText(bool checked) {
    return checked ? "1" : "0";
}

/// A whole number as the sheet holds it; numbers above the signed range show as negative ones, so that "no limit"
/// reads -1.
std::string numberText(uint32_t value) {
    return std::to_string(static_cast<int32_t>(value));
}

/// The sheet checks number fields, so an empty one is all that does not read: it counts as 0.
uint32_t numberOf(const std::string& text) {
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<uint32_t>(value);
}

/// The schedule page's fields of one trigger, as the row of the trigger list holds them.
class PageRow final : public TriggerRow {
public:
    explicit PageRow(std::vector<SheetField>& fields) : m_fields(fields) {}
    std::string text(unsigned column) const override {
        const SheetField* field = find(column);
        return field ? field->value : std::string();
    }
    uint32_t number(unsigned column) const override { return numberOf(text(column)); }
    void setText(unsigned column, const std::string& text) override {
        if (SheetField* field = find(column)) field->value = text;
    }

private:
    SheetField* find(unsigned column) const {
        for (size_t index = 0; index < std::size(kTriggerFields); ++index)
            if (kTriggerFields[index].member == column) return &m_fields[index];
        return nullptr;
    }

    std::vector<SheetField>& m_fields;
};

SheetPage taskPage(const Job& job) {
    SheetPage page{"Task", {}};
    for (const auto& row : kTaskTexts) page.fields.push_back({row.label, row.kind, job.*row.member});
    page.fields.push_back({kEnabledLabel, SheetFieldKind::Check, checkText((job.flags & JobDisabled) == 0)});
    return page;
}

void readTaskPage(const SheetPage& page, Job& job) {
    for (size_t index = 0; index < std::size(kTaskTexts); ++index)
        job.*kTaskTexts[index].member = page.fields[index].value;
    const bool enabled = page.fields[std::size(kTaskTexts)].value == checkText(true);
    job.flags = enabled ? job.flags & ~JobDisabled : job.flags | JobDisabled;
}

/// A page of each trigger's fields; one empty page for a job that has none.
std::vector<SheetPage> schedulePages(const Job& job) {
    std::vector<SheetPage> pages;
    for (size_t index = 0; index < job.triggers.size(); ++index) {
        SheetPage page{job.triggers.size() == 1 ? "Schedule" : fmt::format("Schedule {}", index + 1), {}};
        for (const auto& row : kTriggerFields) page.fields.push_back({row.label, row.kind, "0"});
        PageRow cells(page.fields);
        writeTrigger(cells, job.triggers[index]);
        pages.push_back(std::move(page));
    }
    if (pages.empty()) pages.push_back({"Schedule", {}});
    return pages;
}

/// The triggers of the pages; a job without triggers has one empty page, which gives none.
void readSchedulePages(std::span<SheetPage> pages, size_t triggers, Job& job) {
    job.triggers.clear();
    for (size_t index = 0; index < triggers; ++index) {
        const Trigger trigger = readTrigger(PageRow(pages[index].fields));
        if (!isValid(trigger)) fail(NotShown, "Unable to create property page");
        job.triggers.push_back(trigger);
    }
}

SheetPage settingsPage(const Job& job) {
    SheetPage page{"Settings", {}};
    for (const auto& row : kSettings) page.fields.push_back({row.label, row.kind, numberText(job.*row.member)});
    return page;
}

void readSettingsPage(const SheetPage& page, Job& job) {
    for (size_t index = 0; index < std::size(kSettings); ++index)
        job.*kSettings[index].member = numberOf(page.fields[index].value);
}

intptr_t ownerOf(const kes::ext::CommandParameters& parameters) {
    const intptr_t owner = parameters.longNumber(OwnerParameter).getValue();
    if (owner == kMainWindowOwner) return mainWindow();
    if (owner == kDesktopOwner) return 0;
    return owner;
}

/// The sheet's pages in the order 1, 2, 4, where each kind of page begins among them, and how many triggers the
/// schedule pages show.
struct Pages {
    PropertySheet sheet;
    size_t schedule = 0, settings = 0;
    size_t triggers = 0;
};

Pages pagesOf(const Job& job, uint32_t bits) {
    Pages pages;
    std::vector<SheetPage>& list = pages.sheet.pages;
    if (bits & TaskPage) list.push_back(taskPage(job));
    pages.schedule = list.size();
    if (bits & SchedulePage) std::ranges::move(schedulePages(job), std::back_inserter(list));
    pages.triggers = job.triggers.size();
    pages.settings = list.size();
    if (bits & SettingsPage) list.push_back(settingsPage(job));
    return pages;
}

/// The task page's Enabled goes over the disabled bit of the settings page's flags.
void readPages(Pages& pages, uint32_t bits, Job& job) {
    std::vector<SheetPage>& list = pages.sheet.pages;
    if (bits & SettingsPage) readSettingsPage(list.back(), job);
    if (bits & SchedulePage)
        readSchedulePages(std::span(list).subspan(pages.schedule, pages.settings - pages.schedule), pages.triggers,
                          job);
    if (bits & TaskPage) readTaskPage(list.front(), job);
}

}  // namespace

void showDialog(RuntimeCallback cb) {
    const kes::ext::CommandParameters parameters{cb};
    parameters.require(1);
    Job job = lookUp(parameters, DialogNotFound);
    const auto bits = static_cast<uint32_t>(parameters.shortNumber(PagesParameter).getValue()) & kAllPages;
    if (bits == 0) fail(NoPages, "No property pages selected");
    Pages pages = pagesOf(job, bits);
    const std::string title(parameters.textValue(TitleParameter).bytes());
    pages.sheet.caption = title.empty() ? job.name : title;
    pages.sheet.wizard = parameters.shortNumber(WizardParameter).getValue() > 0;
    pages.sheet.owner = ownerOf(parameters);
    external::HostServices* host = kes::ext::hostServices();
    if (!host || !host->showPropertySheet(pages.sheet)) fail(NotShown, "Unable to create property page");
    if (parameters.shortNumber(SaveParameter).getValue() <= 0) return;
    // Only what the pages show changes: the job may have changed elsewhere while they were open.
    change(
        job.name, [&](Job& stored) { readPages(pages, bits, stored); }, NotShown);
}

}  // namespace taskdeck

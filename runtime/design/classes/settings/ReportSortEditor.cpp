/*
 * Edits the sort levels and the source of a report class. The level list shows a line for each
 * level, while the item field and the four check boxes show the one level held in m_level; what is
 * taken from them goes into the copy and then renews that line. The source is a file class or a
 * list, chosen by flag12, and both are kept in the copy whichever is shown. The settings editor
 * replaces none of the record's fields that this one does, so both windows can be open for one
 * class.
 */
#include <fmt/format.h>

#include "runtime/design/classes/settings/ReportSettingsEditors.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

constexpr TextId kSortTitleText{6200};
constexpr TextId kOptionLetters{6202};
constexpr int16_t kUnknownFileClass = 6201;
constexpr int32_t kMainFileLabel = 930;
constexpr int32_t kMainListLabel = 931;
/// Where a level's line puts the name of its item and its option letters, from 1.
constexpr size_t kNameColumn = 3;
constexpr size_t kLettersColumn = 20;
constexpr std::string_view kUnknownItemName = "#???";
/// Check boxes 10 to 13 are options 1 to 4, kept in the flags of the bit values 1, 2, 8 and 4: option 3 is the fourth
/// flag and option 4 the third.
constexpr size_t kFlagOfOption[] = {0, 1, 3, 2};
constexpr int kOptions = 4;

}  // namespace

ReportSortEditor::ReportSortEditor(const BuiltInWindowRow& row, Library* library, ClassNumber number)
    : ReportClassWindow(row, library, number, OwnerRole::Second) {}

ListField* ReportSortEditor::levelList() const {
    return dynamic_cast<ListField*>(&control(kLevelList));
}

void ReportSortEditor::build() {
    setTitleFrom(static_cast<int32_t>(kSortTitleText));
    for (const int32_t id : {kLevelItem, kMainFile, kMainList}) placeAfterLabel(id);
    // Either result may be null, so later uses test for it.
    m_levelItem = ItemNameField::replacePlaceholder(control(kLevelItem));
    m_mainList = ItemNameField::replacePlaceholder(control(kMainList));
    setChecked(kFromList, copy().flag12);
    if (m_mainList) m_mainList->setItem({library(), 0, 0}, copy().secondFile, false);
    std::string mainFile;
    // The record holds the file class by its record code, so its name is found by walking the file
    // classes, each search starting from the number last found; with no match the field stays
    // empty. takeMainFile goes the other way, from name to code.
    if (!copy().mainFile.isEmpty())
        for (auto listed = library()->findClassOfKind(0, LibraryClassKind::File, {}); listed;
             listed = library()->findClassOfKind(listed->number, LibraryClassKind::File, {}))
            if (static_cast<int32_t>(library()->fileClassRecord(listed->number)) == copy().mainFile.groupCode())
                mainFile = listed->name.view();
    setControlText(kMainFile, mainFile);
    fillLevels();
    showLevel(1);
    showSource();
}

std::string ReportSortEditor::levelLine(int level) const {
    const ReportSortField& sort = settingsCopy().sortFields[static_cast<size_t>(level - 1)];
    std::string line = std::to_string(level);
    std::string name;
    if (!sort.field.isEmpty()) name = itemNames().getItemName(sort.field).view();
    // A name that holds the unknown mark is not shown, though the copy keeps the reference.
    if (name.find(kUnknownItemName) != std::string::npos) name.clear();
    const std::string_view letters = resourceText(kOptionLetters);
    std::string set;
    for (int option = 0; option < kOptions && static_cast<size_t>(option) < letters.size(); ++option)
        if (sort.flags[kFlagOfOption[option]]) set += letters[static_cast<size_t>(option)];
    if (name.empty() && set.empty()) return line;
    // Levels have one digit, so padding to 2 puts the name at column 3: level 2 with the item
    // Customer gives "2 Customer".
    line = fmt::format("{:<{}}{}", line, kNameColumn - 1, name);
    if (set.empty()) return line;
    return fmt::format("{:<{}}{}", line + (line.size() >= kLettersColumn - 1 ? " " : ""), kLettersColumn - 1, set);
}

void ReportSortEditor::fillLevels() {
    ListField* list = levelList();
    if (!list) return;
    list->setUpdateMode(false);
    list->clear();
    for (int level = 1; level <= kLevels; ++level) (void)list->insertLine(level, levelLine(level), level);
    list->setUpdateMode(true);
}

void ReportSortEditor::showLevel(int level) {
    // From here on the level stays within 1 to 9; it is 0 only before the first call, which the
    // take methods test for. The controls are then filled from the copy, so what they held for
    // another level must have been taken before.
    m_level = std::clamp(level, 1, kLevels);
    if (ListField* list = levelList()) list->setCurrentLine(m_level);
    const ReportSortField& sort = copy().sortFields[static_cast<size_t>(m_level - 1)];
    if (m_levelItem) m_levelItem->setItem({library(), 0, 0}, sort.field, false);
    for (int option = 0; option < kOptions; ++option)
        setChecked(kFirstOption + option, sort.flags[kFlagOfOption[option]]);
}

void ReportSortEditor::showSource() {
    const bool fromList = copy().flag12;
    for (const int32_t id : {static_cast<int32_t>(kMainFile), kMainFileLabel}) showControl(id, !fromList);
    for (const int32_t id : {static_cast<int32_t>(kMainList), kMainListLabel}) showControl(id, fromList);
}

void ReportSortEditor::takeLevelItem() {
    if (m_level < 1) return;
    ReportSortField& sort = copy().sortFields[static_cast<size_t>(m_level - 1)];
    // No item clears the whole level, its options included, and the line in the list shrinks to
    // the level's number.
    const std::optional<ItemRef> item = m_levelItem ? m_levelItem->getItem() : std::nullopt;
    if (item && !item->isEmpty())
        sort.field = *item;
    else
        sort = {};
    if (ListField* list = levelList()) (void)list->setLine(m_level, levelLine(m_level), m_level);
}

bool ReportSortEditor::takeMainFile() {
    const std::string name = controlText(kMainFile);
    if (name.empty()) {
        copy().mainFile = {};
        return true;
    }
    // A name that is not a file class is refused and the copy keeps the former reference; an empty
    // name is accepted above and clears it.
    const auto found = library()->findClass(name, {});
    if (!found || found->kind != LibraryClassKind::File) {
        alertMessage(kUnknownFileClass);
        return false;
    }
    copy().mainFile = {{library(), 0, 0}, static_cast<int32_t>(library()->fileClassRecord(found->number)), 0};
    return true;
}

void ReportSortEditor::takeMainList() {
    const std::optional<ItemRef> item = m_mainList ? m_mainList->getItem() : std::nullopt;
    copy().secondFile = item.value_or(ItemRef());
}

void ReportSortEditor::takeOptions() {
    if (m_level < 1) return;
    ReportSortField& sort = copy().sortFields[static_cast<size_t>(m_level - 1)];
    for (int option = 0; option < kOptions; ++option)
        sort.flags[kFlagOfOption[option]] = isChecked(kFirstOption + option);
    if (ListField* list = levelList()) (void)list->setLine(m_level, levelLine(m_level), m_level);
}

bool ReportSortEditor::handleEditorAction(const WindowAction& action) {
    const bool left = action.is(WindowAction::Kind::Edited) || action.is(WindowAction::Kind::LeftForwards);
    if (left) {
        if (action.control == kLevelItem) takeLevelItem();
        if (action.control == kMainList) takeMainList();
        // Only kMainFile can refuse its text. Other fields answer false once taken, which lets the
        // base class go on with the action.
        if (action.control != kMainFile || takeMainFile()) return false;
        setCurrentField(&control(kMainFile));
        return true;
    }
    if (!action.is(WindowAction::Kind::Click)) return false;
    const int32_t id = action.control;
    if (id >= kFirstOption && id < kFirstOption + kOptions) {
        checkBoxClicked(id);
        takeOptions();
        return true;
    }
    switch (id) {
        case kLevelList:
            if (ListField* list = levelList(); list && list->currentLine() >= 1) showLevel(list->currentLine());
            return true;
        case kFromList:
            checkBoxClicked(id);
            copy().flag12 = isChecked(id);
            showSource();
            return true;
        case kClearAll:
            // The list and the controls do not follow the copy by themselves, so both are filled
            // again.
            copy().sortFields = {};
            fillLevels();
            showLevel(1);
            return true;
        default: return false;
    }
}

bool ReportSortEditor::mayAccept() {
    const std::optional<ItemRef> item = m_levelItem ? m_levelItem->getItem() : std::nullopt;
    // Options may have been ticked for a level that has no item. With level 4 shown, two boxes
    // ticked and no item, level 4 is emptied before the record is written; the other levels are
    // not looked at.
    if ((!item || item->isEmpty()) && m_level >= 1) copy().sortFields[static_cast<size_t>(m_level - 1)] = {};
    return true;
}

void ReportSortEditor::replaceOwnFields(ReportSettings& stored) const {
    stored.flag12 = settingsCopy().flag12;
    stored.mainFile = settingsCopy().mainFile;
    stored.secondFile = settingsCopy().secondFile;
    stored.sortFields = settingsCopy().sortFields;
}

}  // namespace pardo

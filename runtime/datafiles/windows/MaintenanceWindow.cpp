#include "runtime/datafiles/windows/MaintenanceWindow.h"

#include <algorithm>
#include <optional>

#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileLock.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/io/FileNames.h"
#include "runtime/datafiles/io/Folder.h"
#include "runtime/datafiles/maintenance/SegmentMaintenance.h"
#include "runtime/datafiles/windows/MaintenanceWork.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/output/listings/ClassListings.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/ObjectCallEvent.h"

namespace pardo {
namespace {

constexpr PlaceholderRow kSlotListPlaceholders[] = {
    {.control = MaintenanceWindow::kList, .kind = ControlFieldKind::List}};
const BuiltInWindowRow kRenameRow{.windowId = RenameSlotsWindow::kWindowId,
                                  .templateId = RenameSlotsWindow::kWindowId,
                                  .opener = OpenerRule::OnePerProcess};
const BuiltInWindowRow kSegmentsRow{.windowId = SegmentsWindow::kWindowId,
                                    .templateId = SegmentsWindow::kWindowId,
                                    .opener = OpenerRule::OnePerProcess};
const BuiltInWindowRow kFolderRow{.windowId = SegmentFolderWindow::kWindowId,
                                  .templateId = SegmentFolderWindow::kWindowId,
                                  .opener = OpenerRule::OnePerProcess};
const BuiltInWindowRow kSlotsRow{.windowId = MaintenanceWindow::kWindowId,
                                 .templateId = MaintenanceWindow::kWindowId,
                                 .opener = OpenerRule::OnePerProcess,
                                 .owner = OwnerRule::None,
                                 .placeholders = kSlotListPlaceholders};

constexpr TextId kTitle{14000};
constexpr TextId kConfirmDelete{14001};
constexpr TextId kDeleting{14002};
constexpr TextId kConfirmRepair{14003};
constexpr TextId kRepairing{14004};
constexpr TextId kRepaired{14005};
constexpr TextId kRenameLabel{14006};
constexpr TextId kNameInUse{14007};
constexpr TextId kSegmentLine{14008};
constexpr TextId kSizeRange{14009};
constexpr int32_t kNotRemovable = 14010;
constexpr int32_t kNoMoreSegments = 14011;
constexpr TextId kGrowing{14012};
/// The size of a new segment, in blocks.
constexpr uint32_t kNewSegmentSize = 20;
constexpr size_t kLongestFolder = 255;
constexpr TextId kDidNotGrow{14013};
constexpr TextId kGrewLess{14014};
/// Segment numbers up to this one are followed by a space, so that the sizes stand in line.
constexpr uint16_t kLastOneDigitSegment = 9;
constexpr size_t kLongestSizeText = 10;
constexpr TextId kStillNeeded{14015};
/// The longest name that the rename window takes.
constexpr size_t kLongestName = 255;
constexpr std::string_view kWidestName = "XXXXXXXXXXXXXXX";
constexpr int32_t kMenuNumber = 1400;
constexpr TextId kMenuTitle{14100};
/// The window's menu stands at this place of the menu bar.
constexpr int32_t kMenuPosition = 300;
constexpr TextId kHeadings{14021};
constexpr TextId kBlocksUnknown{14026};
constexpr uint16_t kFirstSegment = 1;
constexpr int16_t kNoWindow = 1109;
constexpr char kSeparator = HeadedListField::kColumnSeparator;

}  // namespace

MaintenanceWindow::MaintenanceWindow(const BuiltInWindowRow& row, Library* library, DataFileHandle* file)
    : BuiltInWindow(row, library), m_file(file) {
    maintenanceBegins();
}

MaintenanceWindow::~MaintenanceWindow() {
    // A window that closes while in front was never deactivated: its menu leaves the bar with it.
    installMenu(false);
    maintenanceEnds();
}

MaintenanceWindow* MaintenanceWindow::openFor(DataFileHandle& file) {
    if (MaintenanceWindow* window = shown()) {
        if (NativeWindow* native = window->nativeWindow()) native->bringToFront(true);
        return window;
    }
    return openWindow<MaintenanceWindow>(kSlotsRow, nullptr, &file);
}

int16_t MaintenanceWindow::openMaintenanceWindow() {
    DataFileHandle* file = currentDataFile();
    if (!file) {
        postAfterOpeningDataFile(kWindowId);
        return 0;
    }
    return openFor(*file) ? 0 : kNoWindow;
}

MaintenanceWindow* MaintenanceWindow::shown() {
    return find<MaintenanceWindow>(kWindowId);
}

std::unique_ptr<ScreenObject> MaintenanceWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                      const ScreenRect& rect) {
    auto list =
        std::make_unique<HeadedListField>(placeholderRequest(placeholder, rect, PlaceholderFrame::BorderAndScroll));
    std::string heading(resourceText(kHeadings));
    std::ranges::replace(heading, ',', kSeparator);
    list->setHeading(heading);
    return list;
}

HeadedListField* MaintenanceWindow::slotList() const {
    return dynamic_cast<HeadedListField*>(findChild(kList));
}

void MaintenanceWindow::build() {
    if (NativeWindow* native = nativeWindow(); native && m_file)
        native->setTitle(fillText(kTitle, dataFileSegmentName(*m_file, kFirstSegment, false).view()).view());
    if (HeadedListField* list = slotList()) list->setSeveralSelectable(true);
    fill();
}

std::string MaintenanceWindow::slotLine(uint32_t slot, const SlotInfo& info) const {
    const auto column = [](auto number) { return kSeparator + std::to_string(number); };
    std::string line = info.name + column(info.fieldCount) + column(info.recordCount) + column(info.averageRecord) +
                       column(info.longestRecord);
    line += kSeparator;
    line += info.blocks < 0 ? std::string(resourceText(kBlocksUnknown)) : std::to_string(info.blocks);
    line += kSeparator;
    line += booleanText(booleanState(info.usesLockedRecordList));
    line += kSeparator + definitionBitsText(fileClassStoredDefinitionWord(*m_file, slot));
    return line;
}

void MaintenanceWindow::fill() {
    HeadedListField* list = slotList();
    if (!list || !m_file) return;
    if (const DataFileError error = dataFileSlotUsage(*m_file, m_usage); error != DataFileError::None) {
        alertMessage(static_cast<int32_t>(takeDataFileError(error)));
        closeWindow();
        return;
    }
    list->setUpdateMode(false);
    list->clear();
    uint32_t slot = 0;
    while (dataFileNextSlot(*m_file, slot)) {
        if (const std::optional<SlotInfo> info = dataFileSlotInfo(*m_file, m_usage, slot))
            (void)list->insertLine(0, slotLine(slot, *info), static_cast<int32_t>(slot));
    }
    list->setUpdateMode(true);
}

std::vector<uint32_t> MaintenanceWindow::selectedSlots() const {
    std::vector<uint32_t> slots;
    if (HeadedListField* list = slotList())
        for (int32_t line = 1; line <= list->lineCount(); ++line)
            if (list->isLineSelected(line)) slots.push_back(static_cast<uint32_t>(list->getLineDatum(line)));
    return slots;
}

bool MaintenanceWindow::mayChange(DataFileLock& lock) const {
    if (dataFileIsReadOnly(*m_file)) {
        alertMessage(kRefusesChangesAlert);
        return false;
    }
    if (lock.lock(m_file) != DataFileError::None) {
        alertMessage(kFileInUseAlert);
        return false;
    }
    return true;
}

void MaintenanceWindow::deleteSelected() {
    const std::vector<uint32_t> slots = selectedSlots();
    if (slots.empty()) return beep();
    DataFileLock lock;
    if (!mayChange(lock)) return;
    for (const uint32_t slot : slots) dataFileDetachSlotBuffers(*m_file, slot);
    SlotConnection obstacle;
    if (const DataFileError checked = dataFileCheckSlotsDeletable(*m_file, slots, obstacle);
        checked == DataFileError::ClassIsConnected) {
        const std::string names = std::string(dataFileSlotName(*m_file, obstacle.child).view()) + ", " +
                                  std::string(dataFileSlotName(*m_file, obstacle.parent).view());
        return alertMessage(0, fillText(kStillNeeded, names).view());
    } else if (checked != DataFileError::None) {
        return alertMessage(static_cast<int32_t>(takeDataFileError(checked)));
    }
    if (!askYesNo(0, fillText(kConfirmDelete, std::to_string(slots.size())).view())) return;
    const WaitCursor waiting;
    DataFileError deleted = DataFileError::None;
    {
        const Working working(kDeleting);
        deleted = dataFileDeleteSlots(*m_file, slots);
    }
    if (deleted != DataFileError::None) alertMessage(static_cast<int32_t>(takeDataFileError(deleted)));
    fill();
}

void MaintenanceWindow::repairStructure() {
    DataFileLock lock;
    if (!mayChange(lock) || !askYesNo(0, resourceText(kConfirmRepair))) return;
    uint32_t freeBlocks = 0;
    DataFileError repaired = DataFileError::None;
    const WaitCursor waiting;
    {
        const Working working(kRepairing);
        repaired = dataFileRepairStructure(*m_file, freeBlocks);
    }
    fill();
    if (repaired != DataFileError::None) return alertMessage(static_cast<int32_t>(takeDataFileError(repaired)));
    alertMessage(0, fillText(kRepaired, std::to_string(freeBlocks)).view());
}

void MaintenanceWindow::switchLockTables() {
    const std::vector<uint32_t> slots = selectedSlots();
    if (slots.empty()) return beep();
    DataFileLock lock;
    if (!mayChange(lock)) return;
    const WaitCursor waiting;
    const std::optional<SlotInfo> first = dataFileSlotInfo(*m_file, m_usage, slots.front());
    const bool useList = !(first && first->usesLockedRecordList);
    for (const uint32_t slot : slots) {
        dataFileDetachSlotBuffers(*m_file, slot);
        if (const DataFileError set = dataFileSetSlotLockTable(*m_file, slot, useList); set != DataFileError::None) {
            alertMessage(static_cast<int32_t>(takeDataFileError(set)));
            break;
        }
    }
    fill();
}

void MaintenanceWindow::printReport() {
    OutputRuntime* output = OutputRuntime::installed();
    if (!output) return beep();
    (void)listDataFile(*output, output->destinations().settings().code, *m_file);
}

bool MaintenanceWindow::runMenuCommand(int32_t command) {
    switch (command) {
        case kRepairStructure: repairStructure(); return true;
        case kReport: printReport(); return true;
        case kLockTables: switchLockTables(); return true;
        case kSegments:
            if (dataFileIsReadOnly(*m_file)) return alertMessage(kRefusesChangesAlert), true;
            (void)SegmentsWindow::openFor(*this);
            return true;
        default: return false;
    }
}

void MaintenanceWindow::doCommand(int32_t command, int32_t /*first*/, int32_t /*second*/) {
    (void)runMenuCommand(command);
}

void MaintenanceWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (endsMaintenanceWindow(code, a)) closeWindow();
    BuiltInWindow::notify(code, a, b);
}

void MaintenanceWindow::activationChanged(bool active) {
    installMenu(active);
    if (active) {
        if (AppDialogs* dialogs = appDialogs()) dialogs->setModeFlag(true, false);
        return;
    }
    if (anotherWindowInFront()) closeWindow();
}

bool MaintenanceWindow::anotherWindowInFront() const {
    const NativeWindow* front = frontWindow();
    if (!front || front == nativeWindow()) return false;
    // The windows that rename classes and manage segments come in front of it while they work for it.
    const auto isFront = [front](const BuiltInWindow* window) { return window && window->nativeWindow() == front; };
    return !isFront(RenameSlotsWindow::shown()) && !isFront(SegmentsWindow::shown()) &&
           !isFront(SegmentFolderWindow::shown());
}

void MaintenanceWindow::installMenu(bool on) {
    if (!on) {
        m_menu.install(0);
        m_menu.release();
        return;
    }
    m_menu.create(kMenuNumber, resourceText(kMenuTitle));
    m_menu.clearItems();
    m_menu.buildFromTexts(static_cast<int32_t>(kMenuTitle) + 1, false);
    for (int32_t command = 0; m_menu.nextCommand(command);)
        m_menu.setItemEvent(command, std::make_unique<ObjectCallEvent>(*this, command));
    m_menu.install(kMenuPosition);
}

bool MaintenanceWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(kDelete)) {
        deleteSelected();
        return true;
    }
    if (action.isClickOn(kRename)) {
        if (selectedSlots().empty()) return beep(), true;
        DataFileLock lock;
        if (mayChange(lock)) (void)RenameSlotsWindow::openFor(*this);
        return true;
    }
    return false;
}

RenameSlotsWindow::RenameSlotsWindow(const BuiltInWindowRow& row, Library* library, MaintenanceWindow& owner)
    : BuiltInWindow(row, library), m_owner(owner), m_slots(owner.selectedSlots()) {}

RenameSlotsWindow* RenameSlotsWindow::openFor(MaintenanceWindow& owner) {
    if (RenameSlotsWindow* previous = shown()) previous->closeWindow();
    return openWindow<RenameSlotsWindow>(kRenameRow, nullptr, owner);
}

RenameSlotsWindow* RenameSlotsWindow::shown() {
    return find<RenameSlotsWindow>(kWindowId);
}

void RenameSlotsWindow::build() {
    setControlText(kLabel, fillText(kRenameLabel, kWidestName).view());
    if (auto* name = dynamic_cast<TextField*>(&control(kName))) name->setMaxLength(kLongestName);
    if (m_slots.empty()) beep();
    advance();
}

void RenameSlotsWindow::advance() {
    if (m_next >= m_slots.size()) {
        closeWindow();
        return;
    }
    m_slot = m_slots[m_next++];
    const std::string name(dataFileSlotName(*m_owner.dataFile(), m_slot).view());
    setControlText(kLabel, fillText(kRenameLabel, name).view());
    setControlText(kName, name);
}

bool RenameSlotsWindow::rename(const std::string& name) {
    DataFileHandle& file = *m_owner.dataFile();
    const std::string current(dataFileSlotName(file, m_slot).view());
    if (name != current && dataFileFindSlotByName(file, name) != 0) {
        alertMessage(0, fillText(kNameInUse, name).view());
        return false;
    }
    DataFileLock lock;
    if (!m_owner.mayChange(lock)) return false;
    dataFileDetachSlotBuffers(file, m_slot);
    if (const DataFileError renamed = dataFileRenameSlot(file, m_slot, name); renamed != DataFileError::None) {
        alertMessage(static_cast<int32_t>(takeDataFileError(renamed)));
        return false;
    }
    m_owner.fill();
    return true;
}

bool RenameSlotsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.isClickOn(WindowAction::kCancelButton)) {
        advance();
        return true;
    }
    if (!action.is(WindowAction::Kind::Accept) && !action.isClickOn(WindowAction::kDefaultButton)) return false;
    const std::string name = controlText(kName);
    if (name.empty()) {
        beep();
        return true;
    }
    if (rename(name)) advance();
    return true;
}

SegmentsWindow::SegmentsWindow(const BuiltInWindowRow& row, Library* library, MaintenanceWindow& owner)
    : BuiltInWindow(row, library), m_file(*owner.dataFile()) {
    readSegments();
    for (uint16_t segment = 1; segment <= m_shown; ++segment) m_wanted[segment] = dataFileSegmentSize(m_file, segment);
}

SegmentsWindow* SegmentsWindow::openFor(MaintenanceWindow& owner) {
    if (SegmentsWindow* previous = shown()) previous->closeWindow();
    return openWindow<SegmentsWindow>(kSegmentsRow, nullptr, owner);
}

SegmentsWindow* SegmentsWindow::shown() {
    return find<SegmentsWindow>(kWindowId);
}

void SegmentsWindow::readSegments() {
    m_shown = std::min(dataFileSegmentCount(m_file), kMostShown);
}

uint16_t SegmentsWindow::currentSegment() const {
    auto* list = dynamic_cast<ListField*>(findChild(kList));
    return list ? static_cast<uint16_t>(list->currentLine()) : 0;
}

void SegmentsWindow::build() {
    if (auto* size = dynamic_cast<TextField*>(&control(kSize))) size->setMaxLength(kLongestSizeText);
    fillList();
    if (auto* list = dynamic_cast<ListField*>(findChild(kList)); list && m_shown > 0) list->setCurrentLine(1);
    showCurrent();
}

void SegmentsWindow::fillList() {
    auto* list = dynamic_cast<ListField*>(findChild(kList));
    if (!list) return;
    const int32_t current = list->currentLine();
    list->clear();
    for (uint16_t segment = 1; segment <= m_shown; ++segment) {
        const std::string number = std::to_string(segment) + (segment <= kLastOneDigitSegment ? " " : "");
        (void)list->insertLine(segment, filledWith(kSegmentLine, {number, std::to_string(m_wanted[segment])}));
    }
    if (current > 0) list->setCurrentLine(std::min<int32_t>(current, m_shown));
    enableControl(kRemove, m_shown > 1 && canRemoveSegment(m_file.dataFile(), m_shown));
    enableControl(kAdd, dataFileCanAddSegment(m_file));
}

void SegmentsWindow::showCurrent() {
    if (const uint16_t segment = currentSegment()) setControlText(kSize, std::to_string(m_wanted[segment]));
}

bool SegmentsWindow::takeSize() {
    const uint16_t segment = currentSegment();
    if (segment == 0) return true;
    const uint32_t recorded = dataFileSegmentSize(m_file, segment);
    const std::optional<int32_t> size = textToInt(controlText(kSize));
    if (!size || *size < 0 || static_cast<uint32_t>(*size) < recorded || static_cast<uint32_t>(*size) > kLargestSize) {
        alertMessage(0, filledWith(kSizeRange, {std::to_string(recorded)}));
        return false;
    }
    m_wanted[segment] = static_cast<uint32_t>(*size);
    fillList();
    return true;
}

void SegmentsWindow::removeLast() {
    DataFileLock lock;
    if (lock.lock(&m_file) != DataFileError::None) return alertMessage(kFileInUseAlert);
    if (m_shown <= 1 || !canRemoveSegment(m_file.dataFile(), m_shown)) return alertMessage(kNotRemovable);
    const WaitCursor waiting;
    const DataFileError removed = dataFileRemoveLastSegment(m_file, m_shown);
    readSegments();
    fillList();
    if (removed != DataFileError::None) alertMessage(static_cast<int32_t>(takeDataFileError(removed)));
}

void SegmentsWindow::askForFolder() {
    DataFileLock lock;
    if (lock.lock(&m_file) != DataFileError::None) return alertMessage(kFileInUseAlert);
    if (!dataFileCanAddSegment(m_file)) return alertMessage(kNoMoreSegments);
    (void)SegmentFolderWindow::openFor(*this);
}

int16_t SegmentsWindow::addSegmentIn(const std::string& folder) {
    const WaitCursor waiting;
    if (!dataFileCanAddSegment(m_file)) return static_cast<int16_t>(kNoMoreSegments);
    const DataFileError added = dataFileAddSegment(m_file, kNewSegmentSize, Folder(folder));
    const uint16_t before = m_shown;
    readSegments();
    for (uint16_t segment = before + 1; segment <= m_shown; ++segment)
        m_wanted[segment] = dataFileSegmentSize(m_file, segment);
    fillList();
    if (auto* list = dynamic_cast<ListField*>(findChild(kList)); list && m_shown > 0) list->setCurrentLine(m_shown);
    showCurrent();
    return added == DataFileError::None ? 0 : static_cast<int16_t>(takeDataFileError(added));
}

void SegmentsWindow::extendAndClose() {
    std::optional<Working> working;
    for (uint16_t segment = 1; segment <= m_shown; ++segment) {
        const uint32_t recorded = dataFileSegmentSize(m_file, segment);
        if (m_wanted[segment] <= recorded) continue;
        if (!working) working.emplace(kGrowing);
        uint32_t reached = m_wanted[segment];
        if (const DataFileError grown = dataFileExtendSegment(m_file, segment, reached); grown != DataFileError::None)
            alertMessage(static_cast<int32_t>(takeDataFileError(grown)));
        if (reached < m_wanted[segment])
            alertMessage(0, filledWith(reached == recorded ? kDidNotGrow : kGrewLess,
                                       {std::to_string(segment), std::to_string(reached)}));
    }
    working.reset();
    closeWindow();
}

bool SegmentsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.isClickOn(WindowAction::kCancelButton)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::LeftForwards) && action.control == kSize) {
        (void)takeSize();
        return true;
    }
    if (action.isClickOn(kList) && !action.is(WindowAction::Kind::DoubleClick)) {
        showCurrent();
        return true;
    }
    if (action.isClickOn(kRemove)) {
        removeLast();
        return true;
    }
    if (action.isClickOn(kAdd)) {
        askForFolder();
        return true;
    }
    const bool accepts = action.is(WindowAction::Kind::Accept) || action.isClickOn(WindowAction::kDefaultButton) ||
                         action.is(WindowAction::Kind::DoubleClick);
    if (!accepts) return false;
    if (takeSize()) extendAndClose();
    return true;
}

SegmentFolderWindow::SegmentFolderWindow(const BuiltInWindowRow& row, Library* library, SegmentsWindow& owner)
    : BuiltInWindow(row, library), m_owner(owner) {}

SegmentFolderWindow* SegmentFolderWindow::openFor(SegmentsWindow& owner) {
    if (SegmentFolderWindow* previous = shown()) previous->closeWindow();
    return openWindow<SegmentFolderWindow>(kFolderRow, nullptr, owner);
}

SegmentFolderWindow* SegmentFolderWindow::shown() {
    return find<SegmentFolderWindow>(kWindowId);
}

void SegmentFolderWindow::build() {
    auto* list = dynamic_cast<ListField*>(findChild(kList));
    if (!list) return;
    std::string folder;
    int32_t line = 0;
    for (size_t counter = 0; nextSearchFolder(counter, folder);)
        (void)list->insertLine(++line, prefixFolder({}, Folder(folder)));
    if (line > 0) list->setCurrentLine(1);
}

void SegmentFolderWindow::addInCurrentFolder() {
    auto* list = dynamic_cast<ListField*>(findChild(kList));
    if (!list || list->currentLine() == 0) return beep();
    DataFileLock lock;
    if (lock.lock(&m_owner.dataFile()) != DataFileError::None) {
        alertMessage(kFileInUseAlert);
    } else {
        std::string folder = list->lineText(list->currentLine());
        if (folder.size() > kLongestFolder) folder.resize(kLongestFolder);
        if (const int16_t added = m_owner.addSegmentIn(folder); added != 0) alertMessage(added);
    }
    closeWindow();
}

bool SegmentFolderWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.isClickOn(WindowAction::kCancelButton)) {
        closeWindow();
        return true;
    }
    const bool accepts = action.is(WindowAction::Kind::Accept) || action.isClickOn(WindowAction::kDefaultButton) ||
                         action.is(WindowAction::Kind::DoubleClick);
    if (!accepts) return false;
    addInCurrentFolder();
    return true;
}

}  // namespace pardo

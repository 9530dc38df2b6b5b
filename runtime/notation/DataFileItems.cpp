/*
 * Answers notation requests on open data files, their slots and their segments, and on the groups
 * that hold them. An item's handleRequest splits the request into group, method and asked with
 * GroupRequest::of, answers what it knows and leaves the rest to handleCommonRequest; the group
 * functions fall back on answerGroupDefaults instead. The items keep a bare DataFileHandle pointer
 * and a number, no copy of the file's data, so figures are read from the file at the time of the
 * request. For that reason the open check has to come before the pointer is dereferenced. Members
 * found through a group get that group as parent, while makeDataFileItem and fileGroup build a
 * fresh chain down from a new root.
 */
#include "runtime/notation/DataFileItems.h"

#include <array>

#include "runtime/datafiles/client/DataFileHandle.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/format/Block.h"
#include "runtime/datafiles/io/FileNames.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

namespace file_property {
// An item that carries this code was reached as the root's current data file; handleRequest
// compares propertyCode() with it before it lets a data file be assigned.
constexpr int16_t kCurrentDataFile = kCurrentDataFileProperty;
constexpr int16_t kPath = 102;
constexpr int16_t kShared = 114;
constexpr int16_t kSize = 180;
constexpr int16_t kFreeSpace = 181;
constexpr int16_t kBookkeeping = 182;
constexpr int16_t kSlots = 183;
constexpr int16_t kSegments = 184;
}  // namespace file_property

namespace slot_property {
// Read through dataFileSlotFlag. The same flag makes SlotItem refuse an assignment to
// kLockedRecordList.
constexpr int16_t kBuiltIn = 190;
constexpr int16_t kFieldCount = 191;
constexpr int16_t kRecordCount = 192;
constexpr int16_t kAverageRecord = 193;
constexpr int16_t kLongestRecord = 194;
constexpr int16_t kLockedRecordList = 196;
}  // namespace slot_property

// The array size is written out by hand: one code more without raising it does not compile, and a
// size too large leaves zeros at the end of the list. The same goes for the two lists below.
constexpr auto kDataFileProperties =
    withCommonProperties(std::array<int16_t, 10>{64, 67, 68, 114, 102, 180, 181, 182, 183, 184});
constexpr auto kSlotProperties =
    withCommonProperties(std::array<int16_t, 9>{190, 191, 192, 193, 194, 180, 196, 246, 195});
constexpr auto kSegmentProperties = withCommonProperties(std::array<int16_t, 2>{102, 180});

// The length given out with the character type when a path's type is asked for. Reading a path
// does not cut it to this length.
constexpr int32_t kPathLength = 255;
// Signed and 64 bits wide, so that rounding a byte count up to whole blocks in addSegment is not
// done in 32-bit or unsigned arithmetic.
constexpr auto kFileBlockBytes = static_cast<int64_t>(kBlockSize);

// Hands the pointer to the host and reads nothing through it, so it can be called for an item that
// has outlived its file.
bool isOpen(const DataFileHandle* file) {
    return notationHost().isOpenDataFile(file);
}

/// The item's group of the data file's slots or segments, for its owner.
std::unique_ptr<NotationItem> fileGroup(DataFileHandle* file, int16_t group) {
    // The parent chain is built anew: root, group of data files, data file, then this group.
    return makeItem<PropertyItem>(makeDataFileItem(file), group);
}

/// What the members of a data file's groups answer alike: a fresh copy of the member, its type, its group and its
/// number. False for anything else.
bool answerFileMember(const NotationItem& member, const GroupRequest& asked, DataFileHandle* file, int16_t group,
                      int32_t number, Value& result) {
    // kValue has two roles: as a method it means a plain read, as a group it means the member
    // itself. The first case below needs both at once.
    const bool reads = asked.method == property::kValue;
    switch (asked.group) {
        case property::kValue: {
            // Returning false leaves the result unset, so the caller goes on to its own switch and
            // then to the common answers.
            if (!reads) return false;
            std::unique_ptr<NotationItem> copy = member.clone();
            // The copy gets a newly built parent chain, so the answer does not depend on the path
            // by which the member was reached.
            copy->setParent(fileGroup(file, group));
            answerItem(result, std::move(copy));
            return true;
        }
        case property::kType:
        case property::kSubtype:
        case property::kLength:
            if (!reads) return false;
            // The subtype is the number of the item class, which tells a slot from a segment
            // although both have the type Object.
            dataTypeConstant(asked.group, DataType::Object, static_cast<uint8_t>(member.itemClass()), 0, result);
            return true;
        case property::kOwner:
        case property::kNumber:
            // Owner and number can be used but not assigned here: a method other than a read or
            // kCanUse returns false.
            if (asked.method == property::kCanUse) {
                result.setInt(1);
            } else if (!reads) {
                return false;
            } else if (asked.group == property::kNumber) {
                result.setInt(number);
            } else {
                answerItem(result, fileGroup(file, group));
            }
            return true;
        default: return false;
    }
}

// The data file.

std::unique_ptr<NotationItem> slotMember(const CallRecord& call, const NotationItem& owner, DataFileHandle* file,
                                         uint32_t slot, bool byNumber) {
    // Here the parent comes from the running call and its owner, unlike fileGroup, which starts
    // from a new root. byNumber is true when the slot was looked up by its number, and false when
    // it was found by name or by walking the directory.
    auto item = makeItem<SlotItem>(groupParent(call, owner, file_property::kSlots), file, slot);
    item->setByNumber(byNumber);
    return item;
}

std::unique_ptr<NotationItem> segmentMember(const CallRecord& call, const NotationItem& owner, DataFileHandle* file,
                                            uint16_t segment) {
    auto item = makeItem<SegmentItem>(groupParent(call, owner, file_property::kSegments), file, segment);
    // Segments are marked as found by number in each case, since answerSegments has no search by
    // name.
    item->setByNumber(true);
    return item;
}

constexpr int16_t kSlotMethods[] = {40, 41, 42, 47};
// The add argument count is 0, and answerSlots has no case for adding or removing a slot.
constexpr GroupDefaults kSlotDefaults{ItemClass::Slot, 0, kSlotMethods, TextId{0}, TextId{0}};
constexpr int16_t kSegmentMethods[] = {41, 42, 44, 47, 49};
// The two arguments are the name whose folder is used and the size in bytes, in the order in which
// addSegment reads them.
constexpr uint16_t kSegmentAddArguments = 2;
constexpr GroupDefaults kSegmentDefaults{ItemClass::Segment, kSegmentAddArguments, kSegmentMethods, TextId{922},
                                         TextId{0}};

void answerSlots(DataFileItem& owner, const GroupRequest& asked, Request request, const CallRecord& call,
                 Value& result) {
    // Dereferenced without a check: DataFileItem::handleRequest calls this after it has found the
    // file open.
    DataFileHandle& file = *owner.file();
    if (asked.asked != 0) return answerGroupDefaults(owner, kSlotDefaults, request, call, result);
    switch (asked.method) {
        case property::kValue: return answerItem(result, groupParent(call, owner, asked.group));
        case group_method::kFindByName: {
            const uint32_t slot = dataFileFindSlotByName(file, argumentText(call, 1));
            // Slot numbers start at 1, so 0 stands for a name that was not found.
            if (slot == 0) return answerNone(result);
            return answerItem(result, slotMember(call, owner, &file, slot, false));
        }
        case group_method::kFindByNumber: {
            const int32_t slot = argumentInt(call, 1);
            // A number counts as a slot when the directory has a name for it. The sign is tested
            // first because the cast would turn -1 into 4294967295.
            if (slot <= 0 || dataFileSlotName(file, static_cast<uint32_t>(slot)).view().empty())
                return answerNone(result);
            return answerItem(result, slotMember(call, owner, &file, static_cast<uint32_t>(slot), true));
        }
        case group_method::kFirst:
        case group_method::kNext: {
            // First and next share one walk. It starts at 0 for first and at the given slot for
            // next, and dataFileNextSlot moves the number on to the slot that is answered.
            uint32_t slot = 0;
            if (asked.method == group_method::kNext) {
                const auto after = argumentOfClass<SlotItem>(call, 1);
                // A slot item of another data file is turned down, as its number would mean a
                // different slot in this directory.
                if (!after || after->file() != &file) return answerNone(result);
                slot = after->slot();
            }
            if (!dataFileNextSlot(file, slot)) return answerNone(result);
            return answerItem(result, slotMember(call, owner, &file, slot, false));
        }
        default: return answerGroupDefaults(owner, kSlotDefaults, request, call, result);
    }
}

// Takes a 32-bit number so that the range is tested before it is narrowed: 65537 cast to 16 bits
// would pass for segment 1. A number within the count whose segment has no size does not count as
// a segment.
bool hasSegment(const DataFileHandle& file, int32_t segment) {
    return segment >= 1 && segment <= dataFileSegmentCount(file) &&
           dataFileSegmentSize(file, static_cast<uint16_t>(segment)) > 0;
}

/// A new segment of the size asked for, in the folder of the name given, or beside the first segment.
void addSegment(DataFileItem& owner, const GroupRequest& asked, const CallRecord& call, Value& result) {
    DataFileHandle& file = *owner.file();
    // The three add methods share this code, and firstAddArgument tells where their common
    // arguments begin. Whether before or after was asked makes no difference to where the segment
    // goes.
    const int first = asked.firstAddArgument();
    const std::string name = argumentText(call, first);
    Value bytes;
    call.argument(first + 1, bytes);
    // Rounds up to whole blocks: one byte more than two blocks asks for three. A size of zero
    // comes out as 0 blocks and is refused on the next line, as is a read-only file.
    const int64_t blocks = (static_cast<int64_t>(bytes.getNumber()) + kFileBlockBytes - 1) / kFileBlockBytes;
    if (blocks <= 0 || file.dataFile().isReadOnly()) return answerNone(result);
    // From a name, just the folder part is used; the file part is dropped. An empty name passes on
    // an empty folder.
    const Folder folder{name.empty() ? std::string() : folderPart(name)};
    if (dataFileAddSegment(file, static_cast<uint32_t>(blocks), folder) != DataFileError::None)
        return answerNone(result);
    // The new segment is the last one, so the count read after the add is its number.
    answerItem(result, segmentMember(call, owner, &file, dataFileSegmentCount(file)));
}

void answerSegments(DataFileItem& owner, const GroupRequest& asked, Request request, const CallRecord& call,
                    Value& result) {
    DataFileHandle& file = *owner.file();
    // Has to stand before the general test of asked, which would give the question to the group
    // defaults, and they are not told whether the file is read-only.
    if (asked.method == group_method::kAdd && asked.asked == property::kCanUse)
        return answerFlag(result, !file.dataFile().isReadOnly());
    if (asked.asked != 0) return answerGroupDefaults(owner, kSegmentDefaults, request, call, result);
    // Gives null for an argument that is not a segment item, and also for a segment of another
    // data file, so next and remove have one case to turn down.
    const auto argumentSegment = [&]() -> std::unique_ptr<SegmentItem> {
        auto segment = argumentOfClass<SegmentItem>(call, 1);
        return segment && segment->file() == &file ? std::move(segment) : nullptr;
    };
    switch (asked.method) {
        case property::kValue: return answerItem(result, groupParent(call, owner, asked.group));
        case group_method::kFindByNumber:
        case group_method::kFirst: {
            // First is the same as finding number 1. It does not search on when segment 1 has no
            // size.
            const int32_t segment = asked.method == group_method::kFirst ? 1 : argumentInt(call, 1);
            if (!hasSegment(file, segment)) return answerNone(result);
            return answerItem(result, segmentMember(call, owner, &file, static_cast<uint16_t>(segment)));
        }
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: return addSegment(owner, asked, call, result);
        case group_method::kNext: {
            const auto after = argumentSegment();
            if (!after) return answerNone(result);
            // Passes over numbers without a segment: if 2 has no size, the one after 1 is 3. The
            // 32-bit counter keeps 65535 + 1 from wrapping to 0.
            for (int32_t next = after->segment() + 1; next <= dataFileSegmentCount(file); ++next)
                if (hasSegment(file, next))
                    return answerItem(result, segmentMember(call, owner, &file, static_cast<uint16_t>(next)));
            return answerNone(result);
        }
        case group_method::kRemove: {
            const auto segment = argumentSegment();
            // An argument that is not a segment of this file answers false before the data file is
            // touched.
            return answerFlag(result,
                              segment && dataFileRemoveLastSegment(file, segment->segment()) == DataFileError::None);
        }
        default: return answerGroupDefaults(owner, kSegmentDefaults, request, call, result);
    }
}

bool makeCurrentDataFile(const CallRecord& call) {
    const std::string name = argumentText(call, 1);
    NotationHost& host = notationHost();
    // Looks among the open files and takes the first whose name matches. A name that matches none
    // answers false; no file is opened for it.
    for (DataFileHandle* file : host.openDataFiles())
        if (sameText(host.dataFileName(*file), name, true)) return host.setCurrentDataFile(*file);
    return false;
}

}  // namespace

DataFileItem::DataFileItem(DataFileHandle* file, int16_t propertyCode)
    : NotationItem(ItemClass::DataFile, propertyCode, kDataFileProperties), m_file(file) {}

bool DataFileItem::isOpen() const {
    // The member function hides the free one of the same name, so the namespace has to be written
    // out.
    return paths::isOpen(m_file);
}

bool DataFileItem::sameFields(const NotationItem& other) const {
    // The cast is not checked: other must already be known to be a data file item. The property
    // code is not compared, so the current data file equals the same file reached through the
    // group.
    return static_cast<const DataFileItem&>(other).m_file == m_file;
}

std::unique_ptr<NotationItem> DataFileItem::makeChild(int16_t code) const {
    // Both library codes lead to a scope object item instead of the child the base class would
    // make.
    if (code == scope_object::kLibrary || code == scope_object::kCurrentLibrary)
        return std::make_unique<ScopeObjectItem>(code);
    return NotationItem::makeChild(code);
}

void DataFileItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (!isOpen()) return handleCommonRequest(request, call, result);
    const GroupRequest asked = GroupRequest::of(request);
    // The three groups take the request whole, with its asked part. They must therefore come
    // before the line that sends requests with asked set to the common answers.
    if (asked.group == file_property::kSlots) return answerSlots(*this, asked, request, call, result);
    if (asked.group == file_property::kSegments) return answerSegments(*this, asked, request, call, result);
    if (asked.group == kLibrariesGroup) return answerLibrariesGroup(*this, request, call, result);
    if (asked.asked != 0) return handleCommonRequest(request, call, result);
    DataFileHandle& file = *m_file;
    const bool reads = asked.method == property::kValue;
    const bool asksCanAssign = asked.method == property::kCanAssign;
    const bool current = propertyCode() == file_property::kCurrentDataFile;
    // A case that breaks instead of returning ends in handleCommonRequest after the switch, so a
    // method not dealt with here still gets the common answer.
    switch (asked.group) {
        case property::kValue:
        case property::kDataFile:
            if (reads) return answerItem(result, makeDataFileItem(m_file));
            break;
        case property::kName:
            // Reading the name of the current data file property is left to the common answers; a
            // member of the group gives the file's own name. Assigning renames the file in both
            // cases.
            if (reads && propertyCode() == property::kNone) return result.setText(notationHost().dataFileName(file));
            if (asked.method == property::kAssign) {
                const std::string name = argumentText(call, 1);
                return answerFlag(result, !name.empty() && notationHost().renameDataFile(file, name));
            }
            if (asksCanAssign) return result.setInt(1);
            break;
        case property::kType:
        case property::kSubtype:
        case property::kLength:
            if (reads)
                return dataTypeConstant(asked.group, DataType::Object, static_cast<uint8_t>(ItemClass::DataFile), 0,
                                        result);
            break;
        case property::kAssign:
            // Here kAssign is the group and the method is a plain read, which means assigning to
            // the item itself. Assigning to one of its properties comes the other way round, with
            // kAssign as the method.
            if (reads && current) return answerFlag(result, makeCurrentDataFile(call));
            break;
        case property::kCanAssign:
            if (reads && current) return result.setInt(1);
            break;
        case property::kOwner:
            if (reads) return answerItem(result, groupParent(call, RootItem(), kDataFilesGroup));
            if (asked.method == property::kCanUse) return result.setInt(1);
            break;
        case file_property::kShared:
            if (reads) return answerFlag(result, file.isShared());
            if (asked.method == property::kAssign) {
                const bool shared = argumentIsSet(call);
                // Success means that setShared gave back the state asked for. Asking for unshared
                // and getting false back therefore answers true.
                return answerFlag(result, file.setShared(shared) == shared);
            }
            if (asksCanAssign) return result.setInt(1);
            break;
        case file_property::kPath:
            // A data file goes by the path of its first segment.
            if (reads) return result.setText(dataFileSegmentName(file, 1, true).view());
            if (property::isTypeRequest(asked.method))
                return dataTypeConstant(asked.method, DataType::Character, 0, kPathLength, result);
            break;
        case file_property::kSize:
        case file_property::kFreeSpace:
        case file_property::kBookkeeping: {
            if (!reads) break;
            const StorageSizes sizes = dataFileSpaceUsage(file);
            const uint32_t blocks = asked.group == file_property::kSize        ? sizes.total
                                    : asked.group == file_property::kFreeSpace ? sizes.free
                                                                               : sizes.overhead;
            // The sizes are counts of blocks and the answer is in bytes. The product is taken in
            // double because it can exceed 32 bits.
            return result.setNumber(static_cast<double>(blocks) * static_cast<double>(kFileBlockBytes));
        }
        default: break;
    }
    handleCommonRequest(request, call, result);
}

std::unique_ptr<NotationItem> makeSlotItem(DataFileHandle* file, uint32_t slot) {
    return makeItem<SlotItem>(fileGroup(file, file_property::kSlots), file, slot);
}

std::unique_ptr<NotationItem> makeDataFileItem(DataFileHandle* file) {
    std::unique_ptr<NotationItem> root = std::make_unique<RootItem>();
    // The file is not tested here; the item does that at each request.
    return makeItem<DataFileItem>(NotationItem::childOf(root, kDataFilesGroup, false), file);
}

SlotItem::SlotItem(DataFileHandle* file, uint32_t slot)
    : NotationItem(ItemClass::Slot, property::kNone, kSlotProperties), m_file(file), m_slot(slot) {}

bool SlotItem::sameFields(const NotationItem& other) const {
    const auto& slot = static_cast<const SlotItem&>(other);
    return slot.m_file == m_file && slot.m_slot == m_slot;
}

void SlotItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const GroupRequest asked = GroupRequest::of(request);
    if (!isOpen(m_file) || asked.asked != 0) return handleCommonRequest(request, call, result);
    DataFileHandle& file = *m_file;
    const bool reads = asked.method == property::kValue;
    // A lambda, so that the usage is gathered just for the requests that need it, and can be
    // gathered again after a change.
    const auto info = [&] {
        SlotUsageTable usage{};
        (void)dataFileSlotUsage(file, usage);
        return dataFileSlotInfo(file, usage, m_slot);
    };
    // Comes before the switch, so what slots and segments have in common is settled there; below
    // are the properties of slots alone.
    if (answerFileMember(*this, asked, m_file, file_property::kSlots, static_cast<int32_t>(m_slot), result)) return;
    switch (asked.group) {
        case property::kName:
            if (reads && propertyCode() == property::kNone)
                return result.setText(dataFileSlotName(file, m_slot).view());
            break;
        case slot_property::kBuiltIn:
            if (reads) return answerFlag(result, dataFileSlotFlag(file, m_slot));
            break;
        case slot_property::kFieldCount:
        case slot_property::kRecordCount:
        case slot_property::kAverageRecord:
        case slot_property::kLongestRecord:
        case file_property::kSize: {
            if (!reads) break;
            const std::optional<SlotInfo> slot = info();
            // A slot without information answers 0 for each of these figures.
            if (!slot) return result.setInt(0);
            switch (asked.group) {
                case slot_property::kFieldCount: return result.setInt(slot->fieldCount);
                case slot_property::kRecordCount: return result.setInt(static_cast<int32_t>(slot->recordCount));
                case slot_property::kAverageRecord: return result.setInt(static_cast<int32_t>(slot->averageRecord));
                case slot_property::kLongestRecord: return result.setInt(static_cast<int32_t>(slot->longestRecord));
                default: return result.setInt(static_cast<int32_t>(std::max(slot->blocks, 0) * kFileBlockBytes));
            }
        }
        case slot_property::kLockedRecordList: {
            if (asked.method == property::kCanAssign) return result.setInt(1);
            const std::optional<SlotInfo> slot = info();
            if (reads) return answerFlag(result, slot && slot->usesLockedRecordList);
            if (asked.method != property::kAssign) break;
            const bool wanted = argumentIsSet(call);
            // A slot with the built-in flag keeps its setting: the assignment answers false and
            // nothing is written.
            if (dataFileSlotFlag(file, m_slot)) return answerFlag(result, false);
            (void)dataFileSetSlotLockTable(file, m_slot, wanted);
            // The slot is read again and the answer rests on what it now says, not on what the
            // setter returned.
            const std::optional<SlotInfo> after = info();
            return answerFlag(result, after && after->usesLockedRecordList == wanted);
        }
        default: break;
    }
    handleCommonRequest(request, call, result);
}

SegmentItem::SegmentItem(DataFileHandle* file, uint16_t segment)
    : NotationItem(ItemClass::Segment, property::kNone, kSegmentProperties), m_file(file), m_segment(segment) {}

bool SegmentItem::sameFields(const NotationItem& other) const {
    const auto& segment = static_cast<const SegmentItem&>(other);
    return segment.m_file == m_file && segment.m_segment == m_segment;
}

bool SegmentItem::appendSegmentTokens(PathWriter& out) const {
    // The path names a segment by its number.
    return appendMemberSegment(out, m_segment);
}

void SegmentItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const GroupRequest asked = GroupRequest::of(request);
    if (!isOpen(m_file) || asked.asked != 0) return handleCommonRequest(request, call, result);
    DataFileHandle& file = *m_file;
    const bool reads = asked.method == property::kValue;
    if (answerFileMember(*this, asked, m_file, file_property::kSegments, m_segment, result)) return;
    switch (asked.group) {
        case property::kName:
            // A segment has no name of its own, so its number stands in as text: segment 2 is
            // named "2".
            if (reads) return result.setText(intToText(m_segment).view());
            if (asked.method == property::kCanUse) return result.setInt(1);
            break;
        case file_property::kPath:
            if (reads) return result.setText(dataFileSegmentName(file, m_segment, true).view());
            if (property::isTypeRequest(asked.method))
                return dataTypeConstant(asked.method, DataType::Character, 0, kPathLength, result);
            break;
        case file_property::kSize: {
            if (reads)
                return result.setInt(static_cast<int32_t>(dataFileSegmentSize(file, m_segment) * kFileBlockBytes));
            if (asked.method == property::kCanAssign) return result.setInt(1);
            if (asked.method != property::kAssign) break;
            Value bytes;
            call.argument(1, bytes);
            const int32_t wanted = roundToInt32((bytes.getNumber() + 255) / static_cast<double>(kFileBlockBytes));
            // A size that comes to no blocks, or to a negative count, is refused before the
            // segment is touched.
            if (wanted <= 0) return answerFlag(result, false);
            auto size = static_cast<uint32_t>(wanted);
            const bool grown = dataFileExtendSegment(file, m_segment, size) == DataFileError::None;
            // size is compared with the request once more after the call, so an extension that
            // ended with a different size answers false.
            return answerFlag(result, grown && size == static_cast<uint32_t>(wanted));
        }
        default: break;
    }
    handleCommonRequest(request, call, result);
}

namespace {

constexpr int16_t kDataFilesMethods[] = {40, 42, 44, 47, 49};
constexpr uint16_t kOpenDataFileArguments = 0x0301;
constexpr GroupDefaults kDataFilesDefaults{ItemClass::DataFile, kOpenDataFileArguments, kDataFilesMethods, TextId{904},
                                           TextId{905}};

// Null for an argument that is not a data file item and for one whose file has been closed, so
// callers get no pointer to a closed file.
DataFileHandle* dataFileArgument(const CallRecord& call) {
    const auto item = argumentOfClass<DataFileItem>(call, 1);
    return item && item->isOpen() ? item->file() : nullptr;
}

}  // namespace

void answerDataFilesGroup(NotationItem& root, Request request, const CallRecord& call, Value& result) {
    const GroupRequest asked = GroupRequest::of(request);
    NotationHost& host = notationHost();
    // Takes null as well and answers none for it, which lets the cases below pass on a failed
    // lookup or a failed opening as it is.
    const auto member = [&](DataFileHandle* file) {
        if (!file) return answerNone(result);
        answerItem(result, makeItem<DataFileItem>(groupParent(call, root, kDataFilesGroup), file));
    };
    if (asked.asked != 0) return answerGroupDefaults(root, kDataFilesDefaults, request, call, result);
    // One list serves the whole request; its order decides what first and next mean.
    const std::vector<DataFileHandle*> open = host.openDataFiles();
    switch (asked.method) {
        case property::kValue: return answerItem(result, groupParent(call, root, kDataFilesGroup));
        case group_method::kFindByName: {
            const std::string name = argumentText(call, 1);
            for (DataFileHandle* file : open)
                if (sameText(host.dataFileName(*file), name, true)) return member(file);
            return answerNone(result);
        }
        case group_method::kFirst: return member(open.empty() ? nullptr : open.front());
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: {
            // Adding a member opens a data file. The arguments are the path, a number that counts
            // as set when it is not 0, and a text. An empty path answers none without asking the
            // host.
            const int first = asked.firstAddArgument();
            const std::string path = argumentText(call, first);
            if (path.empty()) return answerNone(result);
            return member(host.openDataFile(path, argumentInt(call, first + 1) != 0, argumentText(call, first + 2)));
        }
        case group_method::kNext: {
            DataFileHandle* file = dataFileArgument(call);
            const auto at = std::ranges::find(open, file);
            // The last file has no next one: with A, B and C open, B gives C and C gives none. The
            // test of file comes first, so a bad argument ends as none too.
            return member(file && at != open.end() && at + 1 != open.end() ? *(at + 1) : nullptr);
        }
        case group_method::kRemove: {
            DataFileHandle* file = dataFileArgument(call);
            // Items that still hold this pointer are not told of the closing; their own open check
            // at the next request finds it out.
            return answerFlag(result, file && host.closeDataFile(*file));
        }
        default: return answerGroupDefaults(root, kDataFilesDefaults, request, call, result);
    }
}

}  // namespace pardo::paths

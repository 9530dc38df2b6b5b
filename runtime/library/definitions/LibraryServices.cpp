#include "runtime/library/definitions/LibraryServices.h"

#include <algorithm>
#include <map>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "runtime/foundation/dates/DateText.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/definitions/ClassDefinitions.h"

namespace pardo {
namespace {

constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};

/// The owner library's class that holds the definitions of each registered file class, by library.
std::map<std::pair<const Library*, ClassNumber>, ClassNumber>& ownerClasses() {
    static std::map<std::pair<const Library*, ClassNumber>, ClassNumber> owners;
    return owners;
}

/// A class name as the data client and the data file hold it.
std::string clientName(std::string_view libraryName) {
    std::string name(libraryName);
    inboundMap().convertBuffer({reinterpret_cast<uint8_t*>(name.data()), name.size()});
    return name;
}

}  // namespace

std::pair<Library*, ClassNumber> resolveFileClassOwner(Library& library, ClassNumber number) {
    Library* owner = library.settings().ownerLibrary;
    const auto found = ownerClasses().find({&library, number});
    if (!owner || found == ownerClasses().end()) return {&library, number};
    return {owner, found->second};
}

void registerFileClasses(Library& library) {
    for (auto listed = library.findClassOfKind(0, LibraryClassKind::File, kEveryClass); listed;
         listed = library.findClassOfKind(listed->number, LibraryClassKind::File, kEveryClass))
        registerFileClass(library, listed->number);
}

void registerFileClass(Library& library, ClassNumber number) {
    if (!file_class_number::isAccepted(number)) return;
    const std::string name = clientName(library.className(number).view());
    const ItemScope scope{.library = &library};
    const auto group = static_cast<int32_t>(number);
    if (library.client().setClassName(scope, group, name) != DataFileError::None) return;
    if (DataFileHandle* dataFile = currentDataFile()) library.client().setClassDataFile(scope, group, dataFile);
    ownerClasses().erase({&library, number});
    Library* owner = library.settings().ownerLibrary;
    if (!owner) return;
    const auto found = owner->findClass(library.className(number).view(), kEveryClass);
    if (found && found->kind == LibraryClassKind::File) ownerClasses()[{&library, number}] = found->number;
}

DataFileError renameFileClassSlot(Library& library, ClassNumber number, std::string_view oldName) {
    if (!file_class_number::isAccepted(number)) return DataFileError::None;
    DataFileHandle* handle = library.client().classDataFile({.library = &library}, static_cast<int32_t>(number));
    if (!handle) handle = currentDataFile();
    if (!handle) return DataFileError::None;
    RecordContext& context = currentRecordContext();
    DataFile& file = handle->dataFile();
    const uint32_t slot = findSlotByName(context, file, clientName(oldName));
    const std::string newName = clientName(library.className(number).view());
    const uint32_t taken = findSlotByName(context, file, newName);
    if (slot == 0 || (taken != 0 && taken != slot)) return DataFileError::None;
    return renameSlot(context, file, slot, newName);
}

std::unique_ptr<DefinitionList> fileClassDefinitions(Library& library, ClassNumber number) {
    if (!file_class_number::isAccepted(number)) return nullptr;
    const auto [owner, ownerNumber] = resolveFileClassOwner(library, number);
    if (owner->classKind(ownerNumber) != LibraryClassKind::File) return nullptr;
    DataFileError error = DataFileError::None;
    ClassDefinitions definitions(*owner, ownerNumber, &error);
    if (error != DataFileError::None || !definitions.hasRow()) return nullptr;
    return std::make_unique<DefinitionList>(definitions.definitionsWithConnections());
}

ClassKind fileClassMode(Library& library, ClassNumber number) {
    if (!file_class_number::isAccepted(number) || library.classKind(number) != LibraryClassKind::File)
        return ClassKind::Unavailable;
    DataFileError error = DataFileError::None;
    ClassDefinitions definitions(library, number, &error);
    if (error != DataFileError::None) return ClassKind::Unavailable;
    return static_cast<ClassKind>(definitions.mode());
}

DataFileError setFileClassMode(Library& library, ClassNumber number, ClassKind mode) {
    if (!file_class_number::isAccepted(number) || library.classKind(number) != LibraryClassKind::File)
        return DataFileError::Declined;
    DataFileError error = DataFileError::None;
    {
        ClassDefinitions definitions(library, number, &error);
        if (error != DataFileError::None) return error;
        definitions.setMode(static_cast<int32_t>(mode));
        definitions.save(true);
    }
    library.client().dropClassData({.library = &library}, static_cast<int32_t>(number));
    return DataFileError::None;
}

// Copies.

void takeClassDates(const ClassRef& source, const ClassRef& target) {
    for (const int field : {class_field::kCreated, class_field::kModified})
        (void)target.library->setDirectoryField(target.number, field,
                                                source.library->directoryField(source.number, field));
}

DataFileError packClassData(const ClassRef& ref, std::vector<uint8_t>& packed) {
    const ClassDataUse from(*ref.library, ref.number);
    if (from.error() != DataFileError::None) return from.error();
    from.row().saveRow();
    const Bytes bytes = from.row().packedData();
    packed.assign(bytes.begin(), bytes.end());
    return DataFileError::None;
}

DataFileError storePackedClassData(const ClassRef& target, Bytes packed) {
    DataFileError error = DataFileError::None;
    {
        // The block replaces the target's loaded copy, which is held for that.
        const ClassDataUse to(*target.library, target.number);
        if (to.error() != DataFileError::None) return to.error();
        target.library->setClassDataFromBlock(target.number, packed);
        error = target.library->writeClassData(target.number, std::nullopt);
    }
    // The loaded copy holds nothing but the block now: dropping it leaves the class as it is stored.
    if (error != DataFileError::None) target.library->forgetClass(target.number);
    return error;
}

DataFileError copyClassData(const ClassRef& source, const ClassRef& target) {
    if (source.library != target.library) return DataFileError::Declined;
    if (source.library->classKind(source.number) != target.library->classKind(target.number))
        return DataFileError::Declined;
    std::vector<uint8_t> packed;
    if (const DataFileError error = packClassData(source, packed); error != DataFileError::None) return error;
    if (const DataFileError error = storePackedClassData(target, packed); error != DataFileError::None) return error;
    takeClassDates(source, target);
    return DataFileError::None;
}

DataFileError duplicateClass(Library& library, ClassNumber number, std::string_view name, ClassNumber& copy) {
    const auto kind = library.classKind(number);
    if (!kind) return DataFileError::Declined;
    if (const DataFileError error = library.createClass(name, *kind, copy); error != DataFileError::None) return error;
    const DataFileError error = copyClassData({&library, number}, {&library, copy});
    if (error != DataFileError::None) {
        (void)library.deleteClass(copy);
        copy = 0;
    }
    return error;
}

// Listing lines.

namespace {

constexpr TextId kListingDateFormat{13027};
constexpr int16_t kNoDateYear = 1900;

struct KindText {
    LibraryClassKind kind;
    TextId text;
};
constexpr KindText kKindTexts[] = {
    {LibraryClassKind::File, TextId{13041}},   {LibraryClassKind::Window, TextId{13043}},
    {LibraryClassKind::Report, TextId{13044}}, {LibraryClassKind::RowTable, TextId{13045}},
    {LibraryClassKind::Menu, TextId{13042}},   {LibraryClassKind::SystemTable, TextId{13048}},
};

/// Puts the text at the column, counted from 1, after at least one space when the line reaches it already.
void placeAt(std::string& line, int column, std::string_view text) {
    const size_t at = static_cast<size_t>(std::max(column, 1) - 1);
    if (line.size() < at)
        line.resize(at, ' ');
    else if (!line.empty())
        line += ' ';
    line += text;
}

std::string listedDate(const Value& value) {
    static const DateFormat format(resourceText(kListingDateFormat));
    std::string text(formatDate(value.getDate(), format).view());
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

ListingParts classListParts(Library& library, ClassNumber number) {
    ListingParts parts;
    const int32_t flags = library.classFlags(number);
    parts.hidden = (flags & class_flag::kHidden) != 0;
    parts.alwaysListed = (flags & class_flag::kAlwaysListed) != 0;
    parts.name = std::string(library.className(number).view());
    const auto kind = library.classKind(number).value_or(LibraryClassKind::None);
    const auto* text = std::ranges::find_if(kKindTexts, [&](const KindText& entry) { return entry.kind == kind; });
    if (text != std::end(kKindTexts)) parts.kind = std::string(resourceText(text->text));
    const Value modified = library.directoryField(number, class_field::kModified);
    parts.modified = listedDate(modified);
    parts.created = listedDate(library.directoryField(number, class_field::kCreated));
    parts.size = std::string(intToText(library.directoryField(number, class_field::kDataSize).getInt()).view());
    parts.dated = modified.getDate().year != kNoDateYear && modified.getDate().hasDate;
    return parts;
}

ListingLine classListLine(Library& library, ClassNumber number, const ListingTabs& tabs) {
    const ListingParts parts = classListParts(library, number);
    ListingLine line;
    constexpr int kHiddenMark = 3, kListedMark = 2;
    if (parts.hidden) placeAt(line.text, tabs[0] - kHiddenMark, "*");
    if (parts.alwaysListed) placeAt(line.text, tabs[0] - kListedMark, "+");
    placeAt(line.text, tabs[0], parts.name);
    if (!parts.kind.empty()) placeAt(line.text, tabs[1], parts.kind);
    placeAt(line.text, tabs[2], parts.modified);
    placeAt(line.text, tabs[3], parts.created);
    placeAt(line.text, tabs[4] + 1 - static_cast<int>(parts.size.size()), parts.size);
    line.dated = parts.dated;
    return line;
}

int32_t baseYear(const Library& library) {
    const int32_t year = const_cast<Library&>(library).settings().baseYear;
    return year <= 0 ? Host::kDefaultCenturyBase : year;
}

void setBaseYear(Library& library, int32_t year) {
    library.settings().baseYear = year;
}

}  // namespace pardo

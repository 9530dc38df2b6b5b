/*
 * Answers notation requests about a file class with what its library's data client and the current
 * record context hold. Each request first checks that the class still exists, then builds a
 * short-lived request object that picks an answer by property code and by what is asked of that
 * property. A request which that object does not answer goes on to the common answers. The item
 * keeps only the class reference and caches no state, so a changed binding or mode shows at the
 * next request.
 */
#include "runtime/notation/FileClassItem.h"

#include <array>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/library/Library.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/DataFileItems.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PreferenceChoices.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

namespace file_class_property {
constexpr int16_t kMode = 580;
constexpr int16_t kBoundFile = 585;
constexpr int16_t kSlot = 586;
}  // namespace file_class_property

// The numbers are those of kMode, kBoundFile and kSlot above; a property added to one place must
// be added to the other.
constexpr auto kFileClassDataProperties = withCommonProperties(std::array<int16_t, 3>{580, 585, 586});

/// The constants that name the modes of a file class; their values are the data client's class kinds.
constexpr ConstantRange kModeConstants{290, 299};

// The returned true means that the request has been answered, even when the answer itself is
// false; returning false instead would pass the request on to the common answers.
bool answeredFlag(Value& result, bool flag) {
    answerFlag(result, flag);
    return true;
}

bool answeredNone(Value& result) {
    answerNone(result);
    return true;
}

/// Answers one request about a valid file class; false leaves it to the common answers.
class FileClassRequest {
public:
    FileClassRequest(const FileClassItem& item, GroupRequest asked, const CallRecord& call, Value& result)
        : m_item(item), m_asked(asked), m_call(call), m_result(result) {}

    bool answer();

private:
    // The group code of the request names the property and the method code what is wanted of it;
    // type requests are a further kind, tested where a property has a type to give.
    bool reads() const { return m_asked.method == property::kValue; }
    bool asksCanAssign() const { return m_asked.method == property::kCanAssign; }
    bool assigns() const { return m_asked.method == property::kAssign; }
    /// The type that request 4, 5 or 6 asks of an object of the item class.
    bool answerType(int16_t request, ItemClass subtype) const;

    bool answerBoundFile();
    bool answerMode();
    bool answerSlot();

    // The library pointer is used without a test here and in scope(), so a request object may be
    // built only for an item whose isValid() holds, as handleRequest does.
    DataClient& client() const { return m_item.ref().library->client(); }
    ItemScope scope() const { return {.library = m_item.ref().library}; }
    int32_t group() const { return static_cast<int32_t>(m_item.ref().number); }
    // Looked up anew at each call and null when the client has no such class; both the mode and
    // the slot test it before use.
    ClassDescriptor* descriptor() const { return client().findClass(scope(), group()); }

    // References to the caller's item, call and result, so the object must not outlive the request
    // that it answers.
    const FileClassItem& m_item;
    GroupRequest m_asked;
    const CallRecord& m_call;
    Value& m_result;
};

bool FileClassRequest::answerType(int16_t request, ItemClass subtype) const {
    dataTypeConstant(request, DataType::Object, static_cast<uint8_t>(subtype), 0, m_result);
    return true;
}

// Serves two property codes. An assigned file must be open, while a read falls back from the
// class's own file to the current one.
bool FileClassRequest::answerBoundFile() {
    if (property::isTypeRequest(m_asked.method)) return answerType(m_asked.method, ItemClass::DataFile);
    if (asksCanAssign()) return answeredFlag(m_result, true);
    if (assigns()) {
        const auto file = argumentOfClass<DataFileItem>(m_call, 1);
        const bool open = file && file->isOpen();
        // The tests run in this order because file may be empty: it is used only once open is
        // true. A wrong or closed file answers false and leaves the binding alone; the file that
        // is already bound answers true without being set again.
        if (!open || client().classDataFile(scope(), group()) == file->file()) return answeredFlag(m_result, open);
        return answeredFlag(m_result, client().setClassDataFile(scope(), group(), file->file()));
    }
    if (!reads()) return false;
    DataFileHandle* file = client().classDataFile(scope(), group());
    // A class with no file of its own reads as bound to the current data file; none is answered
    // only when there is no current file either.
    if (!file) file = notationHost().currentDataFile();
    if (!file) return answeredNone(m_result);
    answerItem(m_result, makeDataFileItem(file));
    return true;
}

bool FileClassRequest::answerMode() {
    if (asksCanAssign()) return answeredFlag(m_result, true);
    ClassDescriptor* const found = descriptor();
    // Without a descriptor there is no mode to read or set, so the common answers take the
    // request.
    if (!found) return false;
    RecordContext& context = currentRecordContext();
    if (reads()) {
        m_result.setConstantOrInt(kModeConstants, static_cast<int32_t>(context.classKind(*found)));
        return true;
    }
    if (!assigns()) return false;
    Value argument;
    m_call.argument(1, argument);
    // Only a constant names a mode: an integer of the same value leaves mode empty, and the
    // assignment then answers false.
    const std::optional<int32_t> mode =
        argument.type() == DataType::Constant ? argument.constantValue(kModeConstants) : std::nullopt;
    // Keeps the casts to ClassKind below within the kinds from ReadWrite to Unavailable.
    const bool known = mode && *mode >= static_cast<int32_t>(ClassKind::ReadWrite) &&
                       *mode <= static_cast<int32_t>(ClassKind::Unavailable);
    if (!known) return answeredFlag(m_result, false);
    // The application's main file accepts only the kinds that isDataFileKind() accepts; any other
    // is refused before a buffer is made for it.
    if (!isDataFileKind(static_cast<ClassKind>(*mode)) && isApplicationMainFile(m_item.ref()))
        return answeredFlag(m_result, false);
    // The mode is that of the class's buffer in the context, which is made first.
    const bool buffered = context.recordBuffer(*found) != nullptr;
    return answeredFlag(m_result,
                        buffered && context.setClassKind(*found, static_cast<ClassKind>(*mode)) == DataFileError::None);
}

bool FileClassRequest::answerSlot() {
    if (property::isTypeRequest(m_asked.method)) return answerType(m_asked.method, ItemClass::Slot);
    if (!reads()) return false;
    ClassDescriptor* const found = descriptor();
    // Takes only the class's own file, with no fallback to the current one: a class that is not
    // bound reads as having no slot, though its data file property may still name a file.
    DataFileHandle* file = client().classDataFile(scope(), group());
    RecordBuffer* buffer = found && file ? currentRecordContext().recordBuffer(*found) : nullptr;
    if (!buffer || !buffer->fileClass()) return answeredNone(m_result);
    answerItem(m_result, makeSlotItem(file, buffer->fileClass()->number()));
    return true;
}

bool FileClassRequest::answer() {
    // A request with a further code asks about a method rather than for its result; none of those
    // is answered here.
    if (m_asked.asked != 0) return false;
    switch (m_asked.group) {
        case property::kValue:
            if (!reads()) return false;
            answerItem(m_result, makeFileClassItem(m_item.ref()));
            return true;
        case property::kName:
            // An item reached through a property leaves its name to the common answers, so the
            // class name is given only for an item without one.
            if (!reads() || m_item.propertyCode() != property::kNone) return false;
            m_result.setText(m_item.ref().library->className(m_item.ref().number).view());
            return true;
        case property::kType:
        case property::kSubtype:
        case property::kLength: return reads() && answerType(m_asked.group, ItemClass::FileClassData);
        case property::kNumber:
            if (m_asked.method == property::kCanUse) return answeredFlag(m_result, true);
            if (!reads()) return false;
            m_result.setInt(group());
            return true;
        case property::kDataFile:
        case file_class_property::kBoundFile: return answerBoundFile();
        case file_class_property::kMode: return answerMode();
        case file_class_property::kSlot: return answerSlot();
        default: return false;
    }
}

}  // namespace

FileClassItem::FileClassItem(const ClassRef& ref, int16_t propertyCode)
    : NotationItem(ItemClass::FileClassData, propertyCode, fileClassDataProperties()), m_ref(ref) {}

bool FileClassItem::isValid() const {
    // The liveness test must come first, since the second half uses the library pointer.
    return isLiveClass(m_ref) && m_ref.library->fileClassRecord(m_ref.number) != 0;
}

bool FileClassItem::sameFields(const NotationItem& other) const {
    // The cast is unchecked, so the other item must already be known to be a FileClassItem.
    return sameClass(static_cast<const FileClassItem&>(other).m_ref, m_ref);
}

void FileClassItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (isValid() && FileClassRequest(*this, GroupRequest::of(request), call, result).answer()) return;
    // The value of an item whose class is gone is none; its other requests still get the common
    // answers.
    if (!isValid() && request.codes[0] == property::kValue && request.codes[1] == 0) return answerNone(result);
    handleCommonRequest(request, call, result);
}

bool FileClassItem::appendSegmentTokens(PathWriter& out) const {
    return appendMemberSegment(out, static_cast<int32_t>(m_ref.number));
}

std::span<const int16_t> fileClassDataProperties() {
    return kFileClassDataProperties;
}

std::unique_ptr<NotationItem> makeFileClassItem(const ClassRef& ref) {
    // Built by stepping down from the class item, so that the chain holds the class above this
    // item.
    std::unique_ptr<NotationItem> owner = makeGenericClassItem(ref, LibraryClassKind::File);
    return NotationItem::childOf(owner, kFileDataProperty, false);
}

}  // namespace pardo::paths

/*
 * Answers requests about one class of a library by passing them to handlers chosen by the class's
 * kind: definitions and groups for a file class, an item list for a window or report class. A
 * handler that returns false has declined, and the request moves on until the common answer takes
 * it. The item keeps just the class reference and kind, so validity is checked again per request,
 * before the library pointer is followed. Definitions and item lists are opened for a single
 * request, and an assignment changes the opened view before the class data is written through the
 * library.
 */
#include "runtime/notation/LibraryClassItem.h"

#include <array>

#include "runtime/library/Library.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/FileIndexItems.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/SortFieldItems.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/live/MenuItems.h"
#include "runtime/notation/live/StatusBarItems.h"
#include "runtime/widgets/attributes/ClassAttributes.h"

namespace pardo::paths {
namespace {

namespace file_property {
constexpr int16_t kClassWord = 246;
constexpr int16_t kMode = 580;
constexpr int16_t kConnections = 582;
constexpr int16_t kIndexes = 581;
}  // namespace file_property

// The array size has to match the list: with a larger size the remaining elements would silently
// become property code 0, while a smaller one does not compile.
constexpr auto kWindowClassProperties = withCommonProperties(
    std::array<int16_t, 34>{400, 401, 402, 403, 404, 405, 406, 407, 408, 426, 409, 410, 411, 412, 413, 414, 415,
                            416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 430, 464, 800, 653, 111, 811, 212});
constexpr auto kReportClassProperties = withCommonProperties(std::array<int16_t, 21>{
    520, 521, 522, 523, 524, 525, 526, 527, 528, 529, 534, 530, 664, 531, 532, 418, 419, 420, 421, 422, 533});
constexpr auto kFileClassProperties = withCommonProperties(std::array<int16_t, 4>{580, 246, 581, 582});

// Kinds without a case of their own are given the window item class, yet propertiesOfKind gives
// them just the common properties. A new kind therefore needs a look at both switches.
ItemClass itemClassOfKind(LibraryClassKind kind) {
    switch (kind) {
        case LibraryClassKind::File: return ItemClass::FileClass;
        case LibraryClassKind::Report: return ItemClass::ReportClass;
        case LibraryClassKind::RowTable: return ItemClass::RowTableClass;
        default: return ItemClass::WindowClass;
    }
}

std::span<const int16_t> propertiesOfKind(LibraryClassKind kind) {
    switch (kind) {
        case LibraryClassKind::File: return kFileClassProperties;
        case LibraryClassKind::Window: return kWindowClassProperties;
        case LibraryClassKind::Report: return kReportClassProperties;
        default: return commonPropertyList;
    }
}

}  // namespace

LibraryClassItem::LibraryClassItem(const ClassRef& ref, LibraryClassKind kind, int16_t propertyCode)
    : NotationItem(itemClassOfKind(kind), propertyCode, propertiesOfKind(kind)), m_ref(ref), m_kind(kind) {}

bool LibraryClassItem::isValid() const {
    return isLiveClass(m_ref);
}

// The kind is left out of the comparison: library and number already identify the class.
bool LibraryClassItem::sameFields(const NotationItem& other) const {
    const ClassRef& ref = static_cast<const LibraryClassItem&>(other).m_ref;
    return ref.library == m_ref.library && ref.number == m_ref.number;
}

// Builds the chain from the top: the generic class item first, then its child under property 150,
// which is the class's own view.
std::unique_ptr<NotationItem> makeLibraryClassItem(const ClassRef& ref, LibraryClassKind kind) {
    std::unique_ptr<NotationItem> owner = makeGenericClassItem(ref, kind);
    return NotationItem::childOf(owner, kOwnView, false);
}

std::unique_ptr<NotationItem> LibraryClassItem::makeChild(int16_t code) const {
    // The validity test comes last, so the library is asked about the class just for a window
    // class's status bar. In the other cases the base class decides.
    if (code != kStatusBarProperty || m_kind != LibraryClassKind::Window || !isValid())
        return NotationItem::makeChild(code);
    return std::make_unique<StatusBarItem>(m_ref);
}

// The list is emptied first and again after a failed opening, so a caller that gets false never
// sees a half-opened list. The library is checked before its pointer is dereferenced, and class
// number 0 is refused.
bool openWindowClassItems(const ClassRef& ref, std::optional<ItemList>& items) {
    items.reset();
    if (!notationHost().isOpenLibrary(ref.library) || ref.number == 0) return false;
    DataFileError error = DataFileError::None;
    // The third argument is the one that answerClassAttribute sets for report classes; here it is
    // false for a window class.
    items.emplace(*ref.library, ref.number, false, &error);
    if (error == DataFileError::None && items->hasRow()) return true;
    items.reset();
    return false;
}

void LibraryClassItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const int16_t asked = request.codes[0];
    const bool onItself = request.codes[1] == 0 && request.codes[2] == 0;
    if (asked == property::kValue && onItself)
        return isValid() ? answerItem(result, makeLibraryClassItem(m_ref, m_kind)) : answerNone(result);
    // Type requests are answered before any validity test, so a deleted class still reports itself
    // as an object.
    if (property::isTypeRequest(asked) && onItself) return dataTypeConstant(asked, DataType::Object, 0, 0, result);
    if (m_kind == LibraryClassKind::File && isValid()) {
        // The two groups get the whole triple, including deeper sub-requests, and so have to come
        // before dispatchFileClassProperty, which declines anything with a third code.
        if (asked == file_property::kConnections) return answerConnectionsGroup(*this, request, call, result);
        if (asked == file_property::kIndexes) return fileIndexesGroup(*this, request, call, result);
        if (dispatchFileClassProperty(request, call, result)) return;
    }
    if (m_kind == LibraryClassKind::Window && asked == kWindowMenusGroup && isValid())
        return answerClassMenusGroup(*this, m_ref, request, call, result);
    if (m_kind == LibraryClassKind::Report && asked == kSortFieldsGroup && isValid())
        return sortFieldsGroup(*this, request, call, result);
    if (answerClassAttribute(request, call, result)) return;
    handleCommonRequest(request, call, result);
}

// Declines, by returning false, for other kinds, deeper requests, sub-requests that propertyAccess
// does not know, and a class whose list has no row.
bool LibraryClassItem::answerClassAttribute(Request request, const CallRecord& call, Value& result) const {
    const bool report = m_kind == LibraryClassKind::Report;
    if ((m_kind != LibraryClassKind::Window && !report) || request.codes[2] != 0 || !isValid()) return false;
    const std::optional<PropertyRequest::Access> access = propertyAccess(request.codes[1]);
    if (!access) return false;
    DataFileError error = DataFileError::None;
    ItemList items(*m_ref.library, m_ref.number, report, &error);
    if (error != DataFileError::None || !items.hasRow()) return false;
    const bool assigns = *access == PropertyRequest::Access::Assign;
    // Declared outside the condition because the request below holds a pointer to it until the
    // attribute has been handled.
    Value argument;
    if (assigns) call.argument(1, argument);
    PropertyRequest asked{request.codes[0], *access, assigns ? &argument : nullptr, &result};
    if (!classDefinitionAttribute(items, asked)) return false;
    // A read is finished at this point. An assignment counts as answered when the class data was
    // written; after a failed write the caller goes on to the common answer.
    return !assigns || m_ref.library->writeClassData(m_ref.number, std::nullopt) == DataFileError::None;
}

bool LibraryClassItem::dispatchFileClassProperty(Request request, const CallRecord& call, Value& result) const {
    const int16_t asked = request.codes[0];
    const int16_t what = request.codes[1];
    if ((asked != file_property::kClassWord && asked != file_property::kMode) || request.codes[2] != 0) return false;
    // Whether the property can be assigned is answered without opening the definitions.
    if (what == property::kCanAssign) {
        result.setInt(1);
        return true;
    }
    if (what != property::kValue && what != property::kAssign) return false;
    OpenDefinitions definitions(m_ref);
    if (!definitions.isOpen()) return false;
    ClassDefinitions& view = definitions.view();
    if (what == property::kValue) {
        if (asked == file_property::kMode) {
            result = view.modeConstant();
        } else {
            result.setInt(static_cast<int32_t>(view.classWord()));
        }
        return true;
    }
    Value argument;
    call.argument(1, argument);
    bool accepted = true;
    if (asked == file_property::kMode) {
        accepted = view.setModeConstant(argument);
    } else {
        // The word travels as a signed integer and is cast back here: assigning -1 stores
        // 4294967295.
        view.setClassWord(static_cast<uint32_t>(argumentInt(call, 1)));
    }
    // A refused mode skips the commit, so nothing is written. The request still counts as
    // answered, with the flag telling whether the change went through.
    answerFlag(result, accepted && definitions.commit());
    return true;
}

// The reference is followed at once, so the caller must have checked the class first. The view
// exists even when opening failed; isOpen has to be asked before it is used.
OpenDefinitions::OpenDefinitions(const ClassRef& ref) : m_ref(ref) {
    DataFileError error = DataFileError::None;
    m_view = std::make_unique<ClassDefinitions>(*ref.library, ref.number, &error);
    m_open = error == DataFileError::None && m_view->hasRow();
}

// Defined here because the header just declares ClassDefinitions, and unique_ptr needs the
// complete type to destroy it.
OpenDefinitions::~OpenDefinitions() = default;

bool OpenDefinitions::isOpen() const {
    return m_open;
}

bool OpenDefinitions::commit() {
    // The view has to be saved before the library writes the class data, or the write would miss
    // the changes.
    m_view->save(true);
    return m_ref.library->writeClassData(m_ref.number, std::nullopt) == DataFileError::None;
}

}  // namespace pardo::paths

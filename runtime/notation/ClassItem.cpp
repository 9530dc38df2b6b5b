#include "runtime/notation/ClassItem.h"

#include <array>

#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/notation/ClassMemberItems.h"
#include "runtime/notation/FileClassItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryClassItem.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/ToolbarItems.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/VariableItem.h"

namespace pardo::paths {
namespace {

namespace class_property {
constexpr int16_t kKind = 140;
constexpr int16_t kModified = 141;
constexpr int16_t kCreated = 142;
constexpr int16_t kNote = 143;
constexpr int16_t kLocked = 144;
constexpr int16_t kAlwaysListed = 145;
constexpr int16_t kVariables = 146;
constexpr int16_t kVariablesFromOutside = 147;
constexpr int16_t kFileFields = 149;
constexpr int16_t kFileFieldsFromOutside = 151;
constexpr int16_t kUserWord = 180;
constexpr int16_t kClassData = 154;
}  // namespace class_property

constexpr auto kClassProperties = withCommonProperties(
    std::array<int16_t, 17>{140, 141, 142, 143, 180, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 230});

constexpr uint8_t kClassSubtype = static_cast<uint8_t>(ItemClass::GenericClass);
/// The constants that name the kinds of class; their values are the kinds.
constexpr ConstantRange kClassKindConstants{20, 29};
constexpr int32_t kNoteLength = 255;
constexpr uint8_t kDateSubtype = 4;
/// The flag bit that locks a class for good.
constexpr int32_t kLockedBit = 1;
constexpr int32_t kAlwaysListedBit = 2;
/// The kinds of class whose data a method may replace.
constexpr int kLastReplaceableKind = 13;

/// The class's data in its stored form; empty when it cannot be read.
MemHandle classDataBytes(const ClassRef& ref) {
    std::shared_ptr<RowValue> data;
    if (ref.library->readClassData(ref.number, data) != DataFileError::None || !data) return {};
    RowValue stored(*data);
    stored.saveRow();
    MemHandle bytes = stored.copyPackedData();
    ref.library->releaseClassData(ref.number);
    return bytes;
}

/// Gives the class other data in its stored form and writes it.
bool replaceClassData(const ClassRef& ref, Bytes bytes) {
    std::shared_ptr<RowValue> data;
    if (bytes.empty() || ref.library->readClassData(ref.number, data) != DataFileError::None) return false;
    ref.library->setClassDataFromBlock(ref.number, bytes);
    ref.library->markClassDataChanged(ref.number, true);
    const bool written = ref.library->writeClassData(ref.number, std::nullopt) == DataFileError::None;
    ref.library->releaseClassData(ref.number);
    return written;
}

/// The directory fields that the class item shows.
namespace directory_field {
constexpr int kCreated = 6;
constexpr int kModified = 7;
constexpr int kNote = 8;
constexpr int kUserWord = 12;
}  // namespace directory_field

/// The library's groups of classes, each with the kind it holds; None holds them all.
struct ClassGroup {
    int16_t property;
    LibraryClassKind kind;
};
constexpr int16_t kAllClasses = 113;
constexpr ClassGroup kClassGroups[] = {
    {108, LibraryClassKind::File}, {109, LibraryClassKind::Window},   {110, LibraryClassKind::Report},
    {111, LibraryClassKind::Menu}, {112, LibraryClassKind::RowTable}, {kAllClasses, LibraryClassKind::None},
};

int16_t groupOfKind(LibraryClassKind kind) {
    for (const ClassGroup& group : kClassGroups)
        if (group.kind == kind) return group.property;
    return kAllClasses;
}

LibraryClassKind kindOfGroup(int16_t property) {
    for (const ClassGroup& group : kClassGroups)
        if (group.property == property) return group.kind;
    return LibraryClassKind::None;
}

constexpr int16_t kClassGroupMethods[] = {40, 41, 42, 44, 45, 46, 47, 49};
constexpr uint16_t kKindGroupAddArguments = 1;
constexpr uint16_t kAllClassesAddArguments = 2;

GroupDefaults classGroupDefaults(int16_t group) {
    if (group == kAllClasses)
        return {ItemClass::GenericClass, kAllClassesAddArguments, kClassGroupMethods, TextId{930}, TextId{903}};
    return {ItemClass::GenericClass, kKindGroupAddArguments, kClassGroupMethods, TextId{902}, TextId{903}};
}

/// The kind of a class as its library last said, asked again once anything that can change it has happened.
std::optional<LibraryClassKind> kindOfClass(const ClassRef& ref) {
    struct Known {
        ClassRef ref;
        uint64_t changeCount = 0;
        std::optional<LibraryClassKind> kind;
    };
    static Known known;
    const uint64_t count = item_places::changeCount();
    if (known.changeCount == count && known.ref.library == ref.library && known.ref.number == ref.number)
        return known.kind;
    known = {ref, count, ref.library->classKind(ref.number)};
    return known.kind;
}

}  // namespace

bool isClassGroup(int16_t property) {
    for (const ClassGroup& group : kClassGroups)
        if (group.property == property) return true;
    return false;
}

GenericClassItem::GenericClassItem(const ClassRef& ref, LibraryClassKind kind, int16_t propertyCode)
    : NotationItem(ItemClass::GenericClass, propertyCode, kClassProperties), m_ref(ref), m_kind(kind) {}

bool isLiveClass(const ClassRef& ref) {
    // The library of the scope is open, also while its methods are being compiled.
    const bool open = ref.library == currentEvaluationScope().library || notationHost().isOpenLibrary(ref.library);
    return ref.number != 0 && open && kindOfClass(ref).has_value();
}

bool GenericClassItem::isValid() const {
    return isLiveClass(m_ref);
}

std::unique_ptr<NotationItem> GenericClassItem::makeChild(int16_t code) const {
    if (code == kOwnView) return std::make_unique<LibraryClassItem>(m_ref, m_kind);
    if (code == kToolbarProperty) return std::make_unique<ClassToolbarItem>(m_ref, m_kind);
    if (code == kFileDataProperty && m_kind == LibraryClassKind::File)
        return std::make_unique<FileClassItem>(m_ref, kFileDataProperty);
    return NotationItem::makeChild(code);
}

std::optional<int32_t> GenericClassItem::referenceNumber() const {
    if (m_kind != LibraryClassKind::File) return std::nullopt;
    return static_cast<int32_t>(m_ref.number);
}

void GenericClassItem::setReferenceNumber(int32_t number) {
    m_ref.number = static_cast<ClassNumber>(number);
}

bool GenericClassItem::sameFields(const NotationItem& other) const {
    const ClassRef& ref = static_cast<const GenericClassItem&>(other).m_ref;
    return ref.library == m_ref.library && ref.number == m_ref.number;
}

bool GenericClassItem::appendSegmentTokens(PathWriter& out) const {
    if (m_kind == LibraryClassKind::File && propertyCode() == property::kNone) {
        out.addNumber(SegmentKind::Number, static_cast<int32_t>(m_ref.number), flags());
        return true;
    }
    return NotationItem::appendSegmentTokens(out);
}

std::unique_ptr<NotationItem> makeGenericClassItem(const ClassRef& ref, LibraryClassKind kind) {
    std::unique_ptr<NotationItem> library = makeLibraryItem(ref.library);
    return makeItem<GenericClassItem>(NotationItem::childOf(library, groupOfKind(kind), false), ref, kind);
}

namespace {

/// Answers one request about a valid class; false leaves it to the common answers.
class ClassRequest {
public:
    ClassRequest(GenericClassItem& item, Request request, const CallRecord& call, Value& result)
        : m_item(item),
          m_library(*item.ref().library),
          m_number(item.ref().number),
          m_request(request),
          m_call(call),
          m_result(result) {}

    bool answer();

private:
    int16_t what() const { return m_request.codes[1]; }
    bool reads() const { return what() == property::kValue; }
    bool assigns() const { return what() == property::kAssign; }
    bool asksCanAssign() const { return what() == property::kCanAssign; }

    bool answerName(bool description);
    bool answerFlagBit(int32_t bit);
    bool answerDirectoryField(int field, bool assignable);
    bool answerVariables(int32_t group, const ItemScope& scope, GroupMembers members = GroupMembers::Variables);
    bool answerFileFields(bool fromOutside);
    bool answerClassData();
    bool assignWholeClass();
    ItemScope classScope() const { return makeScopeRef(&m_library, static_cast<int32_t>(m_number)); }

    GenericClassItem& m_item;
    Library& m_library;
    ClassNumber m_number;
    Request m_request;
    const CallRecord& m_call;
    Value& m_result;
};

bool ClassRequest::answerName(bool description) {
    if (reads()) {
        if (m_item.propertyCode() != property::kNone) return false;
        m_result.setText(description ? m_library.classDescription(m_number).view()
                                     : m_library.className(m_number).view());
        return true;
    }
    if (asksCanAssign()) {
        m_result.setInt(1);
        return true;
    }
    if (!assigns()) return false;
    const std::string text = argumentText(m_call, 1);
    ClassRef ref = m_item.ref();
    const int code = description ? class_operation::kDescribe : class_operation::kRename;
    answerFlag(m_result, !text.empty() && doClassOperation(ref, code, text) == 0);
    return true;
}

bool ClassRequest::answerFlagBit(int32_t bit) {
    const int32_t flags = m_library.classFlags(m_number);
    const bool locked = (flags & kLockedBit) != 0;
    if (reads()) {
        answerFlag(m_result, (flags & bit) != 0);
    } else if (asksCanAssign()) {
        answerFlag(m_result, !locked);
    } else if (assigns()) {
        const bool on = argumentInt(m_call, 1) != 0;
        // Locking cannot be undone: a locked class keeps both flags as they are.
        const bool allowed = !locked && (bit != kLockedBit || on);
        const int32_t changed = on ? flags | bit : flags & ~bit;
        answerFlag(m_result, allowed && m_library.setClassFlags(m_number, changed) == DataFileError::None);
    } else {
        return false;
    }
    return true;
}

bool ClassRequest::answerDirectoryField(int field, bool assignable) {
    if (reads()) {
        m_result = m_library.directoryField(m_number, field);
    } else if (assignable && asksCanAssign()) {
        m_result.setInt(1);
    } else if (assignable && assigns()) {
        Value value;
        m_call.argument(1, value);
        answerFlag(m_result, m_library.setDirectoryField(m_number, field, value) == DataFileError::None);
    } else {
        return false;
    }
    return true;
}

bool ClassRequest::answerVariables(int32_t group, const ItemScope& scope, GroupMembers members) {
    if (reads() && m_request.codes[2] == 0) return false;
    CallRecord groupCall = m_call;
    groupCall.groupProperty = m_request.codes[0];
    groupCall.scope = scope;
    return answerVariablesGroup(group, what(), groupCall, m_result, members);
}

bool ClassRequest::answerFileFields(bool fromOutside) {
    if (m_item.kind() != LibraryClassKind::File) return false;
    const ClassNumber file = m_library.fileClassRecord(m_number);
    if (file == 0) return false;
    // Seen from outside the class, a file class's fields are their definitions.
    return answerVariables(static_cast<int32_t>(file), classScope(),
                           fromOutside ? GroupMembers::Definitions : GroupMembers::Variables);
}

bool ClassRequest::answerClassData() {
    if (property::isTypeRequest(what())) {
        dataTypeConstant(what(), DataType::Binary, 0, 0, m_result);
    } else if (reads()) {
        m_result.setHandle(DataType::Binary, std::make_unique<MemHandle>(classDataBytes(m_item.ref())));
    } else if (asksCanAssign()) {
        m_result.setInt(1);
    } else if (assigns()) {
        Value argument;
        m_call.argument(1, argument);
        const bool replaceable = static_cast<int>(m_item.kind()) <= kLastReplaceableKind;
        answerFlag(m_result, replaceable && replaceClassData(m_item.ref(), argument.dataPointer()));
    } else {
        return false;
    }
    return true;
}

bool ClassRequest::assignWholeClass() {
    const auto source = argumentOfClass<GenericClassItem>(m_call, 1);
    if (!source || !source->isValid() || source->kind() != m_item.kind()) return false;
    if (source->ref().library == &m_library && source->ref().number == m_number) return true;
    const MemHandle bytes = classDataBytes(source->ref());
    return replaceClassData(m_item.ref(), bytes.bytes());
}

bool ClassRequest::answer() {
    const int16_t asked = m_request.codes[0];
    if (asked == class_property::kVariables) {
        const ScopeOwner owner = scopeOwnerId(m_call.scope);
        if (owner.library != &m_library || owner.identifier != static_cast<int32_t>(m_number)) return false;
        return answerVariables(item_group::kClassVariables, m_call.scope);
    }
    if (asked == class_property::kVariablesFromOutside)
        return answerVariables(item_group::kClassVariables, classScope(), GroupMembers::Definitions);
    if (classMembersGroup(m_item, m_request, m_call, m_result)) return true;
    if (asked == class_property::kFileFields) return answerFileFields(false);
    if (asked == class_property::kFileFieldsFromOutside) return answerFileFields(true);
    if (asked == kMethodsGroup) return classMethodsGroup(m_item, m_request, m_call, m_result);
    if (m_request.codes[2] != 0) return false;
    switch (asked) {
        case property::kValue:
        case property::kClass:
            if (!reads()) return false;
            answerItem(m_result, makeGenericClassItem(m_item.ref(), m_item.kind()));
            return true;
        case property::kLibrary:
            if (!reads()) return false;
            answerItem(m_result, makeLibraryItem(&m_library));
            return true;
        case property::kName: return answerName(false);
        case property::kDescription: return answerName(true);
        case property::kType:
        case property::kSubtype:
        case property::kLength:
            if (!reads()) return false;
            dataTypeConstant(asked, DataType::Object, kClassSubtype, 0, m_result);
            return true;
        case property::kAssign:
            if (!reads()) return false;
            answerFlag(m_result, assignWholeClass());
            return true;
        case property::kCanAssign:
            if (!reads()) return false;
            m_result.setInt(1);
            return true;
        case class_property::kClassData: return answerClassData();
        case property::kOwner:
            if (reads()) {
                std::unique_ptr<NotationItem> library = makeLibraryItem(&m_library);
                answerItem(m_result, groupParent(m_call, *library, groupOfKind(m_item.kind())));
                return true;
            }
            [[fallthrough]];
        case property::kNumber:
            if (what() == property::kCanUse) {
                m_result.setInt(1);
                return true;
            }
            if (!reads()) return false;
            m_result.setInt(static_cast<int32_t>(m_number));
            return true;
        case class_property::kKind:
            if (!reads()) return false;
            m_result.setConstantOrInt(kClassKindConstants, static_cast<int32_t>(m_item.kind()));
            return true;
        case class_property::kModified:
        case class_property::kCreated:
            if (property::isTypeRequest(what())) {
                dataTypeConstant(what(), DataType::Date, kDateSubtype, 0, m_result);
                return true;
            }
            return answerDirectoryField(
                asked == class_property::kModified ? directory_field::kModified : directory_field::kCreated,
                asked == class_property::kModified);
        case class_property::kNote:
            if (property::isTypeRequest(what())) {
                dataTypeConstant(what(), DataType::Character, 0, kNoteLength, m_result);
                return true;
            }
            return answerDirectoryField(directory_field::kNote, true);
        case class_property::kUserWord: return answerDirectoryField(directory_field::kUserWord, false);
        case class_property::kLocked: return answerFlagBit(kLockedBit);
        case class_property::kAlwaysListed: return answerFlagBit(kAlwaysListedBit);
        default: return false;
    }
}

}  // namespace

void GenericClassItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (isValid()) {
        if (ClassRequest(*this, request, call, result).answer()) return;
    } else if (request.codes[1] == 0 &&
               (request.codes[0] == property::kValue || request.codes[0] == property::kClass)) {
        return answerNone(result);
    }
    handleCommonRequest(request, call, result);
}

std::unique_ptr<NotationItem> makeScopeClassItem(const ItemScope& scope) {
    const ScopeOwner owner = scopeOwnerId(scope);
    if (!owner.library || owner.identifier == 0) return nullptr;
    const auto number = static_cast<ClassNumber>(owner.identifier);
    const std::optional<LibraryClassKind> kind = kindOfClass(ClassRef{owner.library, number});
    if (!kind) return nullptr;
    return std::make_unique<GenericClassItem>(ClassRef{owner.library, number}, *kind);
}

namespace {

/// Answers the methods of one of a library's groups of classes.
class ClassGroupRequest {
public:
    ClassGroupRequest(LibraryItem& library, Request request, const CallRecord& call, Value& result)
        : m_owner(library),
          m_library(*library.library()),
          m_asked(GroupRequest::of(request)),
          m_kind(kindOfGroup(m_asked.group)),
          m_call(call),
          m_result(result) {
        const bool reserved = call.scope.library == &m_library || notationHost().includesReservedClasses(m_library);
        m_filter = ClassFilter{.includeOrdinary = true, .includeAll = reserved};
    }

    bool answer();

private:
    bool ofGroupKind(LibraryClassKind kind) const { return m_kind == LibraryClassKind::None || kind == m_kind; }
    void answerClass(ClassNumber number, LibraryClassKind kind, bool byNumber);
    void answerListed(const std::optional<Library::ListedClass>& listed);
    std::optional<Library::ListedClass> after(ClassNumber number);
    std::unique_ptr<GenericClassItem> memberArgument() const;
    void create();

    LibraryItem& m_owner;
    Library& m_library;
    GroupRequest m_asked;
    LibraryClassKind m_kind;
    ClassFilter m_filter;
    const CallRecord& m_call;
    Value& m_result;
};

void ClassGroupRequest::answerClass(ClassNumber number, LibraryClassKind kind, bool byNumber) {
    auto item =
        makeItem<GenericClassItem>(groupParent(m_call, m_owner, m_asked.group), ClassRef{&m_library, number}, kind);
    item->setByNumber(byNumber);
    answerItem(m_result, std::move(item));
}

void ClassGroupRequest::answerListed(const std::optional<Library::ListedClass>& listed) {
    if (!listed || !ofGroupKind(listed->kind)) return answerNone(m_result);
    answerClass(listed->number, listed->kind, false);
}

std::optional<Library::ListedClass> ClassGroupRequest::after(ClassNumber number) {
    if (m_kind == LibraryClassKind::None) return m_library.nextClass(number, m_filter);
    return m_library.findClassOfKind(number, m_kind, m_filter);
}

std::unique_ptr<GenericClassItem> ClassGroupRequest::memberArgument() const {
    auto member = argumentOfClass<GenericClassItem>(m_call, 1);
    return member && member->ref().library == &m_library ? std::move(member) : nullptr;
}

void ClassGroupRequest::create() {
    int next = m_asked.firstAddArgument();
    LibraryClassKind kind = m_kind;
    if (kind == LibraryClassKind::None) {
        Value constant;
        m_call.argument(next++, constant);
        kind = static_cast<LibraryClassKind>(constant.constantValue(kClassKindConstants).value_or(0));
    }
    const std::string name = argumentText(m_call, next);
    ClassRef ref{&m_library, 0};
    if (kind == LibraryClassKind::None || name.empty() ||
        doClassOperation(ref, class_operation::kCreateBase + static_cast<int>(kind), name) != 0 || ref.number == 0)
        return answerNone(m_result);
    answerClass(ref.number, kind, false);
}

bool ClassGroupRequest::answer() {
    if (m_asked.isAdd() && m_asked.asked == property::kCanUse) {
        answerFlag(m_result, m_asked.method == group_method::kAdd);
        return true;
    }
    if (m_asked.asked != 0) return false;
    switch (m_asked.method) {
        case property::kValue: answerItem(m_result, groupParent(m_call, m_owner, m_asked.group)); return true;
        case group_method::kFindByName:
            answerListed(m_library.findClass(argumentText(m_call, 1), m_filter));
            return true;
        case group_method::kFindByNumber: {
            const int32_t number = argumentInt(m_call, 1);
            const std::optional<LibraryClassKind> kind =
                number > 0 ? m_library.classKind(static_cast<ClassNumber>(number)) : std::nullopt;
            if (!kind || !ofGroupKind(*kind)) {
                answerNone(m_result);
            } else {
                answerClass(static_cast<ClassNumber>(number), *kind, true);
            }
            return true;
        }
        case group_method::kFirst: answerListed(after(0)); return true;
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: create(); return true;
        case group_method::kNext: {
            const auto member = memberArgument();
            if (!member) {
                answerNone(m_result);
                return true;
            }
            const std::optional<Library::ListedClass> next = after(member->ref().number);
            if (!next || !ofGroupKind(next->kind)) {
                answerNone(m_result);
            } else {
                answerClass(next->number, next->kind, true);
            }
            return true;
        }
        case group_method::kRemove: {
            const auto member = memberArgument();
            ClassRef ref = member ? member->ref() : ClassRef{};
            answerFlag(m_result, member && doClassOperation(ref, class_operation::kDeleteClosingWindows) == 0);
            return true;
        }
        default: return false;
    }
}

}  // namespace

void libraryClassGroup(NotationItem& library, Request request, const CallRecord& call, Value& result) {
    auto& owner = static_cast<LibraryItem&>(library);
    if (ClassGroupRequest(owner, request, call, result).answer()) return;
    answerGroupDefaults(library, classGroupDefaults(request.codes[0]), request, call, result);
}

}  // namespace pardo::paths

/*
 * Carries the behaviour that items of a notation path share; a path is a chain in which the last
 * segment owns its parent, and so on up to the top. A request enters at sendRequest, climbs in
 * forwardRequest past property segments, which put their codes in front of it, and ends in
 * handleRequest of the item reached, whose default is the common answers. Resolution goes the
 * other way, from the top down, and turns each written segment into an item made by the object
 * above it. Since chains own their parents, answers are given as clones.
 */
#include "runtime/notation/NotationItem.h"

#include <algorithm>
#include <vector>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/notation/CurrentObject.h"
#include "runtime/notation/DataFileItems.h"
#include "runtime/notation/FileClassItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryPreferencesItem.h"
#include "runtime/notation/MemberLists.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PathText.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/ToolbarItems.h"
#include "runtime/notation/live/DockItems.h"
#include "runtime/notation/live/StatusBarItems.h"

namespace pardo::paths {
namespace {

/// The message before the text of a path that names nothing.
constexpr TextId kPathNotFoundText{25207};

/// Marks that a notation request is being answered, for as long as one runs.
bool s_inRequest = false;

/// The items of a chain from its top down to `last`.
std::vector<const NotationItem*> chainFromTop(const NotationItem& last) {
    // Items link only upward, so they are collected from the bottom and then reversed. The
    // pointers are borrowed: the list is good only while the chain is neither changed nor
    // destroyed.
    std::vector<const NotationItem*> chain;
    for (const NotationItem* item = &last; item; item = item->parent()) chain.push_back(item);
    std::ranges::reverse(chain);
    return chain;
}

// A null item is passed on as well; the callers use that to answer that there is no such object.
void answerObject(Value& result, std::unique_ptr<NotationItem> item) {
    result.setObject(MaybeOwned<NotationObject>(std::move(item)));
}

}  // namespace

// Ownership passes only when the object is a notation item. Otherwise, null included, the result
// is null and the object given is destroyed with the parameter.
std::unique_ptr<NotationItem> adoptItem(std::unique_ptr<NotationObject> object) {
    auto* item = dynamic_cast<NotationItem*>(object.get());
    if (!item) return nullptr;
    (void)object.release();
    return std::unique_ptr<NotationItem>(item);
}

// The last place tells whether the request is full. With code 5, {7, 0, 0} becomes {5, 7, 0},
// while {3, 7, 9} is refused and stays as it was, which forwardRequest relies on to stop climbing.
bool Request::prepend(int16_t code) {
    if (codes[2] != 0) return false;
    codes[2] = codes[1];
    codes[1] = codes[0];
    codes[0] = code;
    return true;
}

// Gives the last two codes in use, whatever their places. With own property 5, {7, 0, 0} has one
// code and gives {5, 7}; {6, 7, 0} gives {6, 7}; and {3, 6, 7} gives {6, 7} too.
Request::Aligned Request::aligned(int16_t ownProperty) const {
    int last = 2;
    while (last > 0 && codes[last] == 0) --last;
    if (last == 0) return {ownProperty, codes[0]};
    return {codes[last - 1], codes[last]};
}

// Arguments come either as values ready to use or as parameter tokens still to be evaluated;
// tokens win when there are some.
int CallRecord::argumentCount() const {
    return parameter.empty() ? static_cast<int>(values.size()) : parameterPartCount(parameter);
}

// Arguments count from 1. A number out of range leaves a null Character value in `out`, so a
// caller that ignores the result still reads something defined.
bool CallRecord::argument(int n, Value& out) const {
    if (n < 1 || n > argumentCount()) {
        out.setNull(DataType::Character, 0);
        return false;
    }
    if (parameter.empty()) {
        out.assignShared(values[static_cast<size_t>(n - 1)]);
        return true;
    }
    // The parts of a parameter have consecutive kinds: argument 1 is kFirstPartKind, argument 3 is
    // kFirstPartKind + 2. The expression is evaluated at each call, so asking twice for an
    // argument evaluates it twice.
    const uint8_t part = static_cast<uint8_t>(kFirstPartKind + n - 1);
    return evaluateParameterOfKind(currentItems(), scope, part, parameter, DataType::AsStored, 0, out) ==
           ErrorCode::None;
}

// The property list is taken as a span and not owned, so it must outlive the item and its copies.
NotationItem::NotationItem(ItemClass itemClass, int16_t propertyCode, std::span<const int16_t> properties)
    : m_class(itemClass), m_property(propertyCode), m_properties(properties) {}

// The parent and the kept resolution are left out on purpose of the copy: it stands alone until a
// parent is set, as cloneItemChain does, and resolves afresh.
NotationItem::NotationItem(const NotationItem& other)
    : NotationObject(),
      m_class(other.m_class),
      m_property(other.m_property),
      m_properties(other.m_properties),
      m_flags(other.m_flags) {}

namespace {

/// The names that may follow a property whose object is not known before the path is used: those of the object
/// that it always gives, where there is one.
std::span<const int16_t> propertiesBelow(int16_t code) {
    if (code == property::kAllProperties) return fullPropertyList;
    if (code == kToolbarProperty) return anyToolbarProperties();
    if (code == kStatusBarProperty) return statusBarProperties();
    if (code == kPreferencesProperty) return libraryPreferencesProperties();
    if (code == kFileDataProperty) return fileClassDataProperties();
    return commonPropertyList;
}

}  // namespace

PropertyItem::PropertyItem(int16_t code) : NotationItem(ItemClass::Property, code, propertiesBelow(code)) {}

void NotationItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    handleCommonRequest(request, call, result);
}

// A current-object segment at the top stands for nothing until it is resolved; with a parent it is
// an ordinary property of that parent.
bool NotationItem::isAvailable() const {
    return !(m_property == property::kCurrentObject && !m_parent);
}

Resolution NotationItem::resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& /*scope*/) const {
    // The child is made anew by the object resolved so far, so a plain property segment can become
    // the item class which that object gives for the code. The flags come from the written
    // segment, so that the resolved path is still written the same way.
    if (current && m_property != property::kNone) {
        auto child = childOf(current, m_property, true);
        if (!child) return {nullptr, ErrorCode{834}, CountedString(propertyName(m_property))};
        child->setFlags(m_flags);
        return {std::move(child)};
    }
    // Without a current object this falls through, and the segment is copied as it stands.
    if (!current && m_property == property::kCurrentObject) {
        if (const NotationItem* object = currentObjectItem()) return {object->cloneItemChain()};
    }
    // A member that a group gave stands for itself, below the chain resolved before it.
    auto copy = clone();
    if (current) copy->setParent(std::move(current));
    return {std::move(copy)};
}

std::unique_ptr<NotationItem> NotationItem::makeChild(int16_t code) const {
    return std::make_unique<PropertyItem>(code);
}

// A property is stored by its code, a member by its name. The name goes in unescaped, since
// separator and escape matter only to the text that pathTextIn builds.
bool NotationItem::appendSegmentTokens(PathWriter& out) const {
    if (m_property != property::kNone) {
        out.addNumber(SegmentKind::Property, m_property, m_flags);
        return true;
    }
    CountedString text;
    bool separator = true;
    bool escape = true;
    getName(text, separator, escape, {});
    return out.add(SegmentKind::Member, asBytes(text.view()), m_flags);
}

bool NotationItem::getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const {
    // An object that a word of the scope reached ($topwind, $cwind) is named by the word, as the path was written,
    // not by the object that the word stands for at the moment.
    if (m_class != ItemClass::Property && scope_object::isScopeObject(m_property)) {
        text = CountedString(propertyName(m_property));
        separator = true;
        escape = false;
        return true;
    }
    Value name;
    CallRecord call;
    call.scope = scope;
    // The name is asked for by a request, so an item class that answers the name itself is heard.
    // Requests are not const, hence the cast.
    const_cast<NotationItem*>(this)->sendRequest(Request{{property::kName}}, call, name);
    text = name.toText();
    separator = true;
    // A name equal to the property's own word is written plainly; another may hold characters that
    // the path syntax uses and is escaped if needed.
    escape = text.view() != propertyName(m_property);
    return !text.view().empty();
}

// The way in for a request from outside. It sets the shared evaluation scope to that of the call,
// while the climbing within a request uses forwardRequest and leaves the scope alone.
void NotationItem::sendRequest(Request request, const CallRecord& call, Value& result) {
    currentEvaluationScope() = call.scope;
    const bool wasInRequest = std::exchange(s_inRequest, true);
    forwardRequest(request, call, result);
    s_inRequest = wasInRequest;
}

void NotationItem::forwardRequest(Request request, const CallRecord& call, Value& result) {
    CallRecord received = call;
    // The receiver is the last segment, not the item that answers in the end, so that the
    // answering item can still see the whole path asked.
    received.receiver = this;
    NotationItem* receiver = this;
    // For an object X with property segments 5 and 6 below it, request {7} sent to segment 6
    // becomes {6, 7}, then {5, 6, 7}, and X answers. Were there one more property segment between
    // X and 5, the full request would stop there and that segment would answer. The call of
    // prepend must stay last in the condition, since it changes the request.
    while (receiver->m_class == ItemClass::Property && receiver->m_parent && receiver->m_property != property::kNone &&
           request.prepend(receiver->m_property))
        receiver = receiver->m_parent.get();
    receiver->handleRequest(request, received, result);
}

namespace {

/// A request as the common answers read it: the question (asked), the property it is about (subject) and the one
/// above that (outer). Missing places are filled from the front with the item's own property code.
struct CommonRequest {
    int16_t outer = 0;
    int16_t subject = 0;
    int16_t asked = 0;

    static CommonRequest of(Request request, int16_t own) {
        std::array<int16_t, 3> codes{request.codes[0], request.codes[1], request.codes[2]};
        // With own code 5, {6, 7, 0} becomes {5, 6, 7}, and {7, 0, 0} becomes {5, 5, 7} after two
        // shifts. The limit of two ends the loop for an empty request as well, which keeps 0 as
        // the question.
        for (int n = 0; n < 2 && codes[2] == 0; ++n) codes = {own, codes[0], codes[1]};
        return {codes[0], codes[1], codes[2]};
    }
};

/// The type that requests 4 to 6 give for a property of no kind.
constexpr auto kNoPropertyType = static_cast<DataType>(126);
constexpr int32_t kPropertyNameLength = 255;
constexpr int32_t kPropertyTextLength = 10000000;

// The defaults describe a property that commonPropertyType does not list: an Integer without
// subtype or length.
struct PropertyType {
    DataType type = DataType::Integer;
    uint8_t subtype = 0;
    int32_t length = 0;
};

/// The type of a common property.
PropertyType commonPropertyType(int16_t subject) {
    // For an object of a known kind the subtype is its item class; a property whose object can be
    // of several kinds gives Object with subtype 0.
    switch (subject) {
        case property::kNone: return {kNoPropertyType};
        case property::kName: return {DataType::Character, 0, kPropertyNameLength};
        case property::kDescription:
        case property::kFullName: return {DataType::Character, 0, kPropertyTextLength};
        case property::kMethod: return {DataType::Object, static_cast<uint8_t>(ItemClass::ClassMethod)};
        case property::kClass: return {DataType::Object, static_cast<uint8_t>(ItemClass::GenericClass)};
        case property::kLibrary: return {DataType::Object, static_cast<uint8_t>(ItemClass::Library)};
        case property::kDataFile: return {DataType::Object, static_cast<uint8_t>(ItemClass::DataFile)};
        case property::kInstance: return {DataType::Object, static_cast<uint8_t>(ItemClass::WindowInstance)};
        case member_list::kMake: return {DataType::List};
        case property::kCurrentObject:
        case property::kPropertyAt:
        case property::kIndirectObject:
        case property::kWindow:
        case property::kOwner: return {DataType::Object};
        default: break;
    }
    // Comes after the switch, so that codes named there keep their more exact type.
    if (subject >= property::kFindByName && subject <= group_method::kPrevious) return {DataType::Object};
    return {};
}

bool isAnyOf(int16_t code, std::initializer_list<int16_t> codes) {
    return std::ranges::find(codes, code) != codes.end();
}

/// The least number of arguments of a common method.
int32_t leastArguments(int16_t method) {
    // A code that meets neither test, unknown ones included, needs no argument.
    if (isAnyOf(method, {731, 732})) return 2;
    const bool takesOne = isAnyOf(method, {15, 34, 40, 41, 830}) ||
                          (method >= group_method::kAddBefore && method <= member_list::kInsert);
    return takesOne ? 1 : 0;
}

/// The greatest number of arguments of a common method. A property that is none of them takes any number here,
/// since the item classes answer for their own methods.
int32_t mostArguments(int16_t method) {
    if (isAnyOf(method, {9, 10, 15, 17, 40, 41, 47, 48, 49, 512, 830})) return 1;
    if (isAnyOf(method, {32, 34, 481, 484, 731, 732})) return 2;
    return kAnyArgumentCount;
}

/// Whether a method can be used on an item when its class does not say: not the enumerating and owning ones.
bool isUsableByDefault(int16_t subject) {
    return !isAnyOf(subject, {16, 17, 24, 25, 830}) &&
           !(subject >= property::kFindByName && subject <= group_method::kPrevious);
}

/// The owner of a property that the receiver's chain names: the parent of the first segment with that code.
const NotationItem* ownerOfProperty(const CallRecord& call, int16_t code) {
    if (!call.receiver) return nullptr;
    // Equal bounds make the range search an exact one. The result is also null when the segment
    // found is the top of its chain.
    const NotationItem* segment = call.receiver->findByPropertyRange(code, code);
    return segment ? segment->parent() : nullptr;
}

}  // namespace

void NotationItem::handleCommonRequest(Request request, const CallRecord& call, Value& result) {
    const CommonRequest asked = CommonRequest::of(request, m_property);
    // Where the receiver's chain holds no segment of the property, the question is about this item itself.
    const NotationItem* owner = ownerOfProperty(call, asked.asked);
    // With an object X and segments 5 and 7 below it, X answers {5, 7}, but the question 7 is
    // about segment 5, the parent of segment 7. If 7 is asked of X directly, no segment has that
    // code and X itself is meant.
    const NotationItem& subject = owner ? *owner : *this;
    switch (asked.asked) {
        case property::kValue: return answerObject(result, cloneItemChain());
        // The name is that of the property asked about, not of the answering item: for {5, kName}
        // it is the word of property 5.
        case property::kName: return result.setText(propertyName(asked.subject));
        case property::kDescription: return result.setText(propertyDescriptionText(asked.subject));
        case property::kFullName: return result.setText(subject.pathTextIn(call.scope).view());
        case property::kType:
        case property::kSubtype:
        case property::kLength: {
            const PropertyType type = commonPropertyType(asked.subject);
            return dataTypeConstant(asked.asked, type.type, type.subtype, type.length, result);
        }
        case property::kMinArguments: return result.setInt(leastArguments(asked.subject));
        case property::kMaxArguments: return result.setInt(mostArguments(asked.subject));
        case property::kCanUse: return answerCanUse(asked.outer, asked.subject, call, result);
        case property::kIsContainer: return result.setInt(isItemGroupProperty(asked.subject) ? 1 : 0);
        case property::kCurrentObject: return answerObject(result, subject.cloneItemChain());
        case property::kPropertyCount: return result.setInt(static_cast<int32_t>(subject.m_properties.size()));
        case property::kPropertyAt: {
            // Properties count from 1; zero, a negative number or one past the count gives no
            // object. The lower bound is tested before the cast, which would turn a negative
            // number into a huge index. The code comes from the list itself, so findChild need not
            // check it.
            const int32_t n = argumentInt(call, 1);
            if (n >= 1 && static_cast<size_t>(n) <= subject.m_properties.size())
                return answerObject(result, subject.findChild(subject.m_properties[static_cast<size_t>(n - 1)], false));
            return answerObject(result, nullptr);
        }
        case property::kIndirectObject:
            // Common items report 0 indirections, so level 0, the item itself, is the only one
            // there is.
            return answerObject(result, argumentInt(call, 1) == 0 ? subject.cloneItemChain() : nullptr);
        case property::kMethod:
        case property::kWindow:
        case property::kClass:
        case property::kLibrary:
        case property::kInstance: return answerEnclosing(asked.outer, asked.subject, asked.asked, call, result);
        case property::kDataFile: {
            // The search starts at the receiver, since a data-file segment may lie below the item
            // that answers. Without one the application's current data file is given.
            DataFileHandle* file = (call.receiver ? call.receiver : this)->dataFileOfChain();
            return answerObject(result, makeDataFileItem(file ? file : notationHost().currentDataFile()));
        }
        case property::kOwner:
            if (m_parent) return answerObject(result, m_parent->cloneItemChain());
            return answerObject(result, nullptr);
        case property::kNumber:
        case group_method::kRemove:
        case property::kAssign:
        case property::kCanAssign:
        case property::kIndirections: return result.setInt(0);
        default: break;
    }
    // The member list gets `owner`, not `subject`, and so gets null when the chain holds no
    // segment of the method.
    if (member_list::isMethod(asked.asked)) return memberListOperation(owner, asked.asked, call, result);
    if ((asked.asked >= property::kFindByName && asked.asked <= group_method::kPrevious) ||
        asked.asked == group_method::kSendToObjects)
        return answerObject(result, nullptr);
    result.setText("");
}

void NotationItem::answerCanUse(int16_t outer, int16_t subject, const CallRecord& call, Value& result) {
    // Sent through handleRequest, so that an item class which allows assignment answers for itself
    // before the common 0 applies.
    if (subject == property::kAssign) return handleRequest(Request{{property::kCanAssign}}, call, result);
    if (member_list::isMethod(subject)) {
        // A group can make lists of its members when it can give its first member.
        const Request first = outer == m_property ? Request{{group_method::kFirst, property::kCanUse}}
                                                  : Request{{outer, group_method::kFirst, property::kCanUse}};
        // When `outer` is the item's own code it is left out, because the missing front place is
        // filled with that code again.
        return handleRequest(first, call, result);
    }
    result.setInt(isUsableByDefault(subject) ? 1 : 0);
}

void NotationItem::answerEnclosing(int16_t outer, int16_t subject, int16_t asked, const CallRecord& call,
                                   Value& result) {
    // The request climbs the chain until an item that is such an object answers with itself.
    if (outer == property::kNone && subject == property::kNone) {
        // The parent gets a fresh request with itself as receiver; the climb ends without an
        // object at the top of the chain.
        if (!m_parent) return answerObject(result, nullptr);
        return m_parent->forwardRequest(Request{{asked}}, call, result);
    }
    // A question about a property is asked again of a copy without a property code, so that the
    // item itself may answer or else climb by the branch above. If the code stayed, the same
    // request would come back here without end. The copy keeps this item unchanged, and the answer
    // must be a clone, since the copy is destroyed on return.
    std::unique_ptr<NotationItem> copy = cloneItemChain();
    copy->m_property = property::kNone;
    copy->forwardRequest(Request{{asked}}, call, result);
}

std::unique_ptr<NotationItem> NotationItem::cloneItemChain() const {
    auto copy = clone();
    if (m_parent) copy->setParent(m_parent->cloneItemChain());
    return copy;
}

std::unique_ptr<NotationItem> NotationItem::findChild(int16_t code, bool check) const {
    // What a current-object segment stands for is known only once the path is used, so its list of
    // properties is not held against the code.
    if (check && m_property != property::kCurrentObject && !hasProperty(code)) return nullptr;
    std::unique_ptr<NotationItem> copy = cloneItemChain();
    return childOf(copy, code, false);
}

std::unique_ptr<NotationItem> NotationItem::childOf(std::unique_ptr<NotationItem>& parent, int16_t code, bool check) {
    if (!parent) return nullptr;
    if (check && parent->m_property != property::kCurrentObject && !parent->hasProperty(code)) return nullptr;
    std::unique_ptr<NotationItem> child = parent->makeChild(code);
    // Takes over `parent` only when a child was made that has no parent yet. In the other cases
    // the caller's pointer keeps its chain.
    if (child && !child->m_parent) child->m_parent = std::move(parent);
    return child;
}

const NotationItem* NotationItem::findByPropertyRange(int16_t lowest, int16_t highest) const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (item->m_property >= lowest && item->m_property <= highest) return item;
    return nullptr;
}

const NotationItem* NotationItem::findByClass(ItemClass itemClass) const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (item->m_class == itemClass) return item;
    return nullptr;
}

// Lets an item class store a member by number, without asking for its name; an item that has a
// property code is still stored by that code.
bool NotationItem::appendMemberSegment(PathWriter& out, int32_t number) const {
    if (m_property != property::kNone) return NotationItem::appendSegmentTokens(out);
    out.addNumber(SegmentKind::Number, number, m_flags);
    return true;
}

bool NotationItem::hasProperty(int16_t code) const {
    return std::ranges::find(m_properties, code) != m_properties.end();
}

DataFileHandle* NotationItem::dataFileOfChain() const {
    // The segment nearest to this item decides. A current-data-file segment is looked up at each
    // call, so it follows a change of the current file.
    for (const NotationItem* item = this; item; item = item->parent()) {
        if (item->m_property == kCurrentDataFileProperty) return notationHost().currentDataFile();
        if (item->m_class != ItemClass::DataFile) continue;
        DataFileHandle* file = static_cast<const DataFileItem*>(item)->file();
        // The item may hold a pointer to a file closed since. It then gives null, and segments
        // further up are not tried.
        return notationHost().isOpenDataFile(file) ? file : nullptr;
    }
    return nullptr;
}

void NotationItem::setDataFile(DataFileHandle* file) {
    // The search stops at the nearest data-file segment, current-data-file segment or root; the new data-file item
    // goes in below it.
    NotationItem* below = this;
    // `below` trails one step behind `item`, so its parent pointer is the one that owns the
    // segment where the search stops.
    for (NotationItem* item = m_parent.get(); item; below = item, item = item->parent()) {
        if (item->m_property == kCurrentDataFileProperty) {
            if (file == notationHost().currentDataFile()) return;
            break;
        }
        if (item->m_class == ItemClass::DataFile) {
            DataFileHandle* held = static_cast<const DataFileItem*>(item)->file();
            // A held file that is no longer open counts as null here, so setting null over it
            // changes nothing.
            if ((notationHost().isOpenDataFile(held) ? held : nullptr) == file) return;
            break;
        }
        if (item->m_property == property::kRoot || !item->parent()) break;
    }
    auto dataFile = std::make_unique<DataFileItem>(file);
    // The rest of the chain must be moved out first: assigning m_parent destroys the old parent
    // and what it still owns. From root, A, B and this item, the result is root, the data file and
    // this item.
    dataFile->m_parent = std::move(below->m_parent);
    m_parent = std::move(dataFile);
}

bool NotationItem::chainAvailable() const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (!item->isAvailable()) return false;
    return true;
}

// Less strict than chainAvailable: segments of scope objects may still be unresolved.
bool NotationItem::chainCanBeRead() const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (!item->isAvailable() && item->m_class != ItemClass::ScopeObject) return false;
    return true;
}

Resolution NotationItem::resolveChain(const ItemScope& scope) const {
    // A chain that needs no resolving is cloned all the same, so the caller owns the result in
    // either case.
    if (chainAvailable()) return {cloneItemChain()};
    std::unique_ptr<NotationItem> current;
    for (const NotationItem* segment : chainFromTop(*this)) {
        Resolution step = segment->resolveSegment(std::move(current), scope);
        // The first failure ends the walk and returns with its error and text; what was resolved
        // above it is dropped.
        if (!step.item) return step;
        current = std::move(step.item);
    }
    return {std::move(current)};
}

NotationItem* NotationItem::resolvedChain(const ItemScope& scope, Failure failure) const {
    // Only a successful resolution is reused, so a path that failed is tried, and if so asked
    // reported, again at each call. The pointer returned belongs to this item and is good until a
    // later call resolves anew or the item is destroyed.
    if (m_kept && m_kept->chain && m_kept->changeCount == item_places::changeCount() && m_kept->scope == scope)
        return m_kept->chain.get();
    if (!m_kept) m_kept = std::make_unique<KeptResolution>();
    m_kept->chain = (failure == Failure::Reported ? resolveWithMessage(scope) : resolveChain(scope)).item;
    m_kept->scope = scope;
    // Resolving may load a class and so raise the count: the resolution holds from the count it leaves.
    m_kept->changeCount = hasComputedSegments() ? 0 : item_places::changeCount();
    return m_kept->chain.get();
}

bool NotationItem::hasComputedSegments() const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (item->m_class == ItemClass::IndirectSegment || item->m_class == ItemClass::ArgumentSegment) return true;
    return false;
}

Resolution NotationItem::resolveWithMessage(const ItemScope& scope) const {
    Resolution resolution = resolveChain(scope);
    // A failure without an error number passes without a message. The error number is also the
    // number of the text that gives the reason, and the marks are filled with the path, the
    // failing segment and that reason.
    if (!resolution.item && resolution.error != ErrorCode::None) {
        const CountedString path = pathTextIn(scope);
        const std::string_view reason = resourceText(TextId{static_cast<int16_t>(resolution.error)});
        setRuntimeError(static_cast<int32_t>(kPathNotFoundText),
                        fillMarks(resourceText(kPathNotFoundText), {path.view(), resolution.text.view(), reason}));
    }
    return resolution;
}

bool NotationItem::isBlank() const {
    return m_class == ItemClass::Property && m_property == property::kNone && !m_parent;
}

bool NotationItem::isBlankChain() const {
    for (const NotationItem* item = this; item; item = item->parent())
        if (!item->isBlank()) return false;
    return true;
}

bool NotationItem::isSame(const NotationObject& other) const {
    const auto* item = dynamic_cast<const NotationItem*>(&other);
    if (!item) return isBlank() && other.isBlank();
    // Flags are not compared, so a segment written by number can equal one written by name.
    if (item->m_class != m_class || item->m_property != m_property || !sameFields(*item)) return false;
    // Chains of different length differ; they are the same when both end at once.
    if (!m_parent || !item->m_parent) return !m_parent && !item->m_parent;
    return m_parent->isSame(*item->m_parent);
}

bool NotationItem::appendChainTokens(PathWriter& out) const {
    for (const NotationItem* item : chainFromTop(*this))
        if (!item->appendSegmentTokens(out)) return false;
    return true;
}

MemHandle NotationItem::objectPath() const {
    PathWriter out;
    return appendChainTokens(out) ? out.finish() : MemHandle();
}

CountedString NotationItem::pathTextIn(const ItemScope& scope) const {
    std::string text;
    for (const NotationItem* item : chainFromTop(*this)) {
        if (item->m_flags.implicit) continue;
        CountedString name;
        bool separator = true;
        bool escape = true;
        if (item->m_flags.byNumber) {
            Value number;
            // The old value is put back rather than false, because this may run within another
            // path being written by number.
            const bool wasWriting = std::exchange(s_writingNumbers, true);
            const_cast<NotationItem*>(item)->sendRequest(Request{{property::kNumber}}, CallRecord{}, number);
            s_writingNumbers = wasWriting;
            name = number.toText();
            escape = false;
        } else {
            item->getName(name, separator, escape, scope);
        }
        // The separator comes from the settings and is left out before the first text written:
        // with "." the segments "a" and "b" give "a.b".
        if (separator && !text.empty()) text += settings().pathSeparator;
        text += escape ? escapeNameIfNeeded(name.view()) : std::string(name.view());
    }
    return CountedString(text);
}

std::unique_ptr<NotationObject> NotationItem::targetItem(const ItemScope& scope) const {
    Resolution resolved = resolveWithMessage(scope);
    if (!resolved.item) return nullptr;
    Value value;
    CallRecord call;
    call.scope = scope;
    // The request starts empty and is filled on the way: for X with segment 5 below it, X receives
    // {5} and answers with the value of that property.
    resolved.item->sendRequest(Request{}, call, value);
    // What the value or the reference holds may end with these locals, so a clone is returned.
    if (NotationObject* object = value.heldObject()) return object->cloneChain();
    if (ItemRef* reference = value.heldItemReference()) {
        const MaybeOwned<NotationObject> object = reference->objectFor();
        return object.get() ? object.get()->cloneChain() : nullptr;
    }
    return nullptr;
}

}  // namespace pardo::paths

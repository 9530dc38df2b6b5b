/*
 * Carries values, calls and definitions between native code and a SpiderMonkey context. Each
 * native function gets a description in m_functions and a function object that points to it; when
 * a script calls that object, an entry point such as callNative() finds the description and runs
 * it through NativeCall. Native objects cross as shared pointers, held in a reserved slot until
 * the collector finalises the script object. Text conversions share m_scratch, so a view into it
 * ends with the next conversion. Values returned as bare engine pointers are not rooted, and the
 * caller must root or store them before the next engine call.
 */
#include "kesbase/parse/script/engine/ScriptBridge.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "kesbase/parse/script/CKesScript.h"
#include "kesbase/parse/script/engine/NativeCall.h"

namespace kes {
namespace {

using NativeSide = std::shared_ptr<ScriptObject>;

/// The reserved slots of an object of a script class.
enum ObjectSlot : size_t { NativeSlot, KeptValuesSlot, ObjectSlotCount };

/// The reserved slots of a native function. The getter of a watched property holds the value as its companion,
/// and the setter holds that getter.
enum FunctionSlot : size_t { DescriptionSlot, CompanionSlot };

const ScriptFunction& descriptionOf(JSObject& function) {
    return *static_cast<const ScriptFunction*>(js::GetFunctionNativeReserved(&function, DescriptionSlot).toPrivate());
}

// The entry points of native functions. A call's result takes the place of its callee, so that is read first.

bool callNative(JSContext* context, unsigned count, JS::Value* values) {
    const JS::CallArgs arguments = JS::CallArgsFromVp(count, values);
    return NativeCall(*ScriptBridge::of(context), context, arguments).run(descriptionOf(arguments.callee()));
}

/// `new` must give an object even when the constructor only complained; that one has no native side.
bool construct(JSContext* context, unsigned count, JS::Value* values) {
    const JS::CallArgs arguments = JS::CallArgsFromVp(count, values);
    if (!callNative(context, count, values)) return false;
    // The body makes the object with setResult(). Null from a wrong argument count, or undefined
    // from a body that set nothing, falls through to the plain object.
    if (arguments.rval().isObject()) return true;
    arguments.rval().setObjectOrNull(JS_NewPlainObject(context));
    return arguments.rval().isObject();
}

// Runs the getter's body on the first read and answers later reads from a plain object in
// KeptValuesSlot, where values lie under their property names. A `this` without a native side,
// such as the prototype itself, has no such store and runs the body each time.
bool getOnce(JSContext* context, unsigned count, JS::Value* values) {
    const JS::CallArgs arguments = JS::CallArgsFromVp(count, values);
    if (!ScriptBridge::nativeOf(arguments.thisv())) return callNative(context, count, values);

    const char* name = descriptionOf(arguments.callee()).name.c_str();
    const JS::RootedObject self(context, &arguments.thisv().toObject());
    if (JS::GetReservedSlot(self, KeptValuesSlot).isUndefined()) {
        // The store has no prototype, since JS_HasProperty also searches inherited names: a
        // property called "toString" would otherwise seem known before its first read.
        JSObject* created = JS_NewObjectWithGivenProto(context, nullptr, nullptr);
        if (!created) return false;
        JS::SetReservedSlot(self, KeptValuesSlot, JS::ObjectValue(*created));
    }
    const JS::RootedObject kept(context, &JS::GetReservedSlot(self, KeptValuesSlot).toObject());
    bool known = false;
    if (!JS_HasProperty(context, kept, name, &known)) return false;
    if (known) return JS_GetProperty(context, kept, name, arguments.rval());
    // When the body fails nothing is stored, so the next read runs it again.
    return callNative(context, count, values) && JS_SetProperty(context, kept, name, arguments.rval());
}

// Reading runs no native body: the value lies in the getter's own slot, where the collector also
// sees it and keeps it alive.
bool getWatched(JSContext* /*context*/, unsigned count, JS::Value* values) {
    const JS::CallArgs arguments = JS::CallArgsFromVp(count, values);
    arguments.rval().set(js::GetFunctionNativeReserved(&arguments.callee(), CompanionSlot));
    return true;
}

bool setWatched(JSContext* context, unsigned count, JS::Value* values) {
    const JS::CallArgs arguments = JS::CallArgsFromVp(count, values);
    const JS::RootedObject getter(context,
                                  &js::GetFunctionNativeReserved(&arguments.callee(), CompanionSlot).toObject());
    if (!callNative(context, count, values)) return false;
    // The value is replaced only after the body has succeeded, so while the body runs, and after
    // it fails, scripts still read the old one.
    js::SetFunctionNativeReserved(getter, CompanionSlot, arguments.get(0));
    return true;
}

// Takes the holder out of the slot and deletes it, which gives up this object's share of the
// native. The slot may be empty, and then nothing is deleted.
void releaseNativeSide(JS::GCContext* /*collector*/, JSObject* object) {
    const std::unique_ptr<NativeSide> native(JS::GetMaybePtrFromReservedSlot<NativeSide>(object, NativeSlot));
}

// Objects of script classes come in one engine class per kind: sealed or open, times the forms of IndexKeys.
constexpr size_t kIndexKeyForms = 3;
constexpr size_t kObjectKinds = 2 * kIndexKeyForms;

// Packs both traits into one index. A sealed object whose index form has the value 2 is kind 3 + 2
// = 5; back again, 5 >= 3 says sealed and 5 % 3 gives 2. An index form of 3 or more would be
// mistaken for a sealed kind, so kIndexKeyForms must grow with the enumeration.
constexpr size_t kindOf(bool sealed, IndexKeys indexKeys) {
    return (sealed ? kIndexKeyForms : 0) + static_cast<size_t>(indexKeys);
}
constexpr bool isSealed(size_t kind) {
    return kind >= kIndexKeyForms;
}
constexpr IndexKeys indexKeysOf(size_t kind) {
    return static_cast<IndexKeys>(kind % kIndexKeyForms);
}

// Declared ahead because the guard below needs it, while its definition needs the table of
// classes, whose operations point to the guard.
size_t kindOf(JSObject* object);

/// Refuses what a script adds to an object that takes nothing new. An unavailable index is no exception: it is
/// added only by resolveIndex, as a property whose accessors refuse.
bool guardNewProperty(JSContext* context, JS::HandleObject object, JS::HandleId key, JS::HandleValue /*value*/) {
    const size_t kind = kindOf(object);
    const IndexKeys indexKeys = indexKeysOf(kind);
    // An open object with read-only indexes refuses a new index but takes a new name. A sealed one
    // with plain indexes refuses both.
    const bool refused = key.isInt()
                             ? indexKeys == IndexKeys::ReadOnly || (isSealed(kind) && indexKeys == IndexKeys::Plain)
                             : isSealed(kind);
    if (!refused) return true;
    ScriptBridge::of(context)->report(kReadOnlyText);
    return false;
}

// Tells the engine, without resolving anything, that a missing name will stay missing. It must
// agree with resolveIndex, which defines integer keys only.
bool mayResolveIndex(const JSAtomState& /*names*/, jsid key, JSObject* /*object*/) {
    return key.isInt();
}

// The engine calls this when an index is looked up that the object does not have yet. The property
// is then defined on the object itself, so later lookups find it directly.
bool resolveIndex(JSContext* context, JS::HandleObject object, JS::HandleId key, bool* resolved) {
    *resolved = false;
    ScriptBridge* bridge = ScriptBridge::of(context);
    // After the bridge is gone the context has none, and the index simply counts as absent.
    if (!key.isInt() || !bridge) return true;
    *resolved = bridge->defineUnavailable(object, key);
    return *resolved;
}

// Each kind gets only the hooks it needs. An open object with plain indexes has just the
// finalizer, so adding properties to it costs no native call.
constexpr JSClassOps operationsOf(size_t kind) {
    JSClassOps operations{.finalize = releaseNativeSide};
    if (isSealed(kind) || indexKeysOf(kind) == IndexKeys::ReadOnly) operations.addProperty = guardNewProperty;
    if (indexKeysOf(kind) == IndexKeys::Unavailable) {
        operations.resolve = resolveIndex;
        operations.mayResolve = mayResolveIndex;
    }
    return operations;
}

template <size_t... Kinds>
constexpr std::array<JSClassOps, kObjectKinds> allOperations(std::index_sequence<Kinds...> /*kinds*/) {
    return {operationsOf(Kinds)...};
}
// Foreground finalisation keeps the destructors of native sides on the context's thread; otherwise
// the collector may run them on a helper thread.
constexpr uint32_t kObjectFlags = JSCLASS_HAS_RESERVED_SLOTS(ObjectSlotCount) | JSCLASS_FOREGROUND_FINALIZE;
// The order of the index sequence makes a kind the position of its entry, here and in
// kObjectClasses. The classes point into this table, so it needs static storage.
constexpr std::array<JSClassOps, kObjectKinds> kOperations = allOperations(std::make_index_sequence<kObjectKinds>());

template <size_t... Kinds>
constexpr std::array<JSClass, kObjectKinds> allClasses(std::index_sequence<Kinds...> /*kinds*/) {
    return {JSClass{"Object", kObjectFlags, &kOperations[Kinds]}...};
}
constexpr std::array<JSClass, kObjectKinds> kObjectClasses = allClasses(std::make_index_sequence<kObjectKinds>());

/// kObjectKinds for an object of no script class.
size_t kindOf(JSObject* object) {
    // A class is recognised by its address, not by its name, which all kinds share. When none
    // matches, the search ends at the end of the table, whose position is kObjectKinds.
    const JSClass* objectClass = JS::GetClass(object);
    return static_cast<size_t>(
        std::ranges::find_if(kObjectClasses, [&](const JSClass& kind) { return &kind == objectClass; }) -
        kObjectClasses.begin());
}

}  // namespace

// The context's private pointer is how the static entry points find their bridge. The global is
// kept as a handle, so the root behind it must outlive the bridge.
ScriptBridge::ScriptBridge(CKesScript& engine, JSContext* context, JS::HandleObject global)
    : m_engine(engine), m_context(context), m_global(global) {
    JS_SetContextPrivate(context, this);
}

// The context must still exist here, also for the persistent roots among the members. No native
// function may be called afterwards, since the descriptions go with the bridge.
ScriptBridge::~ScriptBridge() {
    JS_SetContextPrivate(m_context, nullptr);
}

// Every intermediate result is rooted, here and in the definitions below, because the next engine
// call may collect garbage and move or free what is not.
void ScriptBridge::setProperty(const KesString& owner, const KesString& name, const ScriptValue& value) {
    const JS::RootedObject target(m_context, resolveOwner(owner));
    const JS::RootedId key(m_context, toKey(name));
    const JS::RootedValue converted(m_context, toScript(value));
    checked(JS_SetPropertyById(m_context, target, key, converted));
}

void ScriptBridge::defineAccessor(const KesString& owner, const KesString& name, NativeBody get, NativeBody set) {
    const JS::RootedObject target(m_context, resolveOwner(owner));
    const JS::RootedObject getter(m_context, newFunction({"get", std::move(get)}, callNative));
    // Without a `set` body there is no setter at all: an assignment is ignored in sloppy code and
    // throws a TypeError in strict code.
    const JS::RootedObject setter(m_context, set ? newFunction({"set", std::move(set)}, callNative) : nullptr);
    defineAccessors(target, name, getter, setter, true);
}

void ScriptBridge::defineWatched(const KesString& owner, const KesString& name, const ScriptValue& value,
                                 NativeBody onAssign) {
    const JS::RootedObject target(m_context, resolveOwner(owner));
    const JS::RootedValue converted(m_context, toScript(value));
    // The empty body is never called, since getWatched does not look at the description.
    const JS::RootedObject getter(m_context, newFunction({"get", {}}, getWatched));
    const JS::RootedObject setter(m_context, newFunction({"set", std::move(onAssign)}, setWatched));
    js::SetFunctionNativeReserved(getter, CompanionSlot, converted);
    // The setter reaches the value through the getter, so both work on the same slot.
    js::SetFunctionNativeReserved(setter, CompanionSlot, JS::ObjectValue(*getter));
    defineAccessors(target, name, getter, setter, true);
}

void ScriptBridge::defineFunction(const ScriptFunction& function) {
    const JS::RootedObject object(m_context, newFunction(function, callNative));
    // Attributes of 0 leave the function out of enumerations but let scripts overwrite it.
    checked(JS_DefineProperty(m_context, m_global, function.name.c_str(), object, 0));
}

void ScriptBridge::defineClass(const ScriptClass& description) {
    const std::string& name = description.constructor.name;
    const JS::RootedObject constructor(m_context, newFunction(description.constructor, construct, JSFUN_CONSTRUCTOR));
    const JS::RootedObject prototype(m_context, checked(JS_NewPlainObject(m_context)));
    // Sets the constructor's `prototype` and the prototype's `constructor`.
    checked(JS_LinkConstructorAndPrototype(m_context, constructor, prototype));
    defineMembers(prototype, description);
    checked(JS_DefineProperty(m_context, m_global, name.c_str(), constructor, 0));

    // A second definition under the same name needs a fresh entry, because a persistent root may
    // be initialised only once. Objects made earlier keep their old prototype.
    m_classes.erase(name);
    DefinedClass& defined = m_classes[name];
    defined.prototype.init(m_context, prototype);
    defined.objectClass = &kObjectClasses[kindOf(description.sealed, description.indexKeys)];
}

void ScriptBridge::defineMembers(JS::HandleObject target, const ScriptClass& description) {
    JS::RootedObject member(m_context);
    JS::RootedObject setter(m_context);
    for (const ScriptProperty& property : description.properties) {
        member = newFunction({property.name, property.get}, property.readOnce ? getOnce : callNative);
        // A property without a setter gets the shared refusal instead of none, so that assigning
        // to it does not pass silently in sloppy code.
        setter = property.set ? newFunction({property.name, property.set, {1}}, callNative) : refusal().get();
        defineAccessors(target, property.name.c_str(), member, setter, property.enumerable);
    }
    for (const ScriptFunction& method : description.methods) {
        member = newFunction(method, callNative);
        checked(JS_DefineProperty(m_context, target, method.name.c_str(), member, 0));
    }
}

bool ScriptBridge::defineUnavailable(JS::HandleObject object, JS::HandleId key) noexcept {
    try {
        // One getter and one setter serve every unavailable index of every object, so touching a
        // thousand indexes makes no further functions.
        if (!m_unavailable)
            m_unavailable.init(
                m_context,
                newFunction({"get", [](ScriptCall&) { throw ScriptFailure(kNotAvailableText); }}, callNative));
        const JS::Rooted<JS::PropertyDescriptor> descriptor(
            m_context, JS::PropertyDescriptor::Accessor(m_unavailable, refusal(), JSPROP_PERMANENT));
        // Being permanent, the property cannot be deleted or redefined by a script to get round
        // the refusal.
        return JS_DefinePropertyById(m_context, object, key, descriptor);
    } catch (const ScriptFailure&) {
        // The exception must not unwind into the engine, which called resolveIndex; it learns of
        // the failure from the result.
        return false;
    }
}

const JS::PersistentRootedObject& ScriptBridge::refusal() {
    if (!m_refusal) m_refusal.init(m_context, newFunction({"set", refuseAssignment}, callNative));
    return m_refusal;
}

void ScriptBridge::defineAccessors(JS::HandleObject target, const KesString& name, JS::HandleObject getter,
                                   JS::HandleObject setter, bool enumerable) {
    const JS::RootedId key(m_context, toKey(name));
    // The property stays configurable, so a later definition under the same name can replace the
    // accessors.
    const JS::Rooted<JS::PropertyDescriptor> descriptor(
        m_context, JS::PropertyDescriptor::Accessor(getter, setter, enumerable ? JSPROP_ENUMERATE : 0));
    checked(JS_DefinePropertyById(m_context, target, key, descriptor));
}

// Follows a dotted path from the global object and creates an empty object for each missing
// member. For "a.b" the first round takes [0, 1) and the second [2, 3); `start` is then 4, past
// the size of 3, and the loop ends. An empty path gives the global object itself.
JSObject* ScriptBridge::resolveOwner(const KesString& owner) {
    const std::u16string path = owner.toUtf16();
    JS::RootedObject object(m_context, m_global);
    JS::RootedId key(m_context);
    JS::RootedValue member(m_context);
    for (size_t start = 0; start < path.size();) {
        // The last part has no dot after it, so find() gives npos and the minimum cuts it to the
        // end of the path.
        const size_t end = std::min(path.find(u'.', start), path.size());
        key = toKey(path.substr(start, end - start));
        checked(JS_GetPropertyById(m_context, object, key, &member));
        if (member.isUndefined()) {
            member = toScript(ScriptValue::EmptyObject{});
            checked(JS_SetPropertyById(m_context, object, key, member));
        }
        // Only undefined counts as missing. A member that is null or a number stops here, and the
        // message names the path up to it: 'a.b' when the owner is "a.b.c".
        if (!member.isObject()) throw ScriptFailure(format("'{}' is not an object.", KesString(path.substr(0, end))));
        object = &member.toObject();
        start = end + 1;
    }
    return object;
}

JS::PropertyKey ScriptBridge::toKey(const KesString& name) {
    const JS::RootedValue text(m_context, toScript(name.utf16(m_scratch)));
    JS::RootedId key(m_context);
    // The conversion makes an integer key of a text such as "7", so that it names the same
    // property as the index 7 in a script.
    checked(JS_ValueToId(m_context, text, &key));
    return key;
}

JSObject* ScriptBridge::newFunction(ScriptFunction function, JSNative entry, unsigned flags) {
    // A deque leaves its elements in place when it grows at the end, which the pointers in the
    // function objects rely on. Entries stay until the bridge ends, as a script may still hold a
    // function that was since redefined.
    ScriptFunction& kept = m_functions.emplace_back(std::move(function));
    // Scripts see the least argument count as the function's `length`.
    const auto length = static_cast<unsigned>(kept.arity.least);
    JSObject* object =
        JS_GetFunctionObject(checked(js::NewFunctionWithReserved(m_context, entry, length, flags, kept.name.c_str())));
    js::SetFunctionNativeReserved(object, DescriptionSlot, JS::PrivateValue(&kept));
    return object;
}

// Picks the conversion by the type the variant holds; arrays come back here for each element, so
// they may nest. JS_NumberValue stores a whole double such as 3.0 as an integer where it fits.
JS::Value ScriptBridge::toScript(const ScriptValue& value) {
    const auto convert = [this]<class Content>(const Content& content) -> JS::Value {
        if constexpr (std::is_same_v<Content, bool>)
            return JS::BooleanValue(content);
        else if constexpr (std::is_same_v<Content, double>)
            return JS_NumberValue(content);
        else if constexpr (std::is_same_v<Content, KesString>)
            return content.isNull() ? JS::NullValue() : toScript(content.utf16(m_scratch));
        else if constexpr (std::is_same_v<Content, ScriptValue::EmptyObject>)
            return JS::ObjectValue(*checked(JS_NewPlainObject(m_context)));
        else if constexpr (std::is_same_v<Content, ScriptValue::Array>)
            return JS::ObjectValue(*newArray(content));
        else if constexpr (std::is_same_v<Content, ScriptValue::SharedIntegers>)
            return JS::ObjectValue(*newIntegers(content));
        else if constexpr (std::is_same_v<Content, NativeSide>)
            return content ? JS::ObjectValue(*newInstance(content)) : JS::NullValue();
        else
            return JS::UndefinedValue();
    };
    return std::visit(convert, value.content());
}

JS::Value ScriptBridge::toScript(std::u16string_view text) {
    // The characters are copied, so the text may lie in m_scratch.
    return JS::StringValue(checked(JS_NewUCStringCopyN(m_context, text.data(), text.size())));
}

JSObject* ScriptBridge::newArray(const ScriptValue::Array& elements) {
    // The vector is rooted because converting a later element may start a collection while the
    // earlier ones are held nowhere else.
    JS::RootedValueVector values(m_context);
    for (const ScriptValue& element : elements) checked(values.append(toScript(element)));
    return checked(JS::NewArrayObject(m_context, values));
}

JSObject* ScriptBridge::newIntegers(ScriptValue::SharedIntegers integers) {
    // An empty span may have a null pointer and offers no memory to wrap.
    if (integers.empty()) return checked(JS_NewInt32Array(m_context, 0));
    // The buffer wraps the host's memory without copying or owning it, so each side sees what the
    // other writes. Four integers give a buffer of 16 bytes and an array of length 4.
    const JS::RootedObject buffer(
        m_context, checked(JS::NewArrayBufferWithUserOwnedContents(m_context, integers.size_bytes(), integers.data())));
    return checked(JS_NewInt32ArrayWithBuffer(m_context, buffer, 0, static_cast<int64_t>(integers.size())));
}

// Makes a new script object at each call. Converting the same native twice gives two objects that
// scripts see as different, though they share one native side.
JSObject* ScriptBridge::newInstance(const NativeSide& native) {
    const auto found = m_classes.find(native->className());
    if (found == m_classes.end()) throw ScriptFailure(format("The class {} is not defined.", native->className()));
    JSObject* object =
        checked(JS_NewObjectWithGivenProto(m_context, found->second.objectClass, found->second.prototype));
    // The slot can hold only a plain pointer, so it owns a copy of the shared pointer on the heap,
    // which releaseNativeSide deletes. No engine call comes between making the object and filling
    // the slot, so it needs no root.
    JS::SetReservedSlot(object, NativeSlot, JS::PrivateValue(std::make_unique<NativeSide>(native).release()));
    m_hasNewObjects = true;
    return object;
}

/// A number is spelt as the language spells it, without making a string of it first.
std::u16string_view ScriptBridge::toUnits(JS::HandleValue value) {
    if (value.isNumber()) return numberUnits(value.toNumber());
    // ToString may run a script's own toString(), which may use m_scratch itself, so the buffer is
    // filled only after it has returned.
    JSLinearString* text = checked(JS::StringToLinearString(m_context, checked(JS::ToString(m_context, value))));
    const size_t length = JS::GetLinearStringLength(text);
    // The buffer only grows. After a text of 10 units, one of 3 leaves its size at 10, so the view
    // carries the length.
    if (m_scratch.size() < length) m_scratch.resize(length);
    JS::CopyLinearStringChars(m_scratch.data(), text, length);
    return {m_scratch.data(), length};
}

std::u16string_view ScriptBridge::numberUnits(double number) {
    char digits[JS::MaximumNumberToStringLength];  // the size that the engine's call is declared with
    JS::NumberToString(number, digits);
    const size_t length = std::char_traits<char>::length(digits);
    if (m_scratch.size() < length) m_scratch.resize(length);
    // The digits are ASCII, so each char widens to one UTF-16 unit.
    std::copy_n(digits, length, m_scratch.data());
    return {m_scratch.data(), length};
}

const NativeSide* ScriptBridge::nativeOf(const JS::Value& value) {
    if (!value.isObject()) return nullptr;
    // The class is checked before the slot is read, because other objects may lack that slot or
    // keep something else in it.
    if (kindOf(&value.toObject()) == kObjectKinds) return nullptr;
    return JS::GetMaybePtrFromReservedSlot<NativeSide>(&value.toObject(), NativeSlot);
}

JS::Value ScriptBridge::callGlobal(const KesString& function, const ScriptValue::Array& arguments) {
    JS::RootedValueVector values(m_context);
    for (const ScriptValue& argument : arguments) checked(values.append(toScript(argument)));
    JS::RootedValue result(m_context);
    // The function is looked up by name at each call, so a script that replaces it changes what is
    // called here.
    checked(JS_CallFunctionName(m_context, m_global, function.c_str(), values, &result));
    return result;
}

void ScriptBridge::report(const KesString& message) {
    unsigned line = 0;
    // The line stays 0 when no script is running.
    JS::DescribeScriptedCaller(m_context, nullptr, &line);
    JS::RootedObject stack(m_context);
    if (!JS::CaptureCurrentStack(m_context, &stack)) JS_ClearPendingException(m_context);
    m_engine.setScriptError(message, line, {}, 0, callingLine(stack));
}

// Walks from the innermost frame outwards and remembers the first line seen for each source. With
// the frames lib:12, main:30, main:5 the map holds 12 for lib and 30 for main, and the outermost
// frame, main, gives 30.
uint32_t ScriptBridge::callingLine(JSObject* stack) const {
    constexpr auto kOwnFrames = JS::SavedFrameSelfHosted::Exclude;
    std::map<std::string, uint32_t> innermostLines;
    uint32_t result = 0;
    JS::RootedString source(m_context);
    for (JS::RootedObject frame(m_context, stack), parent(m_context); frame; frame = parent) {
        uint32_t line = 0;
        JS::GetSavedFrameSource(m_context, nullptr, frame, &source, kOwnFrames);
        JS::GetSavedFrameLine(m_context, nullptr, frame, &line, kOwnFrames);
        JS::GetSavedFrameParent(m_context, nullptr, frame, &parent, kOwnFrames);
        const JS::UniqueChars name = JS_EncodeStringToUTF8(m_context, source);
        // emplace() leaves an existing entry alone and returns it, so an outer frame of the same
        // source gets the inner line.
        result = innermostLines.emplace(name ? name.get() : "", line).first->second;
    }
    return result;
}

}  // namespace kes

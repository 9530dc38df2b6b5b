#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

namespace kes {

/// The native side of an object of a script class. Scripts share its ownership until the engine collects their
/// object, which it does on its own thread and at the latest when it is destroyed.
class KES_API ScriptObject {
public:
    virtual ~ScriptObject() = default;

    /// The name under which its class was defined in the engine.
    virtual std::string_view className() const = 0;
};

/// A value on its way into a script. It never passes through script text, so nothing in it needs escaping.
class ScriptValue {
public:
    struct Undefined {};
    struct EmptyObject {};
    using Array = std::vector<ScriptValue>;
    /// An Int32Array over the host's own memory, which must outlive the engine.
    using SharedIntegers = std::span<int32_t>;
    using Content = std::variant<Undefined, bool, double, KesString, EmptyObject, Array, SharedIntegers,
                                 std::shared_ptr<ScriptObject>>;

    ScriptValue() = default;
    ScriptValue(bool value) : m_content(value) {}
    ScriptValue(double value) : m_content(value) {}
    template <std::integral Integer>
    ScriptValue(Integer value) : m_content(static_cast<double>(value)) {}
    /// A null string becomes the script's null.
    ScriptValue(KesString text) : m_content(std::move(text)) {}
    ScriptValue(const char* text) : ScriptValue(KesString(text)) {}
    ScriptValue(std::nullptr_t) : ScriptValue(KesString::null()) {}
    ScriptValue(EmptyObject object) : m_content(object) {}
    ScriptValue(Array elements) : m_content(std::move(elements)) {}
    ScriptValue(SharedIntegers integers) : m_content(integers) {}
    /// A new script object of the native's class; null for a null pointer.
    template <std::derived_from<ScriptObject> Native>
    ScriptValue(std::shared_ptr<Native> object) : m_content(std::shared_ptr<ScriptObject>(std::move(object))) {}

    const Content& content() const { return m_content; }

private:
    Content m_content;
};

}  // namespace kes

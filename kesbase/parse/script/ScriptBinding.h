#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kesbase/parse/script/ScriptCall.h"

/// The descriptions with which a host offers functions and classes to the scripts of a CKesScript.
namespace kes {

/// Runs on the engine's thread. Any exception ends the script with the exception's text as its error.
using NativeBody = std::function<void(ScriptCall&)>;

/// How many arguments a native function takes. Another count reports "Wrong number of parameters", and then
/// gives null or, when `strict`, ends the script.
struct Arity {
    size_t least = 0;
    size_t most = least;
    bool strict = false;
};
inline constexpr Arity kAnyArguments{0, std::numeric_limits<size_t>::max()};

struct ScriptFunction {
    std::string name;
    NativeBody body;
    Arity arity = kAnyArguments;
};

/// A property of the objects of a class. Without a setter, writing it fails with "Property is read-only".
struct ScriptProperty {
    std::string name;
    NativeBody get;
    bool enumerable = true;
    bool readOnce = false;  ///< each object keeps the first value, so scripts always get the same one
    NativeBody set = {};    ///< receives the assigned value as its one argument
};

/// What the objects of a class make of a property whose key is an index, such as 0.
enum class IndexKeys {
    Plain,        ///< a plain script property
    ReadOnly,     ///< read as a plain property; writing one fails with "Property is read-only"
    Unavailable,  ///< reading one fails with "Property is not available", writing with "Property is read-only"
};

struct ScriptClass {
    /// Its name is the name of the class, and its result the new object.
    ScriptFunction constructor;
    std::vector<ScriptProperty> properties;
    std::vector<ScriptFunction> methods;
    bool sealed = false;  ///< scripts cannot add properties of their own to its objects
    IndexKeys indexKeys = IndexKeys::Plain;
};

inline constexpr const char* kReadOnlyText = "Property is read-only";
inline constexpr const char* kNotAvailableText = "Property is not available";

/// The setter of whatever scripts must not assign.
[[noreturn]] inline void refuseAssignment(ScriptCall& /*call*/) {
    throw ScriptFailure(kReadOnlyText);
}

}  // namespace kes

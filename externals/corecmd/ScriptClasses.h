#pragma once

class CKesScript;

namespace corecmd {

/// The current form of the classes, or the older one that scripts of the JavaScript external were written against:
/// without "VKTNotation", and a "VKTTable" that names a cell row first and has neither "$line" nor setNull().
enum class ScriptForm { Sessions, Older };

/// Gives a script engine the classes through which its scripts reach the runtime's values: "VKTNotation",
/// "VKTShort", "VKTString" and "VKTTable". An object binds its item by name with the callback of the command that
/// made it. False, with the reason as the engine's last error, when the engine refuses them.
bool defineScriptClasses(CKesScript& engine, ScriptForm form = ScriptForm::Sessions);

/// Each gives the engine one of the classes; false, as above, when the engine refuses it.
bool initVKTNotationClass(CKesScript& engine);
bool initVKTShortClass(CKesScript& engine);
bool initVKTStringClass(CKesScript& engine);
bool initVKTTableClass(CKesScript& engine, ScriptForm form);

}  // namespace corecmd

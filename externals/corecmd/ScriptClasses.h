#pragma once

class CKesScript;

namespace corecmd {

/// Gives a script engine the classes through which its scripts reach the runtime's values: "VKTNotation",
/// "VKTShort", "VKTString" and "VKTTable". An object binds its item by name with the callback of the command that
/// made it. False, with the reason as the engine's last error, when the engine refuses them.
bool defineScriptClasses(CKesScript& engine);

}  // namespace corecmd

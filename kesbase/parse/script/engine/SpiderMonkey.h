#pragma once

// Stack roots link themselves into the context while they are in scope, which GCC takes for a dangling pointer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include <js/Array.h>
#include <js/ArrayBuffer.h>
#include <js/BuildId.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/Initialization.h>
#include <js/Object.h>
#include <js/Promise.h>
#include <js/SavedFrameAPI.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/Warnings.h>
#include <js/experimental/TypedData.h>
#include <jsapi.h>
#include <jsfriendapi.h>

#include "kesbase/parse/script/ScriptCall.h"

namespace kes {

/// Passes on the result of an engine call that succeeded. After a failure the engine's exception, if it has
/// one, stays pending for whoever catches the ScriptFailure.
template <class Result>
Result checked(Result result) {
    if (!result) throw ScriptFailure();
    return result;
}

}  // namespace kes

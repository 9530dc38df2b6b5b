#include "runtime/methods/compiler/CommentLines.h"

#include <memory>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/methods/scope/MethodList.h"

namespace pardo {
namespace {

constexpr int16_t kNotTurned = 1;

}  // namespace

int16_t fromComment(EditableCommandLine& line, Library& library, const ItemScope& context, MethodList* targetList,
                    MethodEditBuffer* targetBuffer) {
    if (line.command() != command::kComment) return kNotTurned;
    const std::string text(asText(line.getParameter(0).bytes));
    if (trimmed(text).empty()) {
        line.reset();
        return kNotTurned;
    }
    // The temporary class starts with the target's variables, so that the text finds them by name and what it
    // declares is only added behind them: the lists it ends with can replace the target's as they are.
    const DefinitionList ofClass = targetList ? targetList->classVariables() : DefinitionList();
    const DefinitionList* ofMethod = targetBuffer ? targetBuffer->localDefinitions() : nullptr;
    ClassRef compiled;
    const CompileResult result = compileMethodText(library, text, compiled, targetList ? &ofClass : nullptr, ofMethod);
    if (!compiled.library) return kNotTurned;
    const ClassRef made = compiled;
    if (result.error == 0) {
        MethodList methods(library, made.number);
        methods.selectRow(0);
        MethodEditBuffer code;
        methods.readIndexedCode(code, true);
        if (targetList) targetList->storeClassVariables(methods.classVariables(), true);
        if (targetBuffer && code.localDefinitions())
            (void)targetBuffer->setLocalDefinitions(context, code.getLocalDefinitions(), true);
        code.loadLine(1, line);
    }
    forgetClassInUse(made);
    return result.error == 0 ? 0 : kNotTurned;
}

}  // namespace pardo

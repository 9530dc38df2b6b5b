// The JavaScript external: one engine for the process, whose scripts methods evaluate, compile and run, and whose
// boolean tests calculations call. Values from the application reach scripts as values, never as source text.
#include <cctype>
#include <memory>
#include <string>

#include "../corecmd/ScriptClasses.h"
#include "base/srcpool/ModuleInfo.h"
#include "externals/framework/Parameters.h"
#include "kesbase/bridge/DesignHelpers.h"
#include "kesbase/bridge/ExternalCall.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/DateText.h"
#include "kesbase/parse/script/CKesScript.h"

KES_MODULE_INFO(.description = "JavaScript", .fileName = "vktjs.so", .group = kes::kGroupExternal);

namespace javascript {
namespace {

using kes::ScriptCall;
using kes::ext::CommandParameters;
using kes::ext::FunctionParameters;

constexpr const char* kModule = "vktjs";
constexpr int32_t kFailureCode = 123;
constexpr int32_t kOtherFailureCode = 125;
constexpr const char* kDefaultName = "VKT JavaScript";
constexpr const char* kDateNumbers = "y, M, D, H, N, S";
constexpr const char* kOlderDateFormat = "yMD";
constexpr int kDateSize = 64;
constexpr int kTestDateSize = 255;
constexpr const char* kBooleanWords[] = {"0", "1", "true", "false", "yes", "no"};

/// The functions that the boolean tests call; "isFloat" leaves its number in the global "a", as it always has.
constexpr const char* kBooleanFunctions = R"(
function isBetween(left, right, check) { return !(check <= left || check >= right); }
function isInRange(left, right, check) { return !(check < left || check > right); }
function isFloat(aNumber) { if (isNaN(aNumber)) return false; a = parseFloat(aNumber); return !isNaN(a); }
1
)";

[[noreturn]] void fail(const KesString& text, const CKesVariant& argument = {}) {
    throw KesException(kModule, kFailureCode, kModule, 0, text, argument);
}

void trace(const char* text, const KesString& argument) {
    if (kes::isTracing(1))
        CKesObject::write(kModule, kModule, 0, kes::kUnnamedFunction, kes::traceType(1), kes::kLibraryCode, text,
                          argument);
}

/// What the engine reported about the last failure, which follows the raised text in "#ERRTEXT".
KesString s_errorDetail;

void noteEngineError(const CKesScript& engine) {
    s_errorDetail = engine.getLastErrorText();
    s_errorDetail.rtrim('\n');
}

void defineGlobals(CKesScript& engine) {
    const kes::ScriptFunction functions[] = {
        {"VKTTrace",
         [](ScriptCall& call) {
             if (call.count() != 1) throw kes::ScriptFailure("Wrong number of parameters");
             if (kes::isTracing(1))
                 CKesObject::write(kModule, kModule, 0, kes::kUnnamedFunction, kes::traceType(1), kes::kLibraryCode,
                                   call.text(0));
         }},
        {"alert",
         [](ScriptCall& call) {
             if (call.count() != 1) throw kes::ScriptFailure("Wrong number of parameters");
             const KesString text = call.text(0);
             ShowMessage(0, 0, 1, 0, text.c_str(), kes::ext::currentCallback());
         }},
        {"__vktjsSetNamed",
         [](ScriptCall& call) {
             const RuntimeCallback cb = kes::ext::currentCallback();
             const int16_t root = GetFldRef("$root", cb);
             const KesString value = call.text(1);
             SetNamedVal(root, call.text(0).c_str(), static_cast<int16_t>(external::ValueType::Text), value.c_str(),
                         cb);
         }},
    };
    if (!engine.defineFunctions(functions)) fail("JS_DefineFunctions failed.");
    // A plain object: setValue() writes below the runtime's root, getValue() reads nothing and gives the object.
    constexpr const char* kNotation = R"(
var VKTNotation = { path: undefined,
    setValue: function (path, value) {
        if (arguments.length != 2) throw new Error("Wrong number of parameters");
        __vktjsSetNamed(String(path), String(value)); return this; },
    getValue: function (path) {
        if (arguments.length != 1) throw new Error("Wrong number of parameters");
        return this; } };
Object.defineProperty(this, "__vktjsSetNamed", { enumerable: false });
1
)";
    if (!engine.evaluate("Install Notation", 1, kNotation)) fail("JS_DefineObject failed.");
    corecmd::defineScriptClasses(engine, corecmd::ScriptForm::Older);
    if (!engine.evaluate("Install Functions", 1, kBooleanFunctions)) fail("initSingleFunctions failed.");
}

/// The engine, set up on the first call and kept for the process.
CKesScript& engine() {
    static std::unique_ptr<CKesScript> made;
    if (!made) {
        auto fresh = std::make_unique<CKesScript>();
        defineGlobals(*fresh);
        made = std::move(fresh);
    }
    return *made;
}

/// The result of a function with its arguments handed to it as script values.
bool callBoolean(const char* function, const char* name, std::initializer_list<kes::ScriptValue> arguments) {
    CKesScript& script = engine();
    KesString call = KesString(function) + "(";
    int index = 0;
    for (const kes::ScriptValue& argument : arguments) {
        const KesString variable = KesString("__vktjsArgument") + std::to_string(index).c_str();
        script.setGlobal(variable, argument);
        call << (index++ ? ", " : "") << variable;
    }
    call << ")";
    bool value = false;
    if (!script.evaluate(name, 1, call, value)) {
        noteEngineError(script);
        fail("%s failed.", name);
    }
    return value;
}

void setResult(RuntimeCallback cb, bool value) {
    KesCBShort(external::field::kResult, cb).setValue(value ? 1 : 0);
}

/// A function's parameters, with its result preset to false.
FunctionParameters functionCall(RuntimeCallback cb, unsigned required) {
    setResult(cb, false);
    const FunctionParameters parameters{cb};
    parameters.require(required);
    return parameters;
}

bool isNumberText(const KesString& text) {
    return callBoolean("(function (x) { return !isNaN(x); })", "isNumber", {text});
}

/// The six numbers of a date in that format, as script text for a Date; nothing when the text does not fit it.
std::optional<std::string> dateNumbers(const KesString& text, const KesString& format, int size) {
    std::string numbers(static_cast<size_t>(size) + 1, '\0');
    if (!convertDateText(text.c_str(), format.c_str(), kDateNumbers, numbers.data(), size)) return std::nullopt;
    return std::string(numbers.c_str());
}

kes::ScriptValue dateValue(const std::string& numbers) {
    CKesScript& script = engine();
    KesString date;
    // The numbers come from the date conversion, digits and commas only.
    script.evaluate("isDate", 1,
                    KesString("(function (y, M, D, H, N, S) { return new Date(y, M - 1, D, H, N, S); })(") +
                        numbers.c_str() + ").valueOf()",
                    date);
    return kes::ScriptValue(std::strtod(date.c_str(), nullptr));
}

void rangeTest(RuntimeCallback cb, const char* function) {
    const FunctionParameters parameters = functionCall(cb, 3);
    const unsigned count = parameters.count();
    const KesString left = parameters.text(1).getValue();
    const KesString right = parameters.text(2).getValue();
    const KesString check = parameters.text(3).getValue();
    if (count >= 4 && !parameters.text(4).getValue().isEmpty()) {
        KesString formats[3];
        if (count > 6) {
            formats[0] = formats[1] = formats[2] = kOlderDateFormat;
        } else {
            formats[0] = parameters.text(4).getValue();
            formats[1] = count >= 6 ? parameters.text(5).getValue() : formats[0];
            formats[2] = count >= 6   ? parameters.text(6).getValue()
                         : count == 5 ? parameters.text(5).getValue()
                                      : formats[0];
        }
        const std::optional<std::string> dates[] = {dateNumbers(left, formats[0], kDateSize),
                                                    dateNumbers(right, formats[1], kDateSize),
                                                    dateNumbers(check, formats[2], kDateSize)};
        for (const auto& date : dates)
            if (!date) return;
        return setResult(
            cb, callBoolean(function, function, {dateValue(*dates[0]), dateValue(*dates[1]), dateValue(*dates[2])}));
    }
    if (isNumberText(left) && isNumberText(right) && isNumberText(check)) {
        const auto number = [](const KesString& text) { return kes::ScriptValue(std::strtod(text.c_str(), nullptr)); };
        return setResult(cb, callBoolean(function, function, {number(left), number(right), number(check)}));
    }
    setResult(cb, callBoolean(function, function, {left, right, check}));
}

KesString scriptName(const CommandParameters& parameters, unsigned k) {
    const KesString name = parameters.count() >= k ? parameters.text(k).getValue() : KesString("");
    return name.isEmpty() ? KesString(kDefaultName) : name;
}

void writeStatus(RuntimeCallback cb, const KesString& text) {
    KesCBString(external::field::kStatus, cb).setValue(text);
}

}  // namespace

void nothing(RuntimeCallback /*cb*/) {}

void evaluate(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    KesString result;
    if (!engine().evaluate(scriptName(parameters, 2), 1, parameters.text(1).getValue(), result)) {
        noteEngineError(engine());
        fail("JS_EvaluateScript failed.");
    }
    writeStatus(cb, result);
}

void compile(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(3);
    CKesScript::Handle handle = 0;
    if (!engine().compile(scriptName(parameters, 2), 1, parameters.text(1).getValue(), handle)) {
        noteEngineError(engine());
        fail("JS_EvaluateScript failed.");
    }
    parameters.longNumber(3).setValue(handle);
}

void execute(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    KesString result;
    if (!engine().execute(parameters.longNumber(1).getValue(), result)) {
        noteEngineError(engine());
        fail("JS_EvaluateScript failed.");
    }
    writeStatus(cb, result);
}

void matchEval(RuntimeCallback cb) {
    const FunctionParameters parameters = functionCall(cb, 2);
    try {
        setResult(cb, callBoolean("(function (p, t) { return new RegExp(p).test(t); })", "MatchEvaluate",
                                  {parameters.text(1).getValue(), parameters.text(2).getValue()}));
    } catch (const KesException&) {
        fail("MatchEvaluate failed.");
    }
}

void isAlpha(RuntimeCallback cb) {
    const FunctionParameters parameters = functionCall(cb, 1);
    const KesString source = parameters.textValue(1);
    const std::string_view text = source.bytes();
    setResult(cb, std::all_of(text.begin(), text.end(),
                              [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }));
}

void isNumber(RuntimeCallback cb) {
    const FunctionParameters parameters = functionCall(cb, 1);
    setResult(cb, isNumberText(parameters.text(1).getValue()));
}

void isDate(RuntimeCallback cb) {
    const FunctionParameters parameters = functionCall(cb, 1);
    const KesString format = parameters.count() >= 2 ? parameters.text(2).getValue() : KesString("");
    setResult(cb, dateNumbers(parameters.text(1).getValue(), format, kTestDateSize).has_value());
}

void isBoolean(RuntimeCallback cb) {
    const FunctionParameters parameters = functionCall(cb, 1);
    KesString text = parameters.text(1).getValue();
    text.toLowerCase();
    // Only the six words count, in any case, and the empty text as it always has.
    const bool known = text.isEmpty() || std::any_of(std::begin(kBooleanWords), std::end(kBooleanWords),
                                                     [&](const char* word) { return text == word; });
    setResult(cb, known);
}

void isFloat(RuntimeCallback cb) {
    const FunctionParameters parameters = functionCall(cb, 1);
    setResult(cb, callBoolean("isFloat", "isFloat", {parameters.text(1).getValue()}));
}

void isBetween(RuntimeCallback cb) {
    rangeTest(cb, "isBetween");
}

void isInRange(RuntimeCallback cb) {
    rangeTest(cb, "isInRange");
}

/// Runs the command of the row that the runtime names: field 200 holds its result or its error code, and a failure
/// also fills "#ERRCODE" and "#ERRTEXT", with what the engine reported behind its text.
void runCommand(RuntimeCallback cb) {
    KesCBShort status(external::field::kStatus, cb);
    KesCBString errorText("#ERRTEXT", cb);
    KesCBShort errorCode("#ERRCODE", cb);
    status.setValue(0);
    s_errorDetail = "";
    const int16_t command = GetPackageId(cb);
    const KesString label = kes::ext::commandName(command);
    trace("Enter: %s", label);
    const auto report = [&](int32_t code, KesString text) {
        text.rtrim('\n');
        CKesObject::write(kModule, kModule, 0, kes::kUnnamedFunction, eLogType::Error, kes::kLibraryCode,
                          "Exception: %s", text);
        status.setValue(static_cast<int16_t>(code));
        errorCode.setValue(static_cast<int16_t>(code));
        errorText.setValue(text + s_errorDetail);
    };
    try {
        kes::ext::dispatchCommand(command, cb);
    } catch (const kes::Exception& error) {
        report(error.code(), error.text());
    } catch (const std::exception& error) {
        report(kFailureCode, KesString::fromUtf8(error.what()));
    } catch (...) {
        report(kOtherFailureCode, "Unspecified system exception.");
    }
    trace("Leave: %s", label);
}

}  // namespace javascript

extern "C" __attribute__((visibility("default"))) int16_t vktjs(int16_t message, void* /*perEntry*/,
                                                                intptr_t /*mainWindow*/, intptr_t /*frontWindow*/,
                                                                intptr_t /*instance*/, RuntimeCallback cb) {
    const kes::ExternalCall scope;
    try {
        switch (static_cast<external::Message>(message)) {
            case external::Message::Execute: javascript::runCommand(cb); break;
            case external::Message::DesignInfo:
                DesignInfo(kes::ext::moduleInstance(), kes::ext::kCommandTable.baseId, cb);
                break;
            case external::Message::DesignSetup: DesignSetup(1, cb); break;
            default: break;
        }
    } catch (...) {
        kes::reportUnknownError();
    }
    return 0;
}

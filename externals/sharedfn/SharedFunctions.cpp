// The class library's common functions for calculations: each row is forwarded by name to the common-function set.
#include <vector>

#include "base/srcpool/ModuleInfo.h"
#include "externals/framework/Parameters.h"
#include "kesbase/bridge/DesignHelpers.h"
#include "kesbase/foundation/app/CKesBaseFunctions.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/table/CKesMemTable.h"

KES_MODULE_INFO(.description = "Common functions", .fileName = "SharedFn.so", .group = kes::kGroupExternal);

namespace sharedfn {
namespace {

using kes::ext::FunctionParameters;

constexpr unsigned kMaxArguments = 16;
constexpr int16_t kFirstFunctionRow = 3;  ///< row 1003, counted from the base row as getCBFuncName counts
constexpr int16_t kFirstFunction = 4;     ///< its function number
constexpr const char* kCategoryPrefix = "Common ";
constexpr const char* kFiller = "Unused";
constexpr const char* kHandlerErrorCode = "700";

/// The names of the forwarded functions: entry i is that of row 1003 + i, ended by an empty one.
std::vector<KesString> s_functionNames;
/// How a failed call is reported; filled by setEngineOptions.
CKesOptions& engineOptions() {
    static CKesOptions options;
    return options;
}

/// Walks the function rows: names each one and, when a list is given, writes the name and category of every
/// function that is no filler into its next line.
void collectFunctionNames(KesCBList* list) {
    s_functionNames.clear();
    unsigned line = 0;
    for (int16_t row = kFirstFunctionRow;; ++row) {
        const KesString rowName = getCBFuncName(kes::ext::moduleInstance(), row, kes::ext::kCommandTable.baseId);
        const std::string text = rowName.toUtf8();
        std::string name = text;
        if (!text.empty() && text.find(kFiller) == std::string::npos) {
            const size_t tilde = text.find('~');
            std::string category = text.substr(0, tilde);
            if (category.starts_with(kCategoryPrefix)) category.erase(0, std::string_view(kCategoryPrefix).size());
            name = tilde == std::string::npos ? text : text.substr(tilde + 1);
            if (list) {
                list->setValue(line, 0, KesString::fromUtf8(name));
                list->setValue(line, 1, KesString::fromUtf8(category));
                ++line;
            }
        }
        s_functionNames.push_back(KesString::fromUtf8(name));
        if (text.empty()) return;
    }
}

void requireAtMostSixteen(const FunctionParameters& parameters) {
    const unsigned count = parameters.count();
    if (count > kMaxArguments)
        kes::ext::fail(kes::ext::kRefusedCode,
                       "Too many function parameters (%s). Maximal %s parameters are allowed in VKT environments.",
                       count, kMaxArguments);
}

KesString option(const char* name, const char* defaultValue) {
    KesString value;
    engineOptions().getValue(name, value, defaultValue);
    return value;
}

/// Writes the failure into the variables that the options name and has the runtime run the handler.
void runErrorHandler(const KesString& handler, const KesString& message, RuntimeCallback cb) {
    const auto write = [cb](const KesString& variable, const KesString& value) {
        if (variable.isEmpty()) return;
        KesCBString(variable, cb).setValue(value);
    };
    write(option("ERR_CODE_VAR", "#ERRCODE"), kHandlerErrorCode);
    write(option("ERR_TEXT_VAR", "#ERRTEXT"), message);
    write(option("ERR_LOCATION_VAR", ""), KesCBNotation(cb).getNotationValue("$cproc()", "$fullname"));
    PushSequence(handler.c_str(), cb);
}

}  // namespace

void getCommonFunctionList(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    KesCBString result = parameters.result();
    result.setNull();
    requireAtMostSixteen(parameters);
    KesCBList list = parameters.list(1);
    collectFunctionNames(&list);
    result.setValue("1");
}

void setEngineOptions(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.result().setNull();
    requireAtMostSixteen(parameters);
    CKesMemTable table;
    parameters.list(1).getTable(&table);
    engineOptions().add(table);
}

void forward(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    KesCBString result = parameters.result();
    result.setNull();
    requireAtMostSixteen(parameters);
    if (s_functionNames.empty()) collectFunctionNames(nullptr);
    const auto index = static_cast<size_t>(GetPackageId(cb) - kFirstFunction);
    const KesString name = index < s_functionNames.size() ? s_functionNames[index] : KesString("");
    KES_TRACE(1, "Common Function Call: %s", name);

    std::vector<CKesVariant> arguments;
    for (unsigned k = 1; k <= parameters.count(); ++k) {
        KesCBString argument = parameters.text(k);
        arguments.push_back(argument.isNull() ? CKesVariant() : CKesVariant(argument.getValue()));
    }
    CKesVariant value;
    if (globalFunctions().call(name, arguments, value)) return result.setValue(KesString(value));

    KesString message = KesString(name) + ": " + globalFunctions().getLastErrorText();
    message.rtrim('\n');
    if (const KesString handler = option("ERROR_HANDLER", ""); !handler.isEmpty())
        runErrorHandler(handler, message, cb);
    kes::ext::fail(kes::ext::kRefusedCode, "%s", message);
}

}  // namespace sharedfn

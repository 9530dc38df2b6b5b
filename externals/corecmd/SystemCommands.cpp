// The operating-system commands: environment, console, library tests, trace files, names and pauses.
#include <dlfcn.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "Corecmd.h"
#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"
#include "platform/Environment.h"
#include "platform/System.h"

namespace corecmd::system {
namespace {

/// What the status-style commands leave in field 200 when they fail.
enum class Status { WrongCount = 1, MissingText = 2, MissingValue = 3, SystemFailed = 10 };

constexpr size_t kMaxName = 255;
constexpr size_t kMaxEnvironmentValue = 4999;
constexpr size_t kMaxSetValue = 2999;
constexpr size_t kMaxText = 1999;
constexpr size_t kMaxPrompt = 999;
constexpr size_t kMaxSymbol = 29;
constexpr size_t kMaxPromptLength = 249;
/// The widest prompt that padding makes: as wide as the longest prompt and its symbol.
constexpr int kMaxPromptColumns = static_cast<int>(kMaxPrompt) + 1;
constexpr size_t kMaxPath = 260;
constexpr size_t kMaxTraceText = 2048;
constexpr int kSystemTraceLevel = 3;
constexpr int16_t kRootDrive = 2;  ///< "C:", the file system of "/"
constexpr uint32_t kLowWord = 0xFFFFFFFFu;

constexpr const char* kRuntimeBuilder = "mkrt.so";
constexpr const char* kRuntimeBuilderEntry = "MakeRuntimeLib";

/// A parameter's text read through the callback, at most `limit` characters.
std::string fieldText(unsigned k, size_t limit, RuntimeCallback cb) {
    std::string buffer(limit + 1, '\0');
    GetFldVal(kes::ext::parameterField(k), static_cast<int16_t>(external::ValueType::Text), static_cast<int32_t>(limit),
              buffer.data(), cb);
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

void writeField(unsigned k, const std::string& text, RuntimeCallback cb) {
    SetFldVal(kes::ext::parameterField(k), static_cast<int16_t>(external::ValueType::Text), text.c_str(), cb);
}

void setStatus(Status status, RuntimeCallback cb) {
    const std::string text = std::to_string(static_cast<int>(status));
    SetFldVal(external::field::kStatus, static_cast<int16_t>(external::ValueType::Text), text.c_str(), cb);
}

void succeed(RuntimeCallback cb) {
    SetFldInt(external::field::kStatus, 0, cb);
}

unsigned fieldCount(RuntimeCallback cb) {
    return static_cast<unsigned>(GetFldInt(external::field::kParameterCount, cb));
}

void consoleWrite(std::ostream& stream, RuntimeCallback cb) {
    if (fieldCount(cb) != 1) return setStatus(Status::WrongCount, cb);
    stream << fieldText(1, kMaxText, cb) << std::flush;
    succeed(cb);
}

/// The prompt of Sys Console In as it is shown, or nothing when its parameters are malformed.
std::optional<std::string> consolePrompt(unsigned count, RuntimeCallback cb) {
    std::string prompt = count >= 2 ? fieldText(2, kMaxPrompt, cb) : std::string();
    if (count < 3) return prompt;
    const std::string symbol = fieldText(3, kMaxSymbol, cb);
    if (symbol.size() != 1) return std::nullopt;
    if (count == 4) {
        const std::string length = fieldText(4, kMaxPromptLength, cb);
        if (length.empty()) return std::nullopt;
        if (length != "0") {
            const int columns = std::min(std::atoi(length.c_str()), kMaxPromptColumns);
            if (columns < 1) return std::nullopt;
            if (static_cast<size_t>(columns) > prompt.size() + 1) prompt.append(columns - prompt.size() - 1, ' ');
        }
    }
    return prompt + symbol;
}

}  // namespace

void testLoad(RuntimeCallback cb) {
    std::string error;
    if (fieldCount(cb) != 2) {
        setStatus(Status::WrongCount, cb);
    } else if (const std::string name = fieldText(1, kMaxText, cb); name.empty()) {
        setStatus(Status::MissingText, cb);
    } else if (dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        // Kept loaded: a library is never unloaded in this process.
        succeed(cb);
    } else {
        const char* reason = dlerror();
        error = reason ? reason : "";
        if (error.find("No such file") != std::string::npos) error = "the file does not exist.";
        setStatus(Status::SystemFailed, cb);
    }
    writeField(2, error, cb);
}

void getEnvironment(RuntimeCallback cb) {
    std::string value;
    if (fieldCount(cb) != 2) {
        setStatus(Status::WrongCount, cb);
    } else if (const std::string name = fieldText(1, kMaxName, cb); name.empty()) {
        setStatus(Status::MissingText, cb);
    } else if (const char* set = std::getenv(name.c_str()); !set) {
        setStatus(Status::SystemFailed, cb);
    } else {
        value = std::string(set).substr(0, kMaxEnvironmentValue);
        succeed(cb);
    }
    writeField(2, value, cb);
}

void setEnvironment(RuntimeCallback cb) {
    if (fieldCount(cb) != 2) return setStatus(Status::WrongCount, cb);
    const std::string name = fieldText(1, kMaxName, cb);
    if (name.empty()) return setStatus(Status::MissingText, cb);
    const std::string value = fieldText(2, kMaxSetValue, cb);
    if (value.empty()) return setStatus(Status::MissingValue, cb);
    if (!platform::setEnvironmentVariable(name, value)) return setStatus(Status::SystemFailed, cb);
    succeed(cb);
}

void consoleOut(RuntimeCallback cb) {
    consoleWrite(std::cout, cb);
}

void consoleError(RuntimeCallback cb) {
    consoleWrite(std::cerr, cb);
}

void consoleIn(RuntimeCallback cb) {
    const unsigned count = fieldCount(cb);
    if (count == 0 || count > 4) {
        setStatus(Status::WrongCount, cb);
        return writeField(1, "", cb);
    }
    const std::optional<std::string> prompt = consolePrompt(count, cb);
    if (!prompt) {
        setStatus(Status::MissingText, cb);
        return writeField(1, "", cb);
    }
    std::cout << *prompt << std::flush;
    std::string line;
    std::getline(std::cin, line);
    if (line.size() > kMaxText) line.resize(kMaxText);
    writeField(1, line, cb);
    succeed(cb);
}

void makeRuntime(RuntimeCallback cb) {
    const std::string path = fieldText(1, kMaxPath, cb);
    if (path.empty()) kes::ext::fail(9, "Filepath missing");
    const KesString inLibraries = CKesInstance::getLibraryPath() + "/" + kRuntimeBuilder;
    void* builder = dlopen(inLibraries.toUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!builder) builder = dlopen(kRuntimeBuilder, RTLD_NOW | RTLD_LOCAL);
    if (!builder) kes::ext::fail(10, "Unable to load mkrt.dll");
    using Entry = int16_t (*)(const char*);
    const auto entry = reinterpret_cast<Entry>(dlsym(builder, kRuntimeBuilderEntry));
    if (!entry) kes::ext::fail(11, "Unable to find entry point");
    if (entry(path.c_str()) != 0) kes::ext::fail(12, "Cannot make runtime version.");
}

void getInformation(RuntimeCallback /*cb*/) {}

void engineTrace(RuntimeCallback cb) {
    const std::string path = fieldText(1, kMaxPath, cb);
    const std::string text = fieldText(2, kMaxTraceText, cb);
    std::ofstream file(path, std::ios::app | std::ios::binary);
    if (!file) return (void)SetFldInt(external::field::kStatus, 1, cb);
    // Line breaks are stored as the trace files of other systems store them.
    std::string stored;
    for (const char character : text) {
        if (character == '\n') stored += '\r';
        stored += character;
    }
    file << stored << std::flush;
    SetFldInt(external::field::kStatus, file ? 0 : 2, cb);
}

void md5(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    KesString digest;
    CKesCrypto::md5(parameters.text(1).getValue(), digest);
    parameters.text(2).setValue(digest);
}

void volumeSerial(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(2);
    const int16_t drive = parameters.shortNumber(1).getValue();
    struct statvfs status {};
    if (drive != kRootDrive || statvfs("/", &status) != 0) return;
    const auto serial = static_cast<int32_t>(static_cast<uint32_t>(status.f_fsid & kLowWord));
    parameters.text(2).setValue(serial);
}

void suspend(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    const int16_t milliseconds = parameters.shortNumber(1).getValue();
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    } else if (milliseconds == 0) {
        std::this_thread::yield();
    }
}

void folderDialog(RuntimeCallback /*cb*/) {
    // A library shows no dialog: the request is logged and answered as cancelled.
    KES_LOG_ERROR("A folder browser was asked for; a library shows none, so it is answered as cancelled.");
}

void userName(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    const std::string name = platform::userName();
    if (name.empty()) kes::ext::fail(kNameCode, "Cannot get user name.");
    parameters.text(1).setValue(KesString::fromUtf8(name));
}

void systemTrace(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    KesString text;
    text.printf("\tTRACE\t(%s:%d)\t\t%s", parameters.text(2).getValue().c_str(), parameters.shortNumber(3).getValue(),
                parameters.text(4).getValue().c_str());
    if (kes::isTracing(kSystemTraceLevel)) {
        const KesString module = parameters.text(1).getValue();
        CKesObject::write("corecmd", "system", __LINE__, kes::kUnnamedFunction, kes::traceType(kSystemTraceLevel),
                          kes::kLibraryCode, "%s: %s", module, text);
        CKesObject::write("corecmd", "system", __LINE__, kes::kUnnamedFunction, kes::traceType(kSystemTraceLevel),
                          kes::kLibraryCode, "Func: %s", text);
    }
    KesCBString(external::field::kStatus, cb).setValue(text);
}

void systemLog(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(5);
    KesString message = parameters.text(5).getValue();
    if (parameters.count() >= 6) {
        KesCBList arguments = parameters.list(6);
        // From the highest number down, so that "#1" is not taken for the start of "#10".
        for (unsigned line = arguments.getNoOfRows(); line >= 1; --line) {
            const KesString placeholder = KesString("#") + KesString(std::to_string(line).c_str());
            message.replace(placeholder, arguments.getStringValue(line - 1, 0));
        }
    }
    const KesString written = CKesObject::write(parameters.text(1).getValue(), parameters.text(3).getValue(),
                                                static_cast<uint32_t>(parameters.shortNumber(4).getValue()), "",
                                                eLogType::Info, parameters.shortNumber(2).getValue(), message);
    KesCBString(external::field::kStatus, cb).setValue(written);
}

void windowHandle(RuntimeCallback cb) {
    // Other programs' windows cannot be searched here, so none is found.
    KesCBLong(kes::ext::parameterField(3), cb).setValue(0);
}

}  // namespace corecmd::system

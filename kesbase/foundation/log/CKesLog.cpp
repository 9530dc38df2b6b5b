#include "kesbase/foundation/log/CKesLog.h"

#include <fmt/chrono.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>
#include <utility>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/log/CKesLogConsole.h"
#include "kesbase/foundation/log/CKesLogFile.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/foundation/text/Quoting.h"
#include "kesbase/foundation/text/Utf.h"
#include "platform/File.h"
#include "platform/ScopeExit.h"

std::atomic<int16_t> CKesLog::sTraceLevel = 0;
std::atomic<int16_t> CKesLog::sAllowFatalDialog = 0;

namespace {

constexpr std::chrono::milliseconds kFlushInterval{500};
constexpr const char* kSection = "Logging";
constexpr const char* kUnknown = "unknown";

/// A setting that adds an output when it is exactly "1".
struct OutputSwitch {
    const char* key;
    const char* defaultValue;
    const char* outputType;
};

constexpr OutputSwitch kOutputSwitches[] = {
    {"console", "0", "console"},
    {"file", "1", "file"},
    {"database", "0", "database"},
    {"remote", "0", "tcp"},
};

std::atomic<bool> traceLevelIsFixed = false;

/// Bytes that are valid UTF-8 already, such as file names and the messages of libraries, are not encoded twice.
std::string toLogText(const KesString& text) {
    return !text.isUnicode() && kes::isValidUtf8(text.bytes()) ? std::string(text.bytes()) : text.toUtf8();
}

std::string withUniformPlaceholders(std::string text) {
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i - 1] == '%' && (text[i] == 'c' || text[i] == 'd' || text[i] == 'x')) text[i] = 's';
    }
    return text;
}

/// Stands in for an argument while the text before it is masked, and is masked with it when it would be a secret.
constexpr char kArgumentProbe = 'x';

/// Masks the secrets of the entry's text piece by piece, so that no placeholder is lost or moved, and those of each
/// argument that it shows. An argument that the text makes a secret's value, as in "PWD=%s", is masked whole.
void maskSecretsOf(CKesLogMessage& entry) {
    constexpr std::string_view kPlaceholder = "%s";
    const auto mayHoldSecret = [](const std::string& text) { return kes::mayHoldSecret(text); };
    if (!mayHoldSecret(entry.text) && std::none_of(entry.arguments.begin(), entry.arguments.end(), mayHoldSecret))
        return;
    std::string masked;
    std::string probed;  // the text so far, with the probe in each placeholder
    std::string_view rest = entry.text;
    for (std::string& argument : entry.arguments) {
        const size_t place = rest.find(kPlaceholder);
        if (place == rest.npos) break;
        const std::string_view piece = rest.substr(0, place);
        masked.append(kes::maskSecretsUtf8(piece)).append(kPlaceholder);
        probed.append(piece).push_back(kArgumentProbe);
        const bool isSecret = kes::maskSecretsUtf8(probed).ends_with(kes::kSecretMask);
        argument = isSecret ? std::string(kes::kSecretMask) : kes::maskSecretsUtf8(argument);
        rest.remove_prefix(place + kPlaceholder.size());
    }
    entry.text = masked.append(kes::maskSecretsUtf8(rest));
}

/// The literal text between placeholders may be a message that was made elsewhere, so it is cut later.
constexpr size_t kMaxTextPiece = 8 * kes::kMaxQuoted;

/// Cuts each argument and each piece of the text to a length that a message may quote.
void cutQuotesOf(CKesLogMessage& entry) {
    constexpr std::string_view kPlaceholder = "%s";
    for (std::string& argument : entry.arguments) {
        if (argument.size() > kes::kMaxQuoted) argument = kes::cutForMessage(argument);
    }
    if (entry.text.size() <= kMaxTextPiece) return;
    std::string cut;
    std::string_view rest = entry.text;
    for (size_t place = rest.find(kPlaceholder); place != rest.npos; place = rest.find(kPlaceholder)) {
        cut.append(kes::cutForMessage(rest.substr(0, place), kMaxTextPiece)).append(kPlaceholder);
        rest.remove_prefix(place + kPlaceholder.size());
    }
    entry.text = cut.append(kes::cutForMessage(rest, kMaxTextPiece));
}

/// The time in UTC, formatted once a second on each thread.
std::string currentTimestamp() {
    constexpr std::string_view kShape = "YYYY-MM-DD hh:mm:ss";
    thread_local std::time_t formattedSecond = 0;
    thread_local std::array<char, kShape.size()> text;
    if (const std::time_t now = std::time(nullptr); now != formattedSecond) {
        fmt::format_to_n(text.data(), text.size(), "{:%Y-%m-%d %H:%M:%S}", fmt::gmtime(now));
        formattedSecond = now;
    }
    return {text.begin(), text.end()};
}

std::string_view fileNameOf(std::string_view path) {
    return path.substr(path.find_last_of("/\\") + 1);
}

std::string orUnknown(std::string text) {
    return text.empty() ? kUnknown : std::move(text);
}

std::unique_ptr<CKesLogOutput> makeOutput(std::string_view type) {
    if (type == "file") return std::make_unique<CKesLogFile>();
    if (type == "console") return std::make_unique<CKesLogConsole>();
    return nullptr;
}

}  // namespace

void CKesLog::fixTraceLevel(int16_t level) {
    traceLevelIsFixed = true;
    sTraceLevel = level;
}

CKesLog::CKesLog() = default;

CKesLog::~CKesLog() {
    stopFlusher();
}

/// The log never throws at its callers: its own failures take the panic path.
template <class Action>
void CKesLog::guarded(const char* unknownFailure, Action action) const noexcept {
    try {
        action();
    } catch (const std::exception& failure) {
        paniclog(failure.what());
    } catch (...) {
        paniclog(unknownFailure);
    }
}

KesString CKesLog::message(const kes::LogSite& site, const CKesVariant& text,
                           std::initializer_list<CKesVariant> arguments) {
    KesString answer;
    guarded("Internal error in logger", [&] {
        CKesLogMessage entry = makeEntry(site, text, arguments);
        answer.assignUtf8(entry.filledText() + '\n');
        queue_push(std::move(entry));
    });
    return answer;
}

KesString CKesLog::write(const KesString& module, const KesString& file, uint32_t line, const KesString& function,
                         eLogType type, int32_t code, const KesString& text, const CKesVariant& a1,
                         const CKesVariant& a2, const CKesVariant& a3, const CKesVariant& a4, const CKesVariant& a5) {
    return message({toLogText(module).c_str(), toLogText(file).c_str(), line, toLogText(function).c_str(), type, code},
                   text, {a1, a2, a3, a4, a5});
}

CKesLogMessage CKesLog::makeEntry(const kes::LogSite& site, const CKesVariant& text,
                                  std::initializer_list<CKesVariant> arguments) const {
    CKesLogMessage entry{
        .line = site.line,
        .type = site.type,
        .code = site.code,
        .timestamp = currentTimestamp(),
        .module = site.module,
        .file = std::string(fileNameOf(site.file)),
        .function = site.function,
        .group = orUnknown(getOption("group")),
        .application = orUnknown(getOption("application")),
        .text = withUniformPlaceholders(toLogText(text.getLogStr())),
    };
    std::transform(arguments.begin(), arguments.begin() + std::min(arguments.size(), entry.arguments.size()),
                   entry.arguments.begin(), [](const CKesVariant& value) { return toLogText(value.getLogStr()); });
    maskSecretsOf(entry);
    cutQuotesOf(entry);
    return entry;
}

void CKesLog::queue_push(CKesLogMessage entry) {
    std::unique_lock lock(m_queueMutex);
    m_queue.push_back(std::move(entry));
    const bool isFirst = m_queue.size() == 1;
    const Flusher state = m_flusherState;
    lock.unlock();

    if (state == Flusher::NotStarted) startFlusher();
    if (state == Flusher::Running && isFirst) m_wakeFlusher.notify_one();
    if (state == Flusher::Stopped) queue_flush();
}

void CKesLog::startFlusher() {
    try {
        const std::lock_guard lock(m_queueMutex);
        if (m_flusherState != Flusher::NotStarted) return;
        m_flusher = std::thread(&CKesLog::runFlusher, this);
        m_flusherState = Flusher::Running;
    } catch (const std::system_error&) {
        paniclog("Could not start the logging service");
    }
}

void CKesLog::runFlusher() {
    const auto stopped = [this] { return m_flusherState == Flusher::Stopped; };
    while (true) {
        {
            std::unique_lock lock(m_queueMutex);
            m_wakeFlusher.wait(lock, [&] { return stopped() || !m_queue.empty(); });
            if (m_wakeFlusher.wait_for(lock, kFlushInterval, stopped)) return;
        }
        queue_flush();
    }
}

void CKesLog::stopFlusher() {
    std::unique_lock lock(m_queueMutex);
    const bool hasEntries = m_flusherState != Flusher::NotStarted || !m_queue.empty();
    m_flusherState = Flusher::Stopped;
    std::thread flusher = std::move(m_flusher);
    lock.unlock();

    m_wakeFlusher.notify_all();
    if (flusher.joinable()) flusher.join();
    if (hasEntries) queue_flush();
}

void CKesLog::queue_flush() {
    const std::lock_guard lock(m_outputMutex);
    if (std::exchange(m_flushing, true)) return;  // An output or the configuration has logged.
    const platform::ScopeExit done([this] { m_flushing = false; });
    configureOnce();
    if (handOutQueue()) flushOutputs();
}

bool CKesLog::handOutQueue() {
    std::deque<CKesLogMessage> entries;
    {
        const std::lock_guard lock(m_queueMutex);
        entries.swap(m_queue);
    }
    for (CKesLogMessage& entry : entries) {
        entry.counter = m_nextCounter++;
        for (const auto& output : m_outputs) {
            if (output) guarded("Error in log queue!\n", [&] { output->write(entry); });
        }
    }
    return !entries.empty();
}

void CKesLog::flushOutputs() {
    for (const auto& output : m_outputs) {
        try {
            if (output) output->flush();
        } catch (...) {
            paniclog("Error flushing log!\n");
        }
    }
}

void CKesLog::truncate() {
    const std::lock_guard lock(m_outputMutex);
    configureOnce();
    for (const auto& output : m_outputs) {
        if (output) output->truncate();
    }
}

void CKesLog::configureOnce() {
    if (std::exchange(m_configured, true)) return;
    try {
        configure();
    } catch (...) {
        m_configured = false;
        paniclog("Error in logger configuration!");
    }
}

void CKesLog::configure() {
    const CKesINIFile settings;
    for (const auto& [key, defaultValue, outputType] : kOutputSwitches) {
        if (settings.readString(kSection, key, defaultValue) == "1") addOutput(outputType);
    }
    const std::string maxSize = settings.readString(kSection, "maxsize", "0").toUtf8();
    for (const auto& output : m_outputs) {
        if (output) output->setOption("maxsize", maxSize);
    }

    const auto level = static_cast<int16_t>(settings.readLong(kSection, "tracelevel", "0"));
    int16_t untouched = 0;
    if (!traceLevelIsFixed) sTraceLevel.compare_exchange_strong(untouched, level);

    auto panicFile =
        kes::folderPath(kes::Folder::Log) / settings.readString(kSection, "paniclog", "fatal.log").toUtf8();
    const std::lock_guard lock(m_queueMutex);
    m_panicFile = std::move(panicFile);
    m_options.insert({{"hierarchy", "root"}, {"flushinterval", "1"}});
}

void CKesLog::paniclog(const std::string& text) const noexcept {
    using platform::File;
    CKesLogOutput::printError(text);
    try {
        const std::lock_guard lock(m_queueMutex);
        if (m_panicFile.empty()) return;
        File(m_panicFile, File::Access::Append, File::Creation::OpenOrCreate).write(platform::asBytes(text + '\n'));
    } catch (const std::system_error&) {
        // Standard output has the text; a log folder that cannot be written is often what it is about.
    } catch (const std::exception& failure) {
        std::printf("LOG_ERROR: %s\n", failure.what());
    } catch (...) {
        std::puts("LOG_ERROR: Unspecified System Exception");
    }
}

bool CKesLog::addOutput(const std::string& type) {
    auto output = makeOutput(type);
    const std::lock_guard lock(m_outputMutex);
    if (!output) m_lastError = "No such output type";
    return output && addOutput(std::move(output));
}

bool CKesLog::addOutput(std::unique_ptr<CKesLogOutput> output) {
    if (!output->open()) return false;
    const std::lock_guard lock(m_outputMutex);
    m_outputs.push_back(std::move(output));
    return true;
}

CKesLogOutput* CKesLog::findOutput(uint32_t slot) {
    if (slot < m_outputs.size() && m_outputs[slot]) return m_outputs[slot].get();
    m_lastError = "No such output";
    return nullptr;
}

bool CKesLog::removeOutput(uint32_t slot) {
    const std::lock_guard lock(m_outputMutex);
    if (!findOutput(slot)) return false;
    m_outputs[slot].reset();
    return true;
}

uint32_t CKesLog::getOuputCount() const {
    const std::lock_guard lock(m_outputMutex);
    return static_cast<uint32_t>(m_outputs.size() - std::count(m_outputs.begin(), m_outputs.end(), nullptr));
}

bool CKesLog::getOutputType(uint32_t /*slot*/, std::string& type) {
    type = kUnknown;
    return true;
}

bool CKesLog::addOutputFilterRule(uint32_t slot, const std::string& r1, const std::string& r2, const std::string& r3,
                                  const std::string& r4) {
    const std::lock_guard lock(m_outputMutex);
    return findOutput(slot) && CKesLogOutput::addFilterRule(r1, r2, r3, r4);
}

std::string CKesLog::lastError() const {
    const std::lock_guard lock(m_outputMutex);
    return m_lastError;
}

void CKesLog::setOption(const std::string& key, const std::string& value) {
    const std::lock_guard lock(m_queueMutex);
    m_options[key] = value;
}

std::string CKesLog::getOption(const std::string& key) const {
    const std::lock_guard lock(m_queueMutex);
    const auto option = m_options.find(key);
    return option == m_options.end() ? std::string() : option->second;
}

bool CKesLog::setParent(CKesLog& parent) {
    m_parent = &parent;
    return true;
}

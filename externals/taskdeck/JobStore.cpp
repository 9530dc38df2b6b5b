#include "externals/taskdeck/JobStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "kesbase/foundation/app/Folders.h"
#include "platform/Ascii.h"

namespace taskdeck {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderName = "jobs";
constexpr const char* kLockName = ".lock";
constexpr const char* kWakeName = ".lastwake";
constexpr const char* kWakeLockName = ".wakelock";
constexpr const char* kJobExtension = ".job";
constexpr const char* kTemporarySuffix = ".new";
constexpr const char* kFormatLine = "quelvane-job 1";

[[noreturn]] void failWith(const std::string& what) {
    throw StoreError(what + ": " + std::strerror(errno));
}

/// Letters, digits, "-" and "_" stand for themselves, every other byte as "%" and two hex digits; so no name holds
/// a "/" or starts with a "." and none can name a file outside the folder.
std::string encodedName(const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char byte : name) {
        if (std::isalnum(byte) || byte == '-' || byte == '_') {
            encoded += static_cast<char>(byte);
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded + kJobExtension;
}

std::optional<std::string> decodedName(const std::string& file) {
    if (!file.ends_with(kJobExtension)) return std::nullopt;
    const std::string_view encoded(file.data(), file.size() - std::strlen(kJobExtension));
    std::string name;
    for (size_t at = 0; at < encoded.size(); ++at) {
        if (encoded[at] != '%') {
            name += encoded[at];
            continue;
        }
        unsigned byte = 0;
        const char* digits = encoded.data() + at + 1;
        if (at + 2 >= encoded.size() || std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2)
            return std::nullopt;
        name += static_cast<char>(byte);
        at += 2;
    }
    return name;
}

std::optional<std::string> readWhole(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

/// Writes beside the file and renames it into place, so that a reader sees the old text or the new one.
void replaceWhole(const fs::path& file, const std::string& text) {
    const fs::path temporary = file.string() + kTemporarySuffix;
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        if (!(stream << text) || !stream.flush()) failWith("Cannot write " + temporary.string());
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) failWith("Cannot replace " + file.string());
}

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescaped(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\' || at + 1 == text.size()) {
            out += text[at];
            continue;
        }
        const char next = text[++at];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::string triggerText(const Trigger& t) {
    std::ostringstream out;
    out << t.beginYear << ' ' << t.beginMonth << ' ' << t.beginDay << ' ' << t.endYear << ' ' << t.endMonth << ' '
        << t.endDay << ' ' << t.startHour << ' ' << t.startMinute << ' ' << t.minutesDuration << ' '
        << t.minutesInterval << ' ' << t.flags << ' ' << static_cast<uint32_t>(t.type) << ' ' << t.daysInterval << ' '
        << t.weeksInterval << ' ' << t.daysOfWeek << ' ' << t.daysOfMonth << ' ' << t.months << ' ' << t.whichWeek;
    return out.str();
}

bool parseTrigger(const std::string& text, Trigger& t) {
    std::istringstream in(text);
    uint32_t type = 0;
    in >> t.beginYear >> t.beginMonth >> t.beginDay >> t.endYear >> t.endMonth >> t.endDay >> t.startHour >>
        t.startMinute >> t.minutesDuration >> t.minutesInterval >> t.flags >> type >> t.daysInterval >>
        t.weeksInterval >> t.daysOfWeek >> t.daysOfMonth >> t.months >> t.whichWeek;
    t.type = static_cast<TriggerType>(type);
    return static_cast<bool>(in);
}

std::string timeText(const LocalTime& t) {
    std::ostringstream out;
    out << t.year << ' ' << t.month << ' ' << t.day << ' ' << t.hour << ' ' << t.minute << ' ' << t.second << ' '
        << t.millisecond;
    return out.str();
}

bool parseTime(const std::string& text, LocalTime& t) {
    std::istringstream in(text);
    in >> t.year >> t.month >> t.day >> t.hour >> t.minute >> t.second >> t.millisecond;
    return static_cast<bool>(in);
}

/// The numbers of a job, by their keys in the file.
struct NumberField {
    const char* key;
    uint32_t Job::*member;
};
constexpr std::array<NumberField, 8> kNumbers = {{
    {"flags", &Job::flags},
    {"idle-minutes", &Job::idleMinutes},
    {"idle-deadline", &Job::idleDeadline},
    {"retry-count", &Job::retryCount},
    {"retry-interval", &Job::retryInterval},
    {"priority", &Job::priority},
    {"task-flags", &Job::taskFlags},
    {"max-run-time", &Job::maxRunTime},
}};

struct TextField {
    const char* key;
    std::string Job::*member;
};
constexpr std::array<TextField, 6> kTexts = {{
    {"name", &Job::name},
    {"program", &Job::program},
    {"parameters", &Job::parameters},
    {"folder", &Job::folder},
    {"comment", &Job::comment},
    {"creator", &Job::creator},
}};

}  // namespace

std::string jobText(const Job& job) {
    std::ostringstream out;
    out << kFormatLine << '\n';
    for (const auto& [key, member] : kTexts) out << key << '=' << escaped(job.*member) << '\n';
    for (const auto& [key, member] : kNumbers) out << key << '=' << job.*member << '\n';
    for (const Trigger& trigger : job.triggers) out << "trigger=" << triggerText(trigger) << '\n';
    if (job.lastRun) out << "last-run=" << timeText(*job.lastRun) << '\n';
    out << "exit-code=" << job.exitCode << '\n';
    out << "process=" << job.runningProcess << '\n';
    out << "process-start=" << job.processStart << '\n';
    out << "terminated=" << (job.terminated ? 1 : 0) << '\n';
    return out.str();
}

bool parseJob(const std::string& text, Job& job) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kFormatLine) return false;
    job = Job{};
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return false;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        bool known = false;
        for (const auto& [name, member] : kTexts) {
            if (key == name) job.*member = unescaped(value), known = true;
        }
        for (const auto& [name, member] : kNumbers) {
            if (key == name) job.*member = static_cast<uint32_t>(std::stoul(value)), known = true;
        }
        if (key == "trigger") {
            Trigger trigger;
            if (!parseTrigger(value, trigger)) return false;
            job.triggers.push_back(trigger);
        } else if (key == "last-run") {
            LocalTime time;
            if (!parseTime(value, time)) return false;
            job.lastRun = time;
        } else if (key == "exit-code") {
            job.exitCode = std::stoi(value);
        } else if (key == "process") {
            job.runningProcess = std::stoi(value);
        } else if (key == "process-start") {
            job.processStart = std::stoull(value);
        } else if (key == "terminated") {
            job.terminated = value == "1";
        } else if (!known) {
            return false;
        }
    }
    return true;
}

StoreLock::StoreLock(const fs::path& file, bool exclusive)
    : m_descriptor(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (m_descriptor < 0) failWith("Cannot open the job store's lock");
    while (::flock(m_descriptor, exclusive ? LOCK_EX : LOCK_SH) != 0) {
        if (errno != EINTR) failWith("Cannot lock the job store");
    }
}

StoreLock::~StoreLock() {
    ::close(m_descriptor);
}

JobStore::JobStore(fs::path folder) : m_folder(std::move(folder)) {
    std::error_code ignored;
    fs::create_directories(m_folder, ignored);
}

fs::path JobStore::defaultFolder() {
    return kes::folderPath(kes::Folder::Config) / kFolderName;
}

fs::path JobStore::fileOf(const std::string& name) const {
    return m_folder / encodedName(name);
}

std::vector<JobStore::Entry> JobStore::list() const {
    const StoreLock lock(m_folder / kLockName, false);
    std::map<std::string, std::optional<Job>> found;
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(m_folder, error)) {
        const std::optional<std::string> name = decodedName(file.path().filename().string());
        if (!name) continue;
        Job job;
        const std::optional<std::string> text = readWhole(file.path());
        bool readable = false;
        try {
            readable = text && parseJob(*text, job);
        } catch (const std::exception&) {
            readable = false;
        }
        found[*name] = readable ? std::optional<Job>(std::move(job)) : std::nullopt;
    }
    if (error) throw StoreError("Cannot list the job store: " + error.message());
    std::vector<Entry> entries;
    for (auto& [name, job] : found) entries.push_back({name, std::move(job)});
    return entries;
}

std::optional<Job> JobStore::find(const std::string& name) const {
    const StoreLock lock(m_folder / kLockName, false);
    const std::optional<std::string> text = readWhole(fileOf(name));
    Job job;
    try {
        if (text && parseJob(*text, job)) return job;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

bool JobStore::create(const Job& job) const {
    const StoreLock lock(m_folder / kLockName, true);
    const fs::path file = fileOf(job.name);
    if (fs::exists(file)) return false;
    replaceWhole(file, jobText(job));
    return true;
}

bool JobStore::update(const std::string& name, const std::function<void(Job&)>& change) const {
    const StoreLock lock(m_folder / kLockName, true);
    const fs::path file = fileOf(name);
    const std::optional<std::string> text = readWhole(file);
    Job job;
    if (!text || !parseJob(*text, job)) return false;
    change(job);
    replaceWhole(file, jobText(job));
    return true;
}

bool JobStore::remove(const std::string& name) const {
    const StoreLock lock(m_folder / kLockName, true);
    return fs::remove(fileOf(name));
}

bool JobStore::removeIgnoringCase(const std::string& name) const {
    for (const Entry& entry : list()) {
        if (platform::ascii::equalsNoCase(entry.name, name)) return remove(entry.name);
    }
    return false;
}

std::optional<int64_t> JobStore::lastWake() const {
    const StoreLock lock(m_folder / kLockName, false);
    const std::optional<std::string> text = readWhole(m_folder / kWakeName);
    if (!text || text->empty()) return std::nullopt;
    return std::stoll(*text);
}

StoreLock JobStore::awaitWakeTurn() const {
    return StoreLock(m_folder / kWakeLockName, true);
}

void JobStore::setLastWake(int64_t minute) const {
    const StoreLock lock(m_folder / kLockName, true);
    replaceWhole(m_folder / kWakeName, std::to_string(minute));
}

}  // namespace taskdeck

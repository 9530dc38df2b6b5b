/*
 * Reads an external's description from its ELF section, loads the file on demand and calls its
 * entry. A module starts from describe or library, which settle the entry's name; loadDllFunction
 * must then succeed before call reaches any foreign code. During a call the frame lies on the
 * shared frame stack, where engineCallback finds it, and a fatal error left there by a service is
 * rethrown after the entry returns.
 */
#include "runtime/interop/ExternalModule.h"

#include <dlfcn.h>

#include <array>

#include "platform/ElfFile.h"
#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/HostServices.h"
#include "runtime/interop/InteropHost.h"

namespace pardo::interop {
namespace {

constexpr size_t kSectionLimit = 1 << 20;
constexpr char kEntryMark = '*';
constexpr size_t kMaxEntryName = 80;

void* s_lastEntry = nullptr;

/// The runtime's status word, which resident entries may read.
uint32_t s_statusWord = 0;

// Cuts the row at its first "(" or ":", so "Name(x)" gives "Name"; a row with neither is taken
// whole.
std::string rowName(std::string_view row) {
    return std::string(row.substr(0, row.find_first_of("(:")));
}

/// Keeps the frame on the stack for the length of the call.
class FramePush {
public:
    // The push can be refused, and the destructor then must not pop, or it would remove the frame
    // of an outer call.
    explicit FramePush(CallFrame& frame) : m_pushed(callFrames().pushFrame(&frame)) {}
    FramePush(const FramePush&) = delete;
    FramePush& operator=(const FramePush&) = delete;
    ~FramePush() {
        if (m_pushed) callFrames().popFrame();
    }
    bool pushed() const { return m_pushed; }

private:
    bool m_pushed;
};

}  // namespace

void* lastEntryAddress() {
    return s_lastEntry;
}

void forgetLastEntryAddress() {
    s_lastEntry = nullptr;
}

uint32_t& residentStatusWord() {
    return s_statusWord;
}

// The first marked row wins: rows "A" and "*B" give the entry name "B" and row 2. A marked name is
// cut only by length, not at "(" or ":". Without any rows the name stays empty.
ExternalModule::ExternalModule(std::filesystem::path path, external::ExternalSection section)
    : m_path(std::move(path)), m_section(std::move(section)) {
    for (size_t index = 0; index < m_section.rows.size(); ++index) {
        const std::string& row = m_section.rows[index];
        if (!row.empty() && row.front() == kEntryMark) {
            m_entryName = row.substr(1, kMaxEntryName);
            m_entryRow = static_cast<int>(index + 1);
            return;
        }
    }
    if (!m_section.rows.empty()) m_entryName = rowName(m_section.rows.front());
}

// Does not use dlopen, so none of the external's code runs here. The absolute path keeps a later
// load independent of the current directory.
std::optional<ExternalModule> ExternalModule::describe(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = platform::readWholeElfSection(path, external::kSectionName, kSectionLimit);
    if (!bytes) return std::nullopt;
    std::optional<external::ExternalSection> section = external::parseExternalSection(*bytes);
    if (!section) return std::nullopt;
    return ExternalModule(std::filesystem::absolute(path), std::move(*section));
}

ExternalModule ExternalModule::library(const std::filesystem::path& path, std::string exportName) {
    ExternalModule module(path, {});
    module.m_entryName = std::move(exportName);
    return module;
}

bool ExternalModule::loadDllFunction(std::string& error) {
    if (m_entry) return true;
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a call, and
    // RTLD_LOCAL keeps one external's symbols from resolving those of another.
    void* handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = dlerror();
        return false;
    }
    void* entry = dlsym(handle, m_entryName.c_str());
    if (!entry) {
        error = "no export " + m_entryName;
        return false;  // the module stays mapped: modules are never unloaded
    }
    // Set only after both lookups succeeded, so a module that counts as loaded has a handle and an
    // entry.
    m_handle = reinterpret_cast<intptr_t>(handle);
    m_entry = entry;
    attachHostServices(handle);
    return true;
}

// An entry may itself answer 1, so that result alone does not prove that the call was not made.
int16_t ExternalModule::call(external::Message message, CallFrame& frame, uintptr_t& perEntry, bool resident,
                             void* block) {
    if (!m_entry) return kNotCalled;
    const FramePush push(frame);
    if (!push.pushed()) return kNotCalled;
    s_lastEntry = m_entry;
    InteropHost& host = interopHost();
    const auto code = static_cast<int16_t>(message);
    int16_t result = 0;
    try {
        if (resident) {
            // Stands in when the caller gives no block, so a resident entry gets a valid address;
            // what it writes there is lost after the call.
            std::array<unsigned char, external::kResidentBlockSize> zeroed{};
            result = reinterpret_cast<external::ResidentEntryFunction>(m_entry)(
                block ? block : zeroed.data(), &s_statusWord, code, &perEntry, host.mainWindow(), host.frontWindow(),
                m_handle, engineCallback);
        } else {
            result = reinterpret_cast<external::EntryFunction>(m_entry)(code, &perEntry, host.mainWindow(),
                                                                        host.frontWindow(), m_handle, engineCallback);
        }
    } catch (...) {
        result = kNotCalled;
    }
    // The exchange empties the frame's error before the throw, so a frame used again does not
    // refuse its ops. The error takes precedence over the entry's result, and unwinding pops the
    // frame.
    if (frame.fatal) std::rethrow_exception(std::exchange(frame.fatal, nullptr));
    return result;
}

}  // namespace pardo::interop

/*
 * Lets a test steer the recording module and read back what it was asked. The fixture opens the
 * shared object itself and calls its exports by name, while its host directs the runtime to the
 * same folder. A test sets answers, rows or texts first, then runs statements, then compares the
 * recorded ops, texts and parameters.
 */
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/sql/SqlCursorList.h"

namespace test {

/// The recording module of the tests, reached from the test through its own exports, and a host whose externals'
/// folder holds it. Each fixture starts with no cursors and a module that has forgotten what it saw.
class RecordingDam {
public:
    static constexpr char kName[] = "recordingdam";

    class Host : public pardo::sql::SqlHost {
    public:
        std::filesystem::path externalsFolder() const override { return QUELVANE_TEST_DAMS; }
        std::string versionText() const override { return "7.2.1"; }
    };

    // Sessions left over are closed before the reset, so that ops caused by the closing do not
    // stay in the record.
    RecordingDam() : m_handle(dlopen(path().c_str(), RTLD_NOW | RTLD_LOCAL)) {
        pardo::sql::sqlCursors().closeAllSqlSessions();
        call<void (*)()>("recordingDamReset")();
    }
    // Sessions are closed while the module is still held open, because closing them may call into
    // it.
    ~RecordingDam() {
        pardo::sql::sqlCursors().closeAllSqlSessions();
        dlclose(m_handle);
    }

    static std::filesystem::path path() { return std::filesystem::path(QUELVANE_TEST_DAMS) / "recordingdam.so"; }

    const std::vector<int>& ops() { return *call<const std::vector<int>* (*)()>("recordingDamOps")(); }
    const std::vector<int16_t>& typeMapModes() {
        return *call<const std::vector<int16_t>* (*)()>("recordingDamTypeMapModes")();
    }
    std::string host() { return call<const char* (*)()>("recordingDamHost")(); }
    void answer(int op, int16_t status) { call<void (*)(int, int16_t)>("recordingDamAnswer")(op, status); }
    void setMarker(const std::string& marker) { call<void (*)(const char*)>("recordingDamSetMarker")(marker.c_str()); }
    void setRows(int rows) { call<void (*)(int)>("recordingDamSetRows")(rows); }
    std::string prepared() { return call<const char* (*)()>("recordingDamPrepared")(); }
    const std::vector<std::string>& parameters() {
        return *call<const std::vector<std::string>* (*)()>("recordingDamParameters")();
    }
    /// What every question of op 17 is answered.
    void setInformation(const std::string& answer) {
        call<void (*)(const char*)>("recordingDamSetInformation")(answer.c_str());
    }
    const std::vector<std::string>& keywordCommands() {
        return *call<const std::vector<std::string>* (*)()>("recordingDamKeywordCommands")();
    }
    // Empties the module's own list through the reference, so that a test can look at the ops of
    // its next step alone.
    void clearOps() { const_cast<std::vector<int>&>(ops()).clear(); }

private:
    // Looks an export up by its plain name, which works because the module declares its exports
    // extern \"C\". Function must match the export's signature exactly, as the cast checks
    // nothing.
    template <class Function>
    Function call(const char* name) {
        return reinterpret_cast<Function>(dlsym(m_handle, name));
    }

    Host m_host;
    // Declared after m_host, which it refers to, so it is also destroyed before it.
    pardo::Service<pardo::sql::SqlHost>::Scope m_hostScope{m_host};
    void* m_handle;
};

}  // namespace test

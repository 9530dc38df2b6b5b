#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/desktop/Display.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/programs/pardolib/LibraryText.h"

namespace pardo {

/// The offscreen desk of a window benchmark, `width` by `height`, with its fonts and field kinds; false, said on
/// standard output, when there is no offscreen display.
inline bool openBenchDesk(const char* name, int width, int height) {
    if (!platform::desktop::Display::open(name, "offscreen")) {
        fmt::print("no offscreen display\n");
        return false;
    }
    windowManager().reset(width, height);
    initDefaultFonts(false);
    registerFieldKinds();
    return true;
}

/// A library built from a library text into a new file of the temporary folder, with the record contexts and the
/// method engine that it needs; closed and removed with the object.
class BenchLibrary {
public:
    BenchLibrary(std::string_view fileName, std::string_view text)
        : m_path(std::filesystem::temp_directory_path() / std::string(fileName)) {
        std::filesystem::remove(m_path);
        library_text::LibraryEntry entry;
        m_ready = m_library.open(m_path.string(), {}, {.create = true}) == DataFileError::None &&
                  !library_text::parse(text, entry) && !library_text::build(m_library, entry);
        if (!m_ready) fmt::print("the library cannot be made\n");
    }
    ~BenchLibrary() {
        (void)m_library.close();
        std::filesystem::remove(m_path);
        stopRecordContexts();
    }
    BenchLibrary(const BenchLibrary&) = delete;
    BenchLibrary& operator=(const BenchLibrary&) = delete;

    bool ready() const { return m_ready; }
    LibraryFile& library() { return m_library; }

private:
    struct Started {
        Started() { startRecordContexts(); }
    } m_started;
    std::filesystem::path m_path;
    LibraryFile m_library{dataClient()};
    MethodEngineServices m_services{dataClient()};
    bool m_ready = false;
};

}  // namespace pardo

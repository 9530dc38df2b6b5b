#include "runtime/desktop/app/FileAssociation.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

#include "platform/File.h"
#include "runtime/desktop/app/SettingsStore.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {
namespace {

struct AssociatedKind {
    TextId extension;
    TextId description;
    std::string_view mimeName;
};
constexpr AssociatedKind kKinds[] = {
    {TextId{440}, TextId{63}, "library"},
    {TextId{441}, TextId{64}, "data-file"},
    {TextId{445}, TextId{65}, "class-export"},
};

std::filesystem::path dataHome() {
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) return home;
    const char* user = std::getenv("HOME");
    return std::filesystem::path(user && *user ? user : "/tmp") / ".local" / "share";
}

std::string mimeTypeOf(const AssociatedKind& kind) {
    return fmt::format("application/x-quelvane-{}", kind.mimeName);
}

std::string text(TextId id) {
    return toUtf8(resourceText(id));
}

/// One argument of an entry's command, quoted as launchers read it: the quoting characters take a backslash, a
/// percent sign is doubled so that it is no field code, and the backslashes are doubled again for the entry's string.
std::string execArgument(std::string_view argument) {
    constexpr std::string_view kQuoted = "\"`$\\";
    std::string quoted = "\"";
    for (const char character : argument) {
        if (kQuoted.find(character) != std::string_view::npos) quoted += "\\\\";
        if (character == '\\') quoted += "\\";
        quoted += character;
        if (character == '%') quoted += '%';
    }
    return quoted + '"';
}

std::string desktopEntry(const std::filesystem::path& programFolder) {
    std::string types;
    for (const AssociatedKind& kind : kKinds) types += mimeTypeOf(kind) + ';';
    // The folder keeps its own quotes inside the argument, so that the runtime reads it whole when it has blanks.
    const std::string folderSwitch = "/W\"" + programFolder.native() + '"';
    return fmt::format("[Desktop Entry]\nType=Application\nName={}\nExec={} %f {}\nMimeType={}\nTerminal=false\n",
                       text(kProductText), execArgument((programFolder / "pardorun").native()),
                       execArgument(folderSwitch), types);
}

std::string mimeTypes() {
    std::string types;
    for (const AssociatedKind& kind : kKinds)
        types += fmt::format(
            "  <mime-type type=\"{}\">\n    <comment>{}</comment>\n    <glob pattern=\"*{}\"/>\n"
            "  </mime-type>\n",
            mimeTypeOf(kind), text(kind.description), text(kind.extension));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
           types + "</mime-info>\n";
}

void writeWhenDifferent(const std::filesystem::path& file, const std::string& content) {
    try {
        std::error_code missing;
        if (std::filesystem::exists(file, missing) && platform::readFile(file) == content) return;
        std::filesystem::create_directories(file.parent_path());
        platform::replaceFile(file, content);
    } catch (const std::exception&) {
        // The runtime works without the association.
    }
}

}  // namespace

std::filesystem::path desktopEntryPath() {
    return dataHome() / "applications" / "quelvane-pardorun.desktop";
}

std::filesystem::path mimeTypesPath() {
    return dataHome() / "mime" / "packages" / "quelvane-pardorun.xml";
}

void writeFileAssociation(const std::filesystem::path& programFolder) {
    writeWhenDifferent(desktopEntryPath(), desktopEntry(programFolder));
    writeWhenDifferent(mimeTypesPath(), mimeTypes());
}

}  // namespace pardo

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

std::string desktopEntry(const std::filesystem::path& programFolder) {
    std::string types;
    for (const AssociatedKind& kind : kKinds) types += mimeTypeOf(kind) + ';';
    return fmt::format(
        "[Desktop Entry]\nType=Application\nName={}\nExec=\"{}\" %f /W\"{}\"\nMimeType={}\n"
        "Terminal=false\n",
        text(kProductText), (programFolder / "pardorun").native(), programFolder.native(), types);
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

/*
 * Cuts paths into parts, probes and creates local files and folders, and tests or repairs the
 * characters of file names. Cutting works on the text alone and never looks at the disk. The
 * functions that do reach the disk convert the name with kes::localPath() and turn a
 * std::system_error into the answer false. Testing and repairing names share one character rule,
 * and no state is kept between calls.
 */
#include "kesbase/transport/file/CKesFileTools.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/transport/file/FileName.h"
#include "platform/Ascii.h"
#include "platform/File.h"

namespace {

// The \x7F stays last because a hex escape would also swallow any hex digit that follows it.
constexpr std::string_view kValidPunctuation = " $%'-_@~`!()^#&\x7F";
constexpr size_t kDriveLength = 2;

/// `Text` is a view of the path in the mode that it has, so that positions agree with KesString::mid().
template <typename Text>
KesString cutPart(const KesString& path, Text text, EFilePart part) {
    // For C:/data/in.csv, `directory` is 2, `name` is 8, `dot` and `extension` are 10 and the size
    // is 14. Every part lies between two of these positions.
    const size_t directory = text.size() >= kDriveLength && text[1] == ':' ? kDriveLength : 0;
    size_t name = text.size();
    while (name > directory && text[name - 1] != '/' && text[name - 1] != '\\') --name;
    const size_t dot = text.rfind('.');
    // A dot counts only inside the name: in /a.b/c it belongs to the folder, so there is no
    // extension. For .profile the name is empty and the whole text is the extension.
    const size_t extension = dot != Text::npos && dot >= name ? dot : text.size();

    const auto between = [&path](size_t from, size_t to) {
        return from < to ? path.mid(from, to - from) : KesString();
    };
    switch (part) {
        case EFilePart::Drive: return between(0, directory);
        case EFilePart::Directory: return between(directory, name);
        case EFilePart::DriveAndDirectory: return between(0, name);
        case EFilePart::NameAndExtension: return between(name, text.size());
        case EFilePart::Name: return between(name, extension);
        case EFilePart::Extension: return between(extension, text.size());
    }
    return {};
}

bool isReadableFile(const KesString& name) {
    try {
        const platform::File file(kes::localPath(name), platform::File::Access::Read);
        // On some platforms a folder can be opened for reading too, so a successful open alone
        // does not prove a file.
        return !std::filesystem::is_directory(file.path());
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

KesString CKesFileTools::getFilePart(const KesString& path, EFilePart part) {
    // The UTF-16 view may point into `scratch`, which therefore has to outlive the call of
    // cutPart().
    std::u16string scratch;
    return path.isUnicode() ? cutPart(path, path.utf16(scratch), part) : cutPart(path, path.bytes(), part);
}

bool CKesFileTools::doesFileExist(const KesString& name, bool missingIsError) {
    if (isReadableFile(name)) return true;
    KES_LOG(missingIsError ? eLogType::Error : eLogType::Warn, kes::kLibraryCode,
            name.isEmpty() ? "The filename is empty." : "The file '%s' does not exist.", kes::maskSecrets(name));
    return false;
}

bool CKesFileTools::createPath(const KesString& path) {
    if (path.isEmpty()) return true;  // the working folder
    try {
        const std::filesystem::path folder = kes::localPath(path);
        std::filesystem::create_directories(folder);
        // create_directories() also answers false for a folder that was already there, so its
        // result is not used and the folder is checked instead.
        return std::filesystem::is_directory(folder);
    } catch (const std::system_error&) {
        return false;
    }
}

bool CKesFileTools::isValidFileChar(char character) {
    return platform::ascii::isLetterOrDigit(character) || kValidPunctuation.find(character) != std::string_view::npos;
}

bool CKesFileTools::isValidFileName(const char* name) {
    KES_ASSERT_AS(name != nullptr, "pcFileName != NULL");
    // An empty name passes, as it holds no invalid character; "in.csv" fails because of its
    // period.
    return std::all_of(name, name + std::strlen(name), isValidFileChar);
}

bool CKesFileTools::makeValidFileName(char* text, char replacement) {
    KES_TRACE(3, "before: %s", text);
    // The length stays the same: "in.csv" with '_' becomes "in_csv". The replacement itself is not
    // checked.
    std::replace_if(
        text, text + std::strlen(text), [](char c) { return !isValidFileChar(c); }, replacement);
    return true;
}

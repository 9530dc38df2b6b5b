#include "runtime/datafiles/io/FileErrorMessage.h"

#include <optional>
#include <utility>

#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {
namespace {

constexpr TextId kCannotReadText{221};
constexpr TextId kCannotWriteText{222};
constexpr TextId kCannotDeleteText{226};
constexpr TextId kNotFoundText{227};
constexpr TextId kAccessDeniedText{228};
constexpr TextId kInUseText{229};
constexpr TextId kWriteProtectedText{231};
constexpr TextId kReadProtectedText{232};

std::optional<TextId> messageFor(DataFileError error, FileAccess access) {
    const bool writing = access == FileAccess::Writing;
    switch (error) {
        case DataFileError::ReadFailed:
        case DataFileError::CreateFailed:
        case DataFileError::ShortRead:
        case DataFileError::ShortWrite:
            if (access == FileAccess::Other) return std::nullopt;
            return writing ? kCannotWriteText : kCannotReadText;
        case DataFileError::FileNotFound: return kNotFoundText;
        case DataFileError::AccessDenied: return kAccessDeniedText;
        case DataFileError::FileInUse: return kInUseText;
        case DataFileError::FileProtected: return writing ? kWriteProtectedText : kReadProtectedText;
        case DataFileError::DeleteFailed: return kCannotDeleteText;
        default: return std::nullopt;
    }
}

}  // namespace

PreparedMessage& preparedMessage() {
    static PreparedMessage message;
    return message;
}

DataFileError fileErrorMessage(DataFileError& error, std::string_view fileName, FileAccess access) {
    const std::optional<TextId> text = messageFor(error, access);
    if (!text) return error;
    preparedMessage() = {error, fillText(*text, fromUtf8(fileName))};
    return std::exchange(error, DataFileError::PreparedMessage);
}

}  // namespace pardo

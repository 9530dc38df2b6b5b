#include "kesbase/db/session/StatementLog.h"

#include <fmt/format.h>

#include <exception>

#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/util/CKesTime.h"
#include "platform/File.h"

namespace kes {

KesString showableSql(const KesString& text) {
    return KesString::fromUtf8(maskSqlPasswords(text.toUtf8()));
}

void logStatement(const KesString& connection, const char* operation, const KesString& statement) noexcept {
    using platform::File;
    try {
        const std::string line = fmt::format("[{}] ({}) '{}' : '{}'\r\n", CKesTime().getString(ETimeFormat::Digits),
                                             connection, operation, showableSql(statement));
        File(folderPath(Folder::Log) / "SQL.log", File::Access::Append, File::Creation::OpenOrCreate)
            .write(platform::asBytes(line));
    } catch (const std::exception&) {
        // The statement must run whether or not it can be logged.
    }
}

}  // namespace kes

#pragma once

#include <cstdint>
#include <filesystem>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

/// What a file name given by a user means.
namespace kes {

/// The kind of backend that serves a name.
enum class FileKind : int32_t { None = 0, Local = 1, Http = 2, Ftp = 3, Pipe = 5 };

/// Schemes are compared exactly; every name without a known one is local.
KES_API FileKind classifyFileName(const KesString& name);

/// The name without any "file://" in front of it.
KES_API KesString makeLocal(const KesString& name);

/// True for a name of the form scheme://...
KES_API bool hasUrlScheme(const KesString& name);

/// The path of a local name. A URL, a drive letter or a UNC name throws std::system_error, whose text says why.
KES_API std::filesystem::path localPath(const KesString& name);

}  // namespace kes

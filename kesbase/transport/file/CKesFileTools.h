#pragma once

#include <cstdint>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

/// A part of a path; the examples are those of C:/data/in.csv.
enum class EFilePart : int32_t {
    Drive = 0,              ///< C:
    Directory = 1,          ///< /data/
    DriveAndDirectory = 2,  ///< C:/data/
    NameAndExtension = 3,   ///< in.csv
    Name = 4,               ///< in
    Extension = 5,          ///< .csv
};

/// Services for file names and folders that need no file object. Any thread may call them.
class KES_API CKesFileTools {
public:
    /// Splits the text only; both "/" and "\" separate folders. Empty when the path has no such part.
    static KesString getFilePart(const KesString& path, EFilePart part);

    /// Whether the name is that of a file that can be read. If not, logs an error or a warning; never throws.
    static bool doesFileExist(const KesString& name, bool missingIsError);

    /// Creates the folder and the missing ones above it. True when it exists afterwards; never throws.
    static bool createPath(const KesString& path);

    /// ASCII letters and digits, the blank, the byte 0x7F and $%'-_@~`!()^#& are valid; the period is not.
    static bool isValidFileChar(char character);
    /// Throws KesException for a null pointer.
    static bool isValidFileName(const char* name);

    /// Replaces every invalid character of a zero-terminated text in place. Always true.
    static bool makeValidFileName(char* text, char replacement);
    /// Always true. Unlike the other form it leaves the text as it is.
    static bool makeValidFileName(const KesString& /*text*/, char /*replacement*/) { return true; }
};

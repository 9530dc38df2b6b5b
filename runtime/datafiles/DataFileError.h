#pragma once

#include <cstdint>

namespace pardo {

/// The result of every operation on files, data files, records and indexes. The numbers are the runtime's error
/// numbers; those below 100 are outcomes that callers act on, not messages.
enum class DataFileError : int16_t {
    None = 0,
    Declined = 1,  ///< refused, nothing to do, or problems found: each operation says which
    UserBreak = 3,
    KeyFound = 21,
    EndOfRecords = 22,
    RecordNotFound = 23,
    Pending = 27,  ///< stands for the error that the operation has recorded
    PreparedMessage = 101,

    NotADataFile = 503,
    SegmentMissing = 504,

    LibraryNotConverted = 512,
    LibraryFull = 1005,
    LibraryDamaged = 1056,
    NotALibrary = 1107,
    LibraryInUse = 1277,

    ReadFailed = 1001,
    CreateFailed = 1002,
    DiskFull = 1009,
    SegmentNotOpen = 1010,
    Locked = 1028,
    OutOfMemory = 1109,
    LockingUnsupported = 1116,
    CharacterMapMissing = 1126,

    FileNotFound = 1201,
    FileNotOpen = 1202,
    AccessDenied = 1203,
    FileInUse = 1204,
    FileProtected = 1205,
    ShortRead = 1207,
    ShortWrite = 1208,
    DeleteFailed = 1216,
    DeviceReadFailed = 1219,
    DeviceWriteFailed = 1220,
    TooManyOpenFiles = 1255,

    PortAssigned = 1218,
    BadPortSetting = 1221,
    NoSuchPort = 1244,
    PortInUse = 1248,
    PortOpenFailed = 1250,

    BlockInUse = 1224,
    FileTooLarge = 1226,
    FileExists = 1227,
    OpenExclusively = 1228,
    TooManySearchTerms = 1229,
    MalformedSearch = 1230,
    LockedByOtherBuffer = 1231,
    NoRecordBuffer = 1232,
    NoSuchClass = 1233,
    NoSuchSegment = 1234,
    TooManySegments = 1235,
    SegmentInUse = 1236,
    ClassIsConnected = 1237,
    ClassInUse = 1238,
    IndexDamaged = 1262,
    DirectoryIndexDamaged = 1263,
    RecordGone = 1264,
    ClassRecordMissing = 1265,
    NoRoomToConvert = 1269,
    NoSequenceIndex = 1271,
    SharingUnsupported = 1276,
    DuplicateKey = 1279,
    MandatoryFieldEmpty = 1280,
    LockListDamaged = 1284,
    ConversionDeclined = 1285,
    ReadOnly = 1593,

    NoPartialTransfer = 8124,
    NoSuchIndex = 8142,
    NotADataFileClass = 8150,
    NotAReference = 8176,
    ParameterMissing = 8177,
    TooManyJoinSources = 22066,
};

/// Whether a result is a failure, as opposed to success or an outcome such as "nothing found".
constexpr bool isFailure(DataFileError result) {
    return result == DataFileError::UserBreak || result >= DataFileError::Pending;
}

/// Whether to wait for a lock that another process holds. A wait ends only when the user breaks off.
enum class Wait : bool { No, Yes };

}  // namespace pardo

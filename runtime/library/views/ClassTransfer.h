#pragma once

#include <cstdint>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/library/LibraryClass.h"

/// The transfer form of class data: its packed row with the names of the classes and the library variables that it
/// refers to kept inside, so that another library finds them by name. Copies between libraries, the clipboard and
/// class exchange carry classes in it.
namespace pardo {

/// Turns the packed data of a class of `library` into the transfer form. Declined for bytes that are no whole row.
DataFileError toTransferForm(LibraryClassKind kind, Library& library, std::vector<uint8_t>& block);
/// Turns a block of the transfer form into packed data of `library`: the references follow the names there, and with
/// `createMissing` the file classes that the library lacks are made.
DataFileError fromTransferForm(LibraryClassKind kind, Library& library, std::vector<uint8_t>& block,
                               bool createMissing);

/// What classFromTransfer() refuses with, besides the library's errors.
namespace transfer_error {
inline constexpr int16_t kRefused = 1;          ///< an empty block, or data of another kind
inline constexpr int16_t kNotClassData = 1107;  ///< bytes that are no whole class data
inline constexpr int16_t kNewerVersion = 1286;  ///< data of a newer format, which the caller shows
}  // namespace transfer_error

/// The class packed and turned into the transfer form.
int16_t classToTransfer(const ClassRef& ref, std::vector<uint8_t>& block);
/// Pastes a block of the transfer form into a class of the same kind. Every check comes first: a refused block
/// changes nothing. On success the class is loaded with the data, to be written with the changed classes, and the
/// data client forgets what it held of it.
int16_t classFromTransfer(const ClassRef& ref, Bytes block);

/// Gives the target the source's data and dates: within a library directly, between libraries through the transfer
/// form. Classes of other kinds are refused; a write that fails leaves the target as it was.
DataFileError copyClassAcross(const ClassRef& source, const ClassRef& target);

}  // namespace pardo

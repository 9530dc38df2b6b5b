/*
 * Carries a class's data from one class to another through a packed block. A class is packed, its
 * block is loaded into a view suited to its kind, the view's references are saved as names against
 * the source library, and the block is packed again; the way back restores them against the
 * receiving library before the data is stored. The two form functions do the conversion, and the
 * three functions after them add the checks, the storing and the upkeep of the data client.
 */
#include "runtime/library/views/ClassTransfer.h"

#include <memory>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo {
namespace {

/// The view that walks the references of packed data of a kind, over a row of its own.
std::unique_ptr<ListAccess> viewOfPacked(LibraryClassKind kind, Library& library, Bytes packed) {
    // The row is unpacked afresh and belongs to the view, so changes made through the view reach
    // neither the block nor the stored class until repack() writes them out.
    std::shared_ptr<RowValue> row = classDataFromBlock(packed);
    switch (kind) {
        case LibraryClassKind::Window:
        case LibraryClassKind::Report:
            return std::make_unique<ItemList>(std::move(row), makeScopeRef(&library, 0),
                                              kind == LibraryClassKind::Report);
        case LibraryClassKind::RowTable: return std::make_unique<RowTableSource>(std::move(row), &library);
        case LibraryClassKind::Menu: return std::make_unique<MethodList>(std::move(row), &library);
        // Other kinds need no special walk and take the plain ListAccess.
        default: return std::make_unique<ListAccess>(std::move(row), &library);
    }
}

// Replaces the block with the view's current row. The bytes are copied because the handle ends
// with this function.
void repack(ListAccess& view, std::vector<uint8_t>& block) {
    const MemHandle packed = view.packToHandle();
    const Bytes bytes = packed.bytes();
    block.assign(bytes.begin(), bytes.end());
}

}  // namespace

DataFileError toTransferForm(LibraryClassKind kind, Library& library, std::vector<uint8_t>& block) {
    // A block that is not one whole packed row is declined and left as it was.
    if (!isWholePackedRow(block)) return DataFileError::Declined;
    const std::unique_ptr<ListAccess> view = viewOfPacked(kind, library, block);
    view->saveClassNames();
    repack(*view, block);
    return DataFileError::None;
}

DataFileError fromTransferForm(LibraryClassKind kind, Library& library, std::vector<uint8_t>& block,
                               bool createMissing) {
    if (!isWholePackedRow(block)) return DataFileError::Declined;
    const std::unique_ptr<ListAccess> view = viewOfPacked(kind, library, block);
    view->restoreClassNames(true, createMissing);
    view->restoreLibraryVariables();
    repack(*view, block);
    return DataFileError::None;
}

int16_t classToTransfer(const ClassRef& ref, std::vector<uint8_t>& block) {
    block.clear();
    const auto kind = ref.library->classKind(ref.number);
    // The block was cleared first, so this failure leaves it empty.
    if (!kind) return static_cast<int16_t>(DataFileError::Declined);
    if (const DataFileError error = packClassData(ref, block); error != DataFileError::None)
        return static_cast<int16_t>(error);
    if (toTransferForm(*kind, *ref.library, block) != DataFileError::None) {
        // packClassData() has already filled the block by now, so it is emptied again rather than
        // leaving data in the untransferred form.
        block.clear();
        return transfer_error::kNotClassData;
    }
    return 0;
}

int16_t classFromTransfer(const ClassRef& ref, Bytes block) {
    using namespace transfer_error;
    if (block.empty()) return kRefused;
    if (!isWholePackedRow(block)) return kNotClassData;
    const auto kind = ref.library->classKind(ref.number);
    const std::shared_ptr<RowValue> pasted = classDataFromBlock(block);
    // This row serves only for the checks: the data must be of the same kind as the class that
    // receives it, and the next test turns away a version above kClassDataVersion.
    if (!kind || kindOfClassData(*pasted) != *kind) return kRefused;
    if (pasted->peekColumnInt(root_column::kVersion) > kClassDataVersion) return kNewerVersion;
    std::vector<uint8_t> packed(block.begin(), block.end());
    // Works on a copy with createMissing false, before the class is touched, so a failed
    // conversion leaves the stored class as it was.
    if (fromTransferForm(*kind, *ref.library, packed, false) != DataFileError::None) return kNotClassData;
    {
        // The use covers only the storing: the braces end it before the data client drops what it
        // holds for the class.
        const ClassDataUse use(*ref.library, ref.number);
        if (use.error() != DataFileError::None) return static_cast<int16_t>(use.error());
        ref.library->setClassDataFromBlock(ref.number, packed);
    }
    DataClient& client = ref.library->client();
    client.dropClassData(makeScopeRef(ref.library, static_cast<int32_t>(ref.number)), item_group::kClassVariables);
    // A file class must also be removed from the data client, which would otherwise go on with its
    // old definition.
    if (*kind == LibraryClassKind::File) client.removeClass({.library = ref.library}, static_cast<int32_t>(ref.number));
    return 0;
}

DataFileError copyClassAcross(const ClassRef& source, const ClassRef& target) {
    if (source.library == target.library) return copyClassData(source, target);
    const auto kind = source.library->classKind(source.number);
    // A target number without a class has no kind and so differs from the source's, which declines
    // the copy.
    if (!kind || kind != target.library->classKind(target.number)) return DataFileError::Declined;
    std::vector<uint8_t> block;
    if (const DataFileError error = packClassData(source, block); error != DataFileError::None) return error;
    if (const DataFileError error = toTransferForm(*kind, *source.library, block); error != DataFileError::None)
        return error;
    // The names were saved against the source library and are now restored against the target with
    // createMissing true, unlike in classFromTransfer(). The target's data is stored only when
    // both conversions succeeded, and the dates are taken over last.
    if (const DataFileError error = fromTransferForm(*kind, *target.library, block, true); error != DataFileError::None)
        return error;
    if (const DataFileError error = storePackedClassData(target, block); error != DataFileError::None) return error;
    takeClassDates(source, target);
    return DataFileError::None;
}

}  // namespace pardo

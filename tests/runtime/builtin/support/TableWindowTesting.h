#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BuiltInTesting.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/systemtables/SystemTables.h"
#include "runtime/systemtables/TableBlock.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo::builtin_test {

/// Windows that edit a library's system tables, over a new library whose tables are loaded, with the field
/// framework's own fields.
class TableWindowTest : public BuiltInWindowTest {
protected:
    explicit TableWindowTest(std::string_view fileName) : BuiltInWindowTest(kit::Desk::Road::Desktop) {
        EXPECT_EQ(library.open((folder / std::string(fileName)).native(), {}, {.create = true}), DataFileError::None);
        system_tables::loadSystemTables(library);
    }
    ~TableWindowTest() override { system_tables::forget(library); }

    /// The stored block of the table; empty when the library has none.
    std::vector<uint8_t> stored(std::string_view name) {
        const auto block = table_class::read(library, name);
        return block ? std::vector<uint8_t>(block->bytes().begin(), block->bytes().end()) : std::vector<uint8_t>{};
    }

    ::test::TempDir folder;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    Service<FieldFactory>::Scope frameworkScope{frameworkFactory()};
};

}  // namespace pardo::builtin_test

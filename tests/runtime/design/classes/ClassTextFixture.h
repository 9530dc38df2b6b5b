#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"

namespace pardo::design_test {

/// Things: a file class of every kind of field the editor treats apart, and two more file classes to link to.
inline constexpr const char* kThingsText = R"(class 1 Things
    field code (Character 10) indexed
    field name (Character 100)
    field amount (Number 2 dp)
    field made (Date)
    field picture (Picture)
    field serial (Sequence)
class 1 Parts
    field part (Long integer) indexed
class 1 Stores
    field store (Character 20)
)";

/// The fields of Things, by number.
enum ThingsField : int { kCode = 1, kNameField, kAmount, kMade, kPicture, kSerial };

/// A library built from its text in a folder of its own, over a data server of the test's own.
class ClassTextFixture : public testing::Test {
protected:
    explicit ClassTextFixture(const std::string& text = kThingsText) {
        EXPECT_EQ(library.open(file.native(), {}, {.create = true}), DataFileError::None);
        test::buildLibraryText(library, text);
        EXPECT_EQ(library.saveChangedClasses(), DataFileError::None);
        things = library.findClass("Things", {})->number;
    }
    ~ClassTextFixture() override { (void)library.close(); }

    ClassDefinitions view() { return ClassDefinitions(library, things); }
    /// Gives an index of the class exactly these fields, in this order; answers its number.
    int addIndex(std::initializer_list<int> fields) {
        ClassDefinitions definitions(library, things);
        const int index = definitions.indexCount() + 1;
        EXPECT_TRUE(definitions.selectIndex(index));
        int k = 0;
        for (const int field : fields) definitions.setIndexComponent(++k, {.field = static_cast<uint16_t>(field)});
        return index;
    }

    test::TempDir folder;
    std::filesystem::path file = folder / "Things.df1";
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    RecordContext records{client, nullptr};
    LibraryFile library{client};
    ClassNumber things = 0;
};

}  // namespace pardo::design_test

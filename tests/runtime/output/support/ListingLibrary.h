#pragma once

#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../destinations/RecordingHost.h"
#include "../support/PrintedPages.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/output/OutputRuntime.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"

namespace test {

/// What the tests of listings share: a library built from its text, and the run's output with the print file open
/// in pages of 66 lines that end in a form feed, on a host that never breaks.
class ListingLibrary : public testing::Test {
protected:
    static constexpr uint32_t kPagesOf66WithFormFeed = 66 | 1u << 10;

    /// The library is the file `name` in the test's folder.
    ListingLibrary(std::string_view text, std::string_view name) {
        host.breakAfter = std::numeric_limits<int>::max();
        client.createContext();
        EXPECT_EQ(library.open((folder / name).native(), {}, {.create = true}), pardo::DataFileError::None);
        buildLibraryText(library, std::string(text));
        EXPECT_EQ(output.destinations().openReportDestination(pardo::DestinationCode::File, path.string()),
                  pardo::OutputError::None);
        output.destinations().setPageSettingsWord(pardo::DestinationCode::File, kPagesOf66WithFormFeed);
    }
    ~ListingLibrary() override { (void)library.close(); }

    pardo::ClassRef ref(std::string_view name) { return {&library, library.findClass(name, {})->number}; }

    /// The pages of the print file, which closes.
    std::vector<std::vector<std::string>> pages() {
        output.destinations().closeReportDestination(pardo::DestinationCode::File);
        return printedPages(path);
    }

    TempDir folder;
    std::filesystem::path path = folder / "listing.txt";
    pardo::DataFileServer server;
    pardo::DataClient& client = server.connect();
    pardo::MethodEngineServices services{client};
    pardo::LibraryFile library{client};
    RecordingHost host;
    pardo::OutputRuntime output{host};
};

}  // namespace test

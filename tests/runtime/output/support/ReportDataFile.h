#pragma once

#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "../destinations/RecordingHost.h"
#include "PrintedPages.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/output/OutputRuntime.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/LibraryProgram.h"

namespace test {

/// What the tests of reports over a real data file share: the record contexts and the method engine's services,
/// a data file that the application has open, a library built from a text with pardolib, and the report output on
/// a host that records what reaches it and never breaks. Records are written in the file class's group through
/// `records`.
class ReportDataFile : public DataFileTest {
protected:
    /// The application layer whose current data file is the fixture's, and whose current library the test sets.
    class CurrentDataFile : public pardo::ApplicationLayer {
    public:
        pardo::DataFileHandle* currentDataFile() override { return handle; }
        pardo::Library* defaultLibrary() override { return library; }
        pardo::DataFileHandle* handle = nullptr;
        pardo::Library* library = nullptr;
    };

    ReportDataFile() {
        host.breakAfter = std::numeric_limits<int>::max();
        EXPECT_EQ(pardo::createDataFile(dataPath.native()), pardo::DataFileError::None);
        EXPECT_EQ(pardo::openDataFile(application.handle, dataPath.native()), pardo::DataFileError::None);
    }
    ~ReportDataFile() override { pardo::stopRecordContexts(); }

    /// Builds the library text into the folder; its path.
    std::filesystem::path build(std::string_view text, std::string_view name) {
        return builtLibrary(folder.path(), name, text);
    }
    /// The library's file classes belong to the data file; the group of `fileClass` is the one records go to.
    void useFileClasses(pardo::LibraryFile& library, std::string_view fileClass) {
        pardo::registerFileClasses(library);
        if (const auto found = library.findClass(fileClass, {.includeOrdinary = true, .includeAll = true})) {
            group = static_cast<int32_t>(library.fileClassRecord(found->number));
            owner = &library;
        }
    }
    pardo::ItemRef records(int16_t field = 0) const { return {{owner, 0, 0}, group, field}; }

    /// Writes `count` records, the fields of record n set by `fill`.
    template <class Fill>
    void writeRecords(int count, Fill fill) {
        pardo::RecordContext& context = pardo::currentRecordContext();
        for (int n = 0; n < count; ++n) {
            context.clearRecord(records());
            fill(context, n);
            ASSERT_EQ(context.writeRecord(pardo::Write::Insert, records(), pardo::Wait::Yes),
                      pardo::DataFileError::None);
        }
        ASSERT_EQ(context.endOperation(true), pardo::DataFileError::None);
    }

    /// Opens the print file that a report to destination 2 writes.
    void openPrintFile() {
        EXPECT_EQ(output.destinations().openReportDestination(pardo::DestinationCode::File, printPath.string()),
                  pardo::OutputError::None);
    }
    /// The lines of every page that went to the print file, which closes.
    std::vector<std::string> printedLines() {
        output.destinations().closeReportDestination(pardo::DestinationCode::File);
        std::vector<std::string> lines;
        for (const auto& page : printedPages(printPath)) lines.insert(lines.end(), page.begin(), page.end());
        return lines;
    }

    struct Started {
        Started() { pardo::startRecordContexts(); }
    } started;
    pardo::MethodEngineServices services{pardo::dataClient()};
    CurrentDataFile application;
    pardo::Service<pardo::ApplicationLayer>::Scope currentScope{application};
    std::filesystem::path dataPath = folder / "records.df1";
    std::filesystem::path printPath = folder / "report.txt";
    RecordingHost host;
    pardo::OutputRuntime output{host, nullptr, false};
    pardo::LibraryFile* owner = nullptr;
    int32_t group = 0;
};

}  // namespace test

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafiles/indexes/ListSortOrder.h"
#include "runtime/datafiles/search/SearchSpec.h"
#include "runtime/library/file/LibraryFile.h"

namespace pardo {

class OutputRuntime;
enum class DestinationCode : int32_t;

/// What the query class of a working copy selects for a report: the search and sort order of its lines, its two
/// settings flags and record limit, the fields that it prints and the file classes that it lists.
struct QueryData {
    static constexpr int32_t kDefaultRecordLimit = 100'000;

    std::unique_ptr<SearchSpec> search;  ///< none for every record
    std::vector<SortField> sortFields;
    bool firstFlag = false;
    bool secondFlag = false;
    int32_t recordLimit = kDefaultRecordLimit;
    std::vector<ItemRef> fields;  ///< at most 240
    std::vector<ItemRef> fileClasses;
};

/// How a report of a working copy is printed: where to, and whether the print dialog asks first.
struct QueryReportRequest {
    /// NoOutput prints to the printer.
    DestinationCode destination{};
    /// On the printer the print set-up asks first; cancelling it ends the run as a user break.
    bool ask = false;
};

/// A library that is edited in a temporary copy of its file, so that its own file changes only when the copy is
/// saved; or a new, untitled library that has no file yet. The copy lives in the home's temp/ folder under a name
/// that begins with "ZR", and goes when the library closes.
///
/// Saving never writes into the library's file: the copy is written beside it and renamed over it, with the file's
/// permissions, so that a failure or a kill leaves the file as it was.
class TempLibraryFile : public LibraryFile {
public:
    enum Error : int16_t {
        SourceInUse = 22050,
        AlreadyEdited = 22051,
    };
    static constexpr int16_t kNotAReport = 1;
    /// The classes that the names of texts 22006, 22007 and 22028 are found among.
    static constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};
    static constexpr int16_t kQueryUnusable = 22065;
    static constexpr int16_t kReportTooWide = 22060;
    static constexpr int16_t kNoLayout = 22062;

    explicit TempLibraryFile(DataClient& client) : LibraryFile(client, Lifetime::Temporary) {}
    ~TempLibraryFile() override;

    /// A new library, untitled `number`, with its display name from that.
    [[nodiscard]] DataFileError createUntitled(int16_t number);
    /// Copies the library's file and opens the copy. SourceInUse when the file cannot be read for others.
    [[nodiscard]] DataFileError openCopy(const std::filesystem::path& source);

    /// Writes the changes into the library's file; Declined for an untitled library, which needs saveTo().
    [[nodiscard]] DataFileError save();
    /// Writes the library as this file, which it is from then on.
    [[nodiscard]] DataFileError saveTo(const std::filesystem::path& target);
    /// Drops the changes and takes the library's file afresh. Declined for an untitled library.
    [[nodiscard]] DataFileError revert();

    bool isUntitled() const { return m_untitled > 0; }
    int16_t untitledNumber() const { return m_untitled; }
    const std::string& displayName() const { return m_displayName; }
    const std::filesystem::path& sourcePath() const { return m_source; }
    const std::filesystem::path& copyPath() const { return m_copy; }

    /// A library bound to an SQL session keeps its file classes' definitions in the library that owns them, and
    /// keeps the session's name in its property 1 behind a tab, so that it opens bound to it again. The name keeps
    /// its first 16 bytes.
    void setSqlMode(bool on, std::string_view session = {});
    bool isSqlMode() const { return m_sqlMode; }
    const std::string& sqlSession() const { return m_session; }
    /// What saving writes first: in SQL mode the definitions of the file classes through the libraries that own
    /// them, else a check that every file class that another library owns is found there; then property 1, the
    /// current data file's path or the session, and property 2. NoSuchClass for an owner that lacks its class.
    [[nodiscard]] DataFileError prepareForSaving();

    /// A new file class of the name; its number, or 0 when it cannot be made.
    ClassNumber createFileClass(std::string_view name);
    /// Renames the file class of that name; Declined when there is none.
    DataFileError renameFileClass(std::string_view oldName, std::string_view newName);

    /// Reads the query class (text 22006, a row table). 0 with nothing built when there is none; QueryUnusable
    /// when its settings flag is clear or it lists no file class.
    [[nodiscard]] int16_t buildQuery(QueryData& query);
    /// Prints the report class (text 22007) over the records that the query class selects, in its sort order,
    /// counting them in the working message; in SQL mode over the rows that the query gives on the session's cursor.
    /// 0, NotAReport, a user break (3) or the error of the output, the data files or the SQL session. The file
    /// classes' modes, the record context and the working message are as they were afterwards.
    [[nodiscard]] int16_t runReport(OutputRuntime& output, const QueryReportRequest& request);

    /// Places a column for each print field of the query class in the report: a heading and a field in each section
    /// that shows the layout class's (text 22028) markers, and a total where a totals section asks for one. With
    /// `mode` 1 the report first takes the layout's items. kReportTooWide when the next column would reach the
    /// report's width, keeping the columns placed; kNoLayout without a layout report.
    [[nodiscard]] int16_t generateReport(ClassNumber query, ClassNumber report, int mode);

    DataFileError close() override;
    /// The label of the query class's first field line that names the item, unless that is empty; else the item's
    /// own name.
    CountedString itemName(const ItemRef& item) override;

private:
    DataFileError makeCopy(const std::filesystem::path& source);
    DataFileError openWorkingCopy(bool create);
    void dropCopy();
    void setLibraryNameField();
    int16_t runSqlReport(OutputRuntime& output, const ClassRef& report, DestinationCode code);
    /// A property 1 that begins with a tab names the SQL session.
    void readSqlMode();

    std::filesystem::path m_source;
    std::filesystem::path m_copy;
    std::string m_displayName;
    int16_t m_untitled = 0;
    bool m_opening = false;
    bool m_sqlMode = false;
    std::string m_session;
};

}  // namespace pardo

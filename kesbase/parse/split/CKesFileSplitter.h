#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/foundation/text/StreamConverter.h"
#include "kesbase/parse/split/RecordCutter.h"
#include "kesbase/parse/split/RecordFormat.h"
#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/ColumnWriter.h"
#include "kesbase/transport/file/CKesFile.h"

/// Reads record files into tables and writes tables into record files. Records, and the fields in them, are each either
/// delimited or of fixed width. Options choose everything; docs/file-dialect.md lists them and describes the format.
/// Those that shape the format take effect when the file is next opened.
///
/// An operation that answers false leaves its reason in the last-error text. Invalid fixed-width definitions,
/// characters that an encoding lacks and failures of the file throw KesException. One thread at a time.
class KES_API CKesFileSplitter : public CKesObject {
public:
    /// The bytes of whole records, as cutRecords() hands them out.
    struct RecordPiece {
        std::string bytes;
        size_t firstRecord = 0;  ///< how many records come before it, the skipped ones and the header included
    };
    /// What reading a piece needs for itself: one for each thread that reads pieces.
    struct PieceScratch {
        std::optional<kes::StreamDecoder> decoder;
        std::u16string text;
        std::vector<std::u16string_view> records;
        std::u16string recordText;
        std::vector<std::u16string_view> fields;
        std::vector<kes::ColumnWriter> writers;
        std::string latin1;
    };

    /// Rows as write() would send them to the file, already encoded.
    struct FormattedRows {
        std::string bytes;  ///< whole rows only
        size_t rows = 0;
        std::optional<KesString> failure;  ///< what stopped the rows after the last whole one
        bool lacksCharacter = false;       ///< the failure is a character that the encoding lacks
    };
    /// What formatting rows needs for itself: one for each thread that formats.
    struct FormatScratch {
        std::optional<kes::StreamEncoder> encoder;
        std::vector<std::u16string_view> fields;
        std::u16string record;
    };

    CKesFileSplitter();
    CKesFileSplitter(const CKesFileSplitter&) = delete;
    CKesFileSplitter& operator=(const CKesFileSplitter&) = delete;
    /// Closes the file but cannot report a failure: whoever has written calls close().
    ~CKesFileSplitter() override;

    /// Names the file, by any name that CKesFile takes, and closes the previous one. Always true.
    bool setFile(const KesString& name);
    KesString getFile() const { return m_fileName; }
    bool setOption(const KesString& name, const KesString& value) { return m_options.setValue(name, value); }
    bool getOption(const KesString& name, KesString& value) const { return m_options.getValue(name, value); }
    /// The option set itself, for filling it in one go.
    CKesOptions& options() { return m_options; }

    /// Opens for writing if write() came after the last read(), else for reading, and then takes the header.
    bool open();
    /// Throws when something written did not arrive. Always true, also when nothing is open.
    bool close();
    /// Empties the file and opens it again.
    bool truncate();
    /// Back to the very first record: neither the skips nor the header are passed again.
    bool rewind();
    /// Passed on to CKesFile, which throws where it cannot lock.
    bool lock();
    bool unlock();

    /// Passes one record; false at the end.
    bool nextLine() { return int_fetchRow(); }
    /// Applies the skips again and passes `records` records, from where the file stands.
    bool goToLine(size_t records);

    /// Replaces the rows of `table` by the next `rows` records (0: all), opening the file if need be. Reading into the
    /// same table again is cheapest. False without an error text is the end of the file. False with one is a failure;
    /// the table then holds the records before it, and every further call fails too.
    bool read(CKesMemTable& table, size_t rows);
    /// The column names, one per row: those of the header, or of the table that was written. Always true.
    bool getColumns(CKesMemTable& table) const;

    /// Writes the first `rows` rows (0: all), opening the file if need be. The header text and the header row come once
    /// for each opening, unless the file is appended to and not empty. After a failure the file ends with a whole row.
    bool write(const CKesTable& table, size_t rows);
    /// Replaces `out` by the text that write() would give a new file. Touches no file, and leaves this object closed.
    bool preview(const CKesTable& table, KesString& out, size_t rows);

    // Reading in pieces, for a file whose records can be found in its bytes: one thread cuts them, and any number of
    // threads decode and split the pieces at once, each with scratch space of its own. Together they read what read()
    // would, and fail where it would, with the same texts. The options must not change meanwhile.

    /// Whether the records are delimited, without a record quote, in UTF-8, ASCII or Latin-1, in a file that is not
    /// streamed from a server.
    bool canCutRecords() const;
    /// The same for writing, to any file, which it makes ready for: rows may then be formatted on any thread, and
    /// written in their order with writeFormatted(), as write() would write them.
    bool startFormatting();
    /// Formats the first `rows` rows of the table (0: all). Any thread, with scratch space of its own.
    void formatRows(const CKesTable& table, size_t rows, FormattedRows& out, FormatScratch& scratch) const;
    /// Writes rows that formatRows() made of `table`, as write() would write them; it fails and throws as write()
    /// does, after the rows before the failure.
    bool writeFormatted(const CKesTable& table, const FormattedRows& rows);
    /// The next `rows` records (0: all), opening the file and taking the skips and the header if need be. False at the
    /// end, and with an error text after a failure.
    bool cutRecords(RecordPiece& piece, size_t rows);
    /// Replaces the rows of `table` by the records of a piece. Answers the text of a failure instead of setting it;
    /// the table then holds the records before it. A character that the table cannot take throws, as in read().
    std::optional<KesString> readPiece(const RecordPiece& piece, CKesMemTable& table, PieceScratch& scratch) const;

private:
    enum class NullMode : uint8_t { Keep, Replace, Delete };
    /// What a file that is being written still lacks at its top.
    enum class HeaderDue : uint8_t { Everything, Names, Nothing };

    void int_create();
    void int_destroy() noexcept;
    void closeQuietly() noexcept;
    void openFile();
    bool fail(const KesString& reason);

    bool int_doSkip();
    void skipBytes();
    bool int_updateMetadata();
    bool int_fetchRow();
    std::u16string_view withNulsHandled(std::u16string_view record, std::u16string& scratch) const;
    void splitRecord();
    /// False, with the reason, for a record of more fields than a table has columns.
    bool fitsTable();
    static std::optional<KesString> tooWideRecord(size_t fields, size_t record);
    bool haveRecordsFailed() const { return m_records && m_records->hasFailed(); }
    void prepareTable(CKesMemTable& table) const;
    void storeFields(CKesMemTable& table, size_t row, std::span<const std::u16string_view> fields,
                     std::vector<kes::ColumnWriter>& writers, std::string& latin1) const;

    /// Whether the format alone allows cutting.
    bool hasCuttableFormat() const;
    bool openForCutting();
    void prepareWorkers();
    bool takeLeadingRecords();
    std::string recordDelimiterBytes() const;
    bool decodeRecords(std::string_view bytes, PieceScratch& scratch) const;
    KesString recordFailure(size_t record) const;

    void takeColumnNames(const CKesTable& table);
    bool writeToFile(const CKesTable& table, size_t rows);
    bool writeHeaders(const CKesTable& table);
    void writeHeaderText();
    bool writeHeaderRow();
    bool writeRows(const CKesTable& table, size_t rows);

    CKesOptions m_options;
    kes::PieceOptions m_recordOptions;
    kes::PieceOptions m_fieldOptions;
    KesString m_encoding;
    KesString m_nullModeName;
    KesString m_nullSubstitute;
    KesString m_headerText;
    int m_byteSkip = 0;
    int m_lineSkip = 0;
    bool m_header = false;
    bool m_unicode = false;
    bool m_append = false;

    KesString m_fileName;
    CKesFile m_file;
    std::unique_ptr<CKesSplitter> m_records;
    std::unique_ptr<kes::FieldLayout> m_fieldLayout;
    std::unique_ptr<kes::FieldLayout> m_formatLayout;  ///< for formatRows(), which may come before the file is open
    NullMode m_nullMode = NullMode::Keep;
    HeaderDue m_headerDue = HeaderDue::Everything;
    std::vector<KesString> m_columnNames;
    std::optional<kes::RecordCutter> m_cutter;  ///< while the file is read in pieces
    // What the workers read instead of the texts above, which are for one thread.
    std::u16string m_recordDelimiter;
    std::u16string m_nullUnits;
    std::optional<kes::Encoding> m_codec;
    std::string m_encodingName;
    bool m_leadingRecordsFailed = false;  ///< the skips or the header could not be decoded
    size_t m_recordCount = 0;             ///< records fetched, skipped ones and the header included, or rows written
    bool m_open = false;
    KesString m_tooWide;          ///< why reading stopped at a record that no table can hold
    bool m_recordsEnded = false;  ///< a fixed-width splitter that is asked again would start over
    bool m_writeMode = false;

    // Kept from record to record, so that none of them allocates.
    std::u16string_view m_record;  ///< in the record splitter's text, or in m_recordText
    std::u16string m_recordText;
    std::vector<std::u16string_view> m_fields;
    std::vector<kes::ColumnWriter> m_writers;
    std::string m_latin1;
};

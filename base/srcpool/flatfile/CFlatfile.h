#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/srcpool/flatfile/CSplitter.h"
#include "base/srcpool/flatfile/CTokenizer.h"

class CStringMapping;

/// How the values of a column are formatted, on reading and on writing: replaced, mapped, trimmed, then padded.
struct FlatColumn {
    bool active = true;  ///< Without it values pass as they are.
    size_t width = 0;
    std::string leftTrim;
    std::string rightTrim;
    std::string leftPad;
    std::string rightPad;
    size_t replacementNumber = 0;  ///< an entry of CFlatfile::replacementTables(), from 1; 0 for none
    size_t mappingNumber = 0;      ///< the same for CFlatfile::mappings()
};

/// A byte text file that is read or written record by record, and through its subclasses field by field. Records are
/// delimited or of a fixed length, whichever the fields are. An operation that fails leaves its reason in
/// getLastError(); the end of the file leaves none. One thread at a time.
class CFlatfile {
public:
    CFlatfile() = default;
    virtual ~CFlatfile() = default;

    /// The lists that columns refer to, shared by the whole module. They are filled before files use them. In a
    /// replacement table, the first character is what the byte 1 becomes, and so on.
    static std::vector<const CStringMapping*>& mappings();
    static std::vector<std::string>& replacementTables();

    void setRowDelimiter(std::string delimiter);
    void setQuote(std::string quote);
    void setColumnDelimiter(std::string delimiter) { m_columnDelimiter = std::move(delimiter); }
    void setRowLength(size_t length) { m_rowLength = length; }
    void setNulSubstitute(char substitute) { m_nulSubstitute = substitute; }
    void setDelimitedRows(bool delimited) { m_delimitedRows = delimited; }
    bool isDelimitedRows() const { return m_delimitedRows; }
    /// Columns count from 1. Number 0 stands in for all that are not defined.
    bool addColumn(size_t column, FlatColumn definition);

    /// The mode is fopen's, or "s" to collect what is written in getSimulationBuffer() instead of a file.
    bool open(const std::string& fileName, const std::string& mode);
    /// False when nothing was open, or when something written did not arrive.
    bool close();

    /// With delimited rows an empty record follows the last one, and eof() turns true with it. A file that is not
    /// open for reading, and fixed rows of length 0, have no records.
    bool nextRecord();
    Piece getRecord() const { return m_record; }
    size_t getLineNumber() const { return m_lineNumber; }
    /// Reads all remaining records.
    size_t countRecords();
    virtual bool eof() const;

    virtual bool endOfRecord() const { return false; }
    virtual Piece getField(size_t /*column*/) { return std::nullopt; }
    virtual Piece getNext() { return std::nullopt; }
    virtual bool putField(size_t /*column*/, std::string_view /*value*/) { return false; }
    /// Valid until the next call. Throws KesException for a list entry that does not exist.
    std::string_view formatColumn(size_t column, std::string_view value);

    bool writeText(std::string_view text);
    /// Ends and writes the record that putField() has built.
    bool writeRecord();
    /// Hands what was written to the system, so that a failure shows now; true in simulation.
    bool flush();
    const std::string& getSimulationBuffer() const { return m_simulationBuffer; }

    const std::string& getLastError() const { return m_error; }
    void setError(std::string text) { m_error = std::move(text); }
    void appendError(std::string_view text) { m_error += text; }

protected:
    const FlatColumn& definitionOf(size_t column) const;
    /// True once after each nextRecord(): the fields start again.
    bool takeNewRecord();

    std::string m_columnDelimiter = "\t";
    std::string m_quote;
    std::map<size_t, FlatColumn> m_columns{{0, {}}};
    size_t m_columnIndex = 0;  ///< the number of the field that was taken last
    std::string m_outputRecord;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    bool fail(std::string text);
    Piece readDelimited();
    Piece readFixed();

    std::unique_ptr<std::FILE, FileCloser> m_file;
    bool m_simulating = false;
    std::string m_simulationBuffer;

    bool m_delimitedRows = true;
    std::string m_rowDelimiter = "\n";
    size_t m_rowLength = 0;
    char m_nulSubstitute = '\0';

    std::optional<CFileTokenizer> m_delimitedReader;
    std::optional<CFileSplitter> m_fixedReader;
    Piece m_record;
    size_t m_lineNumber = 0;
    bool m_isNewRecord = false;
    std::string m_value;
    std::string m_error;
};

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/exchange/ExchangeResult.h"
#include "runtime/exchange/ExchangeSpec.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/output/destinations/OutputDestinations.h"

namespace pardo {

/// The types whose values delimited text leaves unquoted and whose separator reading converts.
constexpr bool isExchangeNumber(DataType type) {
    return type == DataType::Sequence || type == DataType::Number || type == DataType::Integer;
}

/// How values become text and text becomes values during one export or import.
struct ExchangeSettings {
    /// The separator that numbers are written with in exchange files, and the one they are shown with.
    char exchangeSeparator = '.';
    char displaySeparator = '.';
    /// The separator of delimited text.
    char delimiter = ',';
    std::string nullMarker = "NULL";
    bool nullsAsEmpty = false;
    /// Text is written in the OEM character set and read from it.
    bool oem = false;
    /// Delimited text puts text values inside double quotes.
    bool quoteText = false;

    /// The runtime's resource texts and display separator, with the preferences given.
    static ExchangeSettings fromRuntime(bool nullsAsEmpty, bool oem, bool quoteText);
};

/// One format of rows of values, written to or read from a destination. The engine makes one for each export or
/// import, gives it the description of its columns and a destination, and deletes it at the end.
class ExchangeFormat {
public:
    enum class Direction : uint8_t { Write, ReadFirstMode, ReadSecondMode };

    ExchangeFormat(OutputDestinations& destinations, ExchangeSettings settings)
        : m_destinations(destinations), m_settings(std::move(settings)) {}
    virtual ~ExchangeFormat();
    ExchangeFormat(const ExchangeFormat&) = delete;
    ExchangeFormat& operator=(const ExchangeFormat&) = delete;

    /// Keeps the description of the columns when one is given.
    virtual void setSpec(Direction direction, const ExchangeSpec* spec);
    /// `file` is the destination's file; with `owning` the format closes it when it is deleted. The OEM set is kept
    /// only for the file, the port, the clipboard and the import file.
    virtual ExchangeResult attach(DestinationCode code, FileObject* file, bool owning);

    virtual ExchangeResult writeHeader() = 0;
    /// `column` counts from 1.
    virtual ExchangeResult writeValue(int column, Value& value) = 0;
    virtual ExchangeResult endRow() = 0;
    virtual ExchangeResult writeEnd() = 0;

    /// Formats whose header names the columns fill the description of the columns from it, in `scope`.
    virtual ExchangeResult readHeader(const ItemScope& scope) = 0;
    /// `value` comes with the target's type. Done, RowEnded, DataEnded or an error.
    virtual ExchangeResult readValue(int column, Value& value) = 0;
    /// Reads on to the start of the next row: Done, DataEnded or an error.
    virtual ExchangeResult skipToNextRow() = 0;
    /// Forgets what the DDE link sent and was not read.
    virtual void finish();

    const ExchangeSpec& spec() const { return m_spec; }
    ExchangeSpec& spec() { return m_spec; }
    Direction direction() const { return m_direction; }
    DestinationCode destination() const { return m_code; }
    const ExchangeSettings& settings() const { return m_settings; }
    /// The file of the destination; null before the format is attached.
    const FileObject* attachedFile() const { return m_file; }

protected:
    OutputDestinations& destinations() { return m_destinations; }
    FileObject* file() { return m_file; }

    /// The text that a value is written as; the marker for a null unless nulls are written as empty text.
    std::string_view textOf(Value& value) const;
    /// Whether a value is written as the empty-value marker.
    bool writesMarker(const Value& value) const { return value.isNull() && !m_settings.nullsAsEmpty; }
    /// Puts the OEM form of the text's bytes from `from` on in place when the OEM set is used.
    void toOem(std::string& text, size_t from = 0) const;
    /// Hands text read to the target as text, from the OEM set when that is used, and with the exchange decimal
    /// separator made the display one for a number target. `fromOem` is cleared by formats of their own set.
    void handOverText(std::string_view text, Value& target, bool fromOem = true);
    /// As the text formats read: the marker unquoted is a null, an empty text an empty value of the target's type,
    /// other text is handed over as text.
    void handOverTextOrMarker(std::string_view text, bool quoted, Value& target);
    /// The text without a pair of equal enclosing quotes, double or single; `quoted` says whether it had them.
    static std::string_view withoutEnclosingQuotes(std::string_view text, bool& quoted);
    /// Every character below a space becomes a space; tabs stay with `keepTabs`.
    static void blankControls(std::string& text, size_t from, bool keepTabs);

    /// Writes a line of at most kMaxLineLength characters, those below a space made spaces.
    ExchangeResult writeLine(std::string& line);
    /// Puts a line, cut and blanked as writeLine does, after the earlier lines of the row; they go out together.
    void addRowLine(std::string& line);
    /// The text of the row so far, to which a format may append; it goes out with writeRow.
    std::string& rowText() { return m_rowText; }
    /// Writes what the row holds, if anything, and starts the next one empty.
    ExchangeResult writeRow();
    /// Reads a line of the destination; `peek` leaves it unread.
    OutputError readLine(std::string& line, bool peek = false);

    /// Whether the format writes to the output file, where it can go back to write counts in place.
    bool writesToFile() const;
    /// Cuts the output file off at the position where the next line goes.
    ExchangeResult cutFileHere();
    /// Writes out what is buffered and gives the file position of the next line.
    ExchangeResult flushToPosition(int64_t& position);
    /// After the output is flushed: writes the bytes at the offset and comes back to the end of the output.
    ExchangeResult rewriteAt(int64_t offset, std::string_view bytes);

    /// Makes the item of the name, when it resolves in the scope, the item of the column. The first name that
    /// resolves (`first` is then cleared) empties the other columns and gives the description its file class.
    bool nameColumn(const ItemScope& scope, int column, std::string_view name, bool& first);

    static MutableBytes writable(std::string& bytes) {
        return {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()};
    }

    /// The whole number that is all of the text, if it is one.
    static std::optional<int32_t> wholeNumber(std::string_view text);

    static constexpr size_t kMaxLineLength = 255;
    /// Spreadsheets count days from the start of 1900 and take it for a leap year: their day less this is ours.
    static constexpr int32_t kSpreadsheetDayOffset = 366;
    static constexpr char kQuote = '"';

private:
    OutputDestinations& m_destinations;
    ExchangeSettings m_settings;
    ExchangeSpec m_spec;
    Direction m_direction = Direction::Write;
    DestinationCode m_code = DestinationCode::File;
    FileObject* m_file = nullptr;
    bool m_ownsFile = false;
    std::string m_readText;  ///< what a value read is converted in
    std::string m_rowText;   ///< the lines of the row being written
};

}  // namespace pardo

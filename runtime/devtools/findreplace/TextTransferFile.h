#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/devtools/findreplace/SearchState.h"

namespace pardo::findreplace {

/// The entries of an existing text file by the hash of their old texts, to find the translation of a text again.
/// Texts with the same hash are all kept; the first whose old text is byte-equal wins.
class LineIndex {
public:
    static uint32_t hash(std::string_view text);
    void add(std::string old, std::string translation);
    /// The translation line of the entry with this old text, or nothing.
    std::optional<std::string> find(std::string_view old) const;

private:
    std::multimap<uint32_t, std::pair<std::string, std::string>> m_entries;
};

/// One entry read from a text file: where its text stands, the old text and its translation.
struct TextEntry {
    LogPosition position;
    std::string oldText;
    std::string newText;
};

/// The user-visible texts of a library in a text file that a translator edits, and the reading back of the edited
/// file (see docs/formats/text-export.md). Lines end in CR LF; reading also takes LF alone. The file is written beside
/// its name and renamed over it when complete, so that a failure leaves the old file.
class TextTransferFile final : public SearchState {
public:
    /// Results of readEntry().
    static constexpr int kEntryRead = 1;
    static constexpr int kEndOfFile = 0;
    static constexpr int kNoQuote = -2;
    static constexpr int kKeywordsOutOfOrder = -3;
    static constexpr int kNoPosition = -4;

    /// The export option of command 23904: comment lines are written too.
    static bool exportOption();

    /// The errors of a file that does not read as one: a text without quotes, keywords out of order, no position.
    static constexpr int16_t kNoQuoteError = 15850;
    static constexpr int16_t kOutOfOrderError = 15851;
    static constexpr int16_t kNoPositionError = 15852;

    /// Writes the library's texts to the file; with `existing`, keeps the translations of that earlier file, and
    /// writes nothing when that file does not read. 0, or the error that stopped it (221 when a file cannot be
    /// opened); `line` gets the line of a reading error.
    static int16_t exportTexts(Library& library, const std::string& fileName, const std::string& existing = {},
                               int* line = nullptr);
    /// Puts every changed text of the file into its place in the library, up to an entry that does not read.
    /// 0, or the error that stopped it; `line` gets the line of a reading error.
    static int16_t importTexts(Library& library, const std::string& fileName, int* line = nullptr);
    /// The text of an error of exportTexts() or importTexts() as an alert shows it.
    static std::string errorText(int16_t error, const std::string& fileName, int line);
    /// The default file name: the library's, its extension dropped from its last part, and the text extension.
    static std::string defaultName(const Library& library);

    /// Reads the next entry; one of the results above.
    int readEntry(std::istream& input, TextEntry& entry);
    /// The lines read so far, the last of them the one where a reading error stands.
    int linesRead() const { return m_linesRead; }
    /// The error of a result of readEntry() below 0.
    static int16_t readingError(int read);

protected:
    void writeEntry(const LogPosition& position, std::string_view text) override;

private:
    TextTransferFile(Library& library, std::ostream* output);
    void writeHeader(std::string_view fileName);
    void writeLine(std::string_view text);
    static std::string quoted(std::string_view text);
    std::string chosenText(const LogPosition& position, std::string_view line) const;
    /// Where in its class an entry's text stands: "/" and the method, or ":" and the item ("BG" behind the number of
    /// a background object); nothing for the class's own text.
    static std::string place(const LogPosition& position);
    /// The line offsets of each method as they stood when the import began, by class and method.
    using OriginalOffsets = std::map<std::pair<ClassNumber, int>, std::vector<uint32_t>>;
    /// Where the replace run of an entry starts: the line that its offset named when the import began.
    static std::optional<LogPosition> startOf(Library& library, const LogPosition& position, OriginalOffsets& original);

    Library& m_library;
    std::ostream* m_output;
    LineIndex m_index;
    ClassNumber m_lastClass = 0;
    int m_linesRead = 0;
};

/// Commands 23901 (export), 23902 (export keeping the translations of an earlier file) and 23903 (import) on the
/// library, with its file names asked for through the file dialogs. 0, or 1 when the user cancelled; an error is
/// shown as an alert that names its file or line.
int16_t runTextFileCommand(int32_t command, Library& library);

}  // namespace pardo::findreplace

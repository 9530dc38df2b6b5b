/*
 * Writes the syntax of commands as readable lines, singly or as a whole export file. A
 * TemplateWriter walks the pieces of the command's syntax pattern, the same kind of pattern that
 * method text is matched against, and appends a word or a placeholder for each. The labels come
 * from the command's layout, the general placeholders from resource texts. The plain form is
 * chosen once per writer and affects only the number, the title and the style marks.
 */
#include "runtime/methods/compiler/CommandTemplates.h"

#include <fmt/format.h>

#include <fstream>

#include "runtime/foundation/system/Keyboard.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/compiler/SyntaxPattern.h"

namespace pardo {
namespace {

// Longer titles are cut to this length, while shorter ones are not padded.
constexpr size_t kTitleWidth = 30;
constexpr TextId kValuePlaceholder{2790};
constexpr TextId kTypePlaceholder{2791};
constexpr TextId kInitialValuePlaceholder{2792};
constexpr TextId kBracketedValuePlaceholder{2793};
constexpr TextId kChoicePlaceholder{2794};
constexpr std::string_view kLineEnd = "\r\n";

std::string labelText(int32_t text) {
    return stripAmpersands(resourceText(TextId{text}));
}

// A writer serves one command and one line: line() appends to m_out without clearing it first in
// the plain form, so a second call would repeat the text.
class TemplateWriter {
public:
    TemplateWriter(CommandNumber command, bool plain)
        : m_command(command), m_layout(getCommandLayout(command)), m_plain(plain) {}

    std::string line() {
        std::string title = labelText(kFirstTitle + m_command);
        for (char& character : title) character = upperChar(character);
        if (title.size() > kTitleWidth) title.resize(kTitleWidth);
        // The prefix ends in "!", so the first piece follows it directly. Command 7 with the title
        // "Abc" starts as "7!ABC!".
        if (!m_plain) m_out = fmt::format("{}!{}!", m_command, title);
        const SyntaxPattern pattern = buildSyntaxPattern(m_layout, m_command);
        bool first = true;
        for (const SyntaxPattern::Piece& piece : pattern.pieces) {
            // A blank goes before each piece but the first; a 'K' piece gets none and so closes up
            // to what stands before it. The blank is written even when the piece then adds
            // nothing, which is why blanks at the end are taken off below.
            if (!first && piece.letter != 'K') m_out += ' ';
            first = false;
            addPiece(piece);
        }
        while (m_out.ends_with(' ')) m_out.pop_back();
        return m_out;
    }

private:
    // Every text that stands for a parameter passes through here, so that the marks are written in
    // pairs or, in the plain form, not at all.
    void placeholder(std::string_view text) {
        if (!m_plain) m_out += kStyleStart;
        m_out += text;
        if (!m_plain) m_out += kStyleEnd;
    }

    void addPiece(const SyntaxPattern::Piece& piece) {
        using namespace layout_position;
        switch (piece.letter) {
            case 'S': m_out += piece.text; break;
            case 'F': valuePlaceholder(kValue); break;
            case 'G': valuePlaceholder(kValue2); break;
            case 'D': placeholder(resourceText(kChoicePlaceholder)); break;
            case 'B': addLabels(); break;
            case 'C': placeholder(labelText(m_layout.label(kMain))); break;
            case 'E': addBracedMain(piece.text); break;
            case 'T':
                m_out += '(';
                placeholder(resourceText(kTypePlaceholder));
                m_out += ')';
                break;
            case 'I':
                m_out += "= ";
                placeholder(resourceText(kInitialValuePlaceholder));
                break;
            default: break;
        }
    }

    /// The main parameter in braces, inside its template when it has one.
    void addBracedMain(std::string_view wrapping) {
        // The "$" marks where the parameter goes: a wrapping of "x$y" gives "{x", the placeholder
        // and "y}". Without a "$" the wrapping is left out and only the braces remain.
        const size_t mark = wrapping.find('$');
        m_out += '{';
        if (mark != std::string_view::npos) m_out += wrapping.substr(0, mark);
        placeholder(labelText(m_layout.label(layout_position::kMain)));
        if (mark != std::string_view::npos) m_out += wrapping.substr(mark + 1);
        m_out += '}';
    }

    // A layout whose value is a name text has a label of its own for the position. The other kinds
    // share a general placeholder, with a separate one for a calculation in square brackets.
    void valuePlaceholder(int position) {
        if (m_layout.valueKind == value_kind::kNameText) {
            placeholder(labelText(m_layout.label(position)));
        } else {
            placeholder(resourceText(m_layout.valueKind == value_kind::kInBrackets ? kBracketedValuePlaceholder
                                                                                   : kValuePlaceholder));
        }
    }

    /// The options as "(a,b)" and the radio buttons, of which one is chosen, as "(a |b)".
    void addLabels() {
        std::vector<std::string> options;
        for (int option = 1; option <= 8; ++option) {
            if (m_layout.optionLabel(option) > 0) options.push_back(labelText(m_layout.optionLabel(option)));
        }
        std::vector<std::string> choices;
        for (int radio = layout_position::kFirstRadio; radio <= layout_position::kLastRadio; ++radio) {
            if (m_layout.has(radio)) choices.push_back(labelText(m_layout.label(radio)));
        }
        // Radio buttons come before options, and an empty list writes no brackets. Radios a and b
        // with options c and d give "(a |b) (c,d)".
        if (!choices.empty()) addList(choices, " |");
        if (!choices.empty() && !options.empty()) m_out += ' ';
        if (!options.empty()) addList(options, ",");
    }

    void addList(const std::vector<std::string>& labels, std::string_view separator) {
        m_out += '(';
        for (size_t n = 0; n < labels.size(); ++n) {
            if (n > 0) m_out += separator;
            placeholder(labels[n]);
        }
        m_out += ')';
    }

    CommandNumber m_command;
    CommandLayout m_layout;
    bool m_plain;
    std::string m_out;
};

}  // namespace

std::string formatCommandTemplate(CommandNumber command, bool plain) {
    return TemplateWriter(command, plain).line();
}

DataFileError exportCommandTemplates(const Folder& folder) {
    // Binary mode keeps the library from translating the line feed of kLineEnd a second time; an
    // existing file is emptied first.
    std::ofstream file(prefixFolder(kCommandTemplateFile, folder), std::ios::binary | std::ios::trunc);
    if (!file) return DataFileError::CreateFailed;
    // Read once before the loop, so releasing the key during the export does not mix the two forms
    // in one file.
    const bool plain = isShiftDown();
    for (const int16_t entry : commandOrderList().subspan(1)) {
        // Skips what the list holds besides built-in commands: group numbers, the open and close
        // marks, the externals' entries and the closing 0.
        if (!isLanguageCommand(entry)) continue;
        file << formatCommandTemplate(static_cast<CommandNumber>(entry), plain) << kLineEnd;
    }
    // Closing flushes the buffered lines, so the stream is tested only afterwards; a failed write
    // is reported with the same error as a failed creation.
    file.close();
    return file ? DataFileError::None : DataFileError::CreateFailed;
}

}  // namespace pardo

#pragma once

#include <string>
#include <vector>

#include "runtime/methods/code/CommandLayout.h"

namespace pardo {

/// How the text of a command's line is laid out, as the line text writes it: the command's name, then literal words
/// and fields. A field is a letter:
///   B options in round brackets, C the main parameter, E the same in braces, D a keyword choice, F and G the first
///   and second value, T a declared variable's type in round brackets, I "=" and its initial value, K the comment.
/// Each piece belongs to a group; the pieces of a group other than 0 are all there or all left out, as the line text
/// leaves a value out together with its connecting words.
struct SyntaxPattern {
    struct Piece {
        char letter = 'S';  ///< 'S' for a literal word
        std::string word;   ///< upper case, for a literal
        std::string text;   ///< a literal as it is written; for a main parameter in braces, the template around it
        int group = 0;
    };

    std::vector<Piece> pieces;
    /// How many of the first pieces are the name that a line is recognised by.
    size_t nameWords = 0;

    bool hasFields() const;
};

/// `withoutValueTemplate` drops the words that template 3371 puts around the first value.
SyntaxPattern buildSyntaxPattern(const CommandLayout& layout, CommandNumber command, bool withoutValueTemplate = false);

}  // namespace pardo

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/library/Library.h"
#include "runtime/methods/compiler/CommandText.h"

namespace pardo {

class MethodEditBuffer;
class MethodScope;

/// What a compile of method text gave besides its code.
struct CompileResult {
    /// 0; 1 when a line had an error (the first one's message is in `message`); TooManyLines for more than 120 lines;
    /// or the error of the class store.
    int16_t error = 0;
    std::string message;
    /// Where the first bad line is, counted from 1, and the column of its first character, from 1.
    int line = 0;
    int column = 0;
};

/// Stores a line into slot n of a method's code in the form that compiled text gives it: cells that hold nothing are
/// left out (EditableCommandLine::leaveOutEmptyCells()). The compiler stores its lines through this, and the method
/// editor the lines typed into it, so a line typed there is the same bytes as the line compiled from its text.
/// True when the method's indentation changed.
bool storeCompiledLine(MethodEditBuffer& code, int n, const CommandLine& line);

/// Is told of every line that compiled, with its number.
using LineSink = std::function<void(int, const EditableCommandLine&)>;

/// Compiles method text into an edit buffer, one command a line, declaring its variables in the scope's local
/// variables and the given class and library variable lists. Lines end at carriage returns or line feeds; a line
/// whose last character is "&" goes on in the next. Every line is read; when one fails, the text is read a second
/// time, so that declarations made further down are known, and the first line that still fails gives the result.
CompileResult compileMethodInto(MethodScope& scope, std::string_view text, MethodEditBuffer& code,
                                CompileContext context, const LineSink& sink = {});

/// Makes a temporary code class in the library and compiles the text into its method 0. The class variables given,
/// and those that the text declares, are stored in the class; the local variables given, and those declared, with the
/// method; the library variables it declares, in the library. The class is kept when only a line had an error; it is
/// dropped on any other error.
CompileResult compileMethodText(Library& library, std::string_view text, ClassRef& compiled,
                                const DefinitionList* classVariables = nullptr,
                                const DefinitionList* localVariables = nullptr, const LineSink& sink = {},
                                bool keepBadLines = false);

}  // namespace pardo

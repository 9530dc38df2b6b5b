#pragma once

#include "runtime/library/LibraryHost.h"

namespace pardo {

class MethodList;

/// Older libraries wrote several statements as text lines of two general commands, the text starting with a keyword
/// in angle brackets. This turns each such line of every method of the class into the command that now does that
/// job, keeping the rest of the text as its parameter and the former text in its comment. A line whose keyword is not
/// known becomes a comment line of its text. True when a line changed; changed methods are written back.
bool upgradeKeywordLines(MethodList& methods);

/// The method engine's part of what libraries ask of the layers above them.
class MethodLibraryHost : public LibraryHost {
public:
    void upgradeMethods(Library& library, ClassNumber number, RowValue& classData) override;
};

}  // namespace pardo

#pragma once

#include <memory>

#include "runtime/library/Library.h"

namespace pardo {

/// A use of a class's data for the length of a scope.
class ClassDataUse {
public:
    ClassDataUse(Library& library, ClassNumber number)
        : m_library(library), m_number(number), m_error(library.readClassData(number, m_data)) {}
    ClassDataUse(const ClassDataUse&) = delete;
    ClassDataUse& operator=(const ClassDataUse&) = delete;
    ~ClassDataUse() {
        if (m_data) m_library.releaseClassData(m_number);
    }

    /// Why the data could not be read; row() needs None.
    DataFileError error() const { return m_error; }
    RowValue& row() const { return *m_data; }

private:
    Library& m_library;
    ClassNumber m_number;
    std::shared_ptr<RowValue> m_data;
    DataFileError m_error;
};

}  // namespace pardo

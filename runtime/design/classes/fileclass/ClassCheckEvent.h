#pragma once

#include <memory>

#include "runtime/library/LibraryClass.h"
#include "runtime/shell/events/Event.h"

namespace pardo {

class Library;

/// Brings the records of a file class in the current data file into line with the class's definitions: when the
/// stored definitions differ, the user is asked, and on yes the records are converted. Nothing happens without a data
/// file, or when the data file has no records of the class. The error of a conversion is shown.
void checkDataFileClass(Library& library, ClassNumber number);

/// The event that the file-class editor posts when it closes: running it checks the class (above).
class ClassCheckEvent final : public Event {
public:
    ClassCheckEvent(Library& library, ClassNumber number)
        : Event(EventKind::FileClassEditor), m_library(library), m_number(number) {}

    std::unique_ptr<Event> clone() const override { return std::make_unique<ClassCheckEvent>(m_library, m_number); }

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    Library& m_library;
    ClassNumber m_number;
};

}  // namespace pardo

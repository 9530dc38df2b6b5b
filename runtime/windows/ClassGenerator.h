#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/foundation/core/Service.h"
#include "runtime/library/Library.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

/// One record of the class builders' settings: what the window and report builders hand the class generator. The
/// builder that fills it says what each text and option means.
struct GeneratorSettings {
    static constexpr size_t kTextLength = 255;
    static constexpr size_t kNameLength = 15;

    std::array<std::string, 4> texts;
    /// The class to make, or a name prefix followed by a name.
    std::string className;
    /// The first asks for a heading line of the fields' names in a report.
    std::array<bool, 4> options{};
    /// The file class the new one is made from.
    std::string sourceClass;

    bool wantsHeadings() const { return options[0]; }
};

/// The layout of a generated class, and the window options that the window builder chose.
struct GeneratorLayout {
    /// P1 to P9. A window measures in pixels; a report measures across in thousandths of an inch and down in lines.
    std::array<int16_t, 9> parameters{};
    /// The window builder's option check boxes, in the order 63, 61, 62, 64, 65, 66.
    std::array<uint8_t, 6> options{};
    /// The chosen button of the radio group 45 to 49: 45 lays the fields one a line, 46 two a line and so on.
    int16_t layoutChoice = 0;

    /// P1: the left margin.
    int16_t margin() const { return parameters[0]; }
    /// P2: the widest that a field may be.
    int16_t widestField() const { return parameters[1]; }
    /// P3: the height of a field; negative for the standard height of a line.
    int16_t fieldHeight() const { return parameters[2]; }
    /// P4: the top margin.
    int16_t top() const { return parameters[3]; }
    /// P5: the least width of a report's column.
    int16_t columnWidth() const { return parameters[4]; }
    /// P6: the empty lines between a report's heading and its detail line.
    int16_t headingGap() const { return parameters[5]; }
    /// P7: the space between two lines of a window's fields.
    int16_t lineSpacing() const { return parameters[6]; }
    /// P8: the space between a label and its field, and between two fields across.
    int16_t labelGap() const { return parameters[7]; }
    /// P9: the width of a window's labels.
    int16_t labelWidth() const { return parameters[8]; }

    static constexpr int16_t kFirstLayoutButton = 45;
    static constexpr int16_t kLastLayoutButton = 49;
    /// The fields that lie side by side on one line.
    int fieldsAcross() const;
};

enum class GeneratedKind : uint8_t { Window, Report };

/// The builder's side of a generation.
class GeneratorClient {
public:
    virtual ~GeneratorClient() = default;
    /// Told of every item that the settings want a heading for; `item` is its number in the new class.
    virtual void addHeading(int32_t /*item*/, const GeneratorSettings& /*settings*/) {}
    /// A window class was made: it gets the methods that every generated window has.
    virtual void addDefaultWindowMethods(Library& /*library*/, ClassNumber /*made*/) {}
};

/// Makes the classes that the class builders ask for: an empty class of a kind, or a window or report class laid
/// out from the fields of a file class. A runtime with design mode replaces it with its own.
///
/// The plain generator gives a window class a label with each field's name and beside it an entry field as wide as the
/// field's values, laid across as the layout asks; a report class gets a heading line of the names (when the settings
/// ask for it) and one detail line of the fields. A class of the name that exists already is made anew when it has the
/// kind asked for.
class ClassGenerator {
public:
    virtual ~ClassGenerator() = default;

    /// A new class of `kind` (window, report or menu) named `name`; its number in `made`. An error number, or 0.
    virtual int32_t createClass(Library& library, LibraryClassKind kind, std::string_view name, ClassNumber& made) {
        return static_cast<int32_t>(library.createClass(name, kind, made));
    }
    /// A window or report class generated from the settings' source class, named by the settings' class name. An
    /// error number, or 0; on an error nothing is made, and a class that existed may have lost its items.
    virtual int32_t generateClass(Library& library, GeneratedKind kind, const GeneratorSettings& settings,
                                  const GeneratorLayout& layout, GeneratorClient& client, ClassNumber& made);

    /// A class of another kind has the name.
    static constexpr int32_t kNameInUse = 1547;
    /// The source is no file class of the library, or one of its fields cannot be named.
    static constexpr int32_t kNoSuchFileClass = 8190;
};

inline ClassGenerator& classGenerator() {
    return Service<ClassGenerator>::get();
}

}  // namespace pardo

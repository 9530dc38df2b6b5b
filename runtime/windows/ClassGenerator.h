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
    std::array<bool, 4> options{};
    /// The class the new one is made from.
    std::string sourceClass;
};

/// The layout of a generated window: margins and spacing in pixels, and how the fields are laid across.
struct GeneratorLayout {
    std::array<int16_t, 9> parameters{};
    /// The builder's option bytes and the button chosen in its layout radio group.
    std::array<uint8_t, 6> options{};
    int16_t layoutChoice = 0;
};

/// The builder's side of a generation: told of every item that the settings want a heading for.
class GeneratorClient {
public:
    virtual ~GeneratorClient() = default;
    virtual void addHeading(int32_t /*item*/, const GeneratorSettings& /*settings*/) {}
};

/// Makes the classes that the class builders ask for: an empty class of a kind, or a window or report class laid
/// out from the fields of a file class. A runtime with design mode replaces it with its own.
class ClassGenerator {
public:
    virtual ~ClassGenerator() = default;

    /// A new class of `kind` (window, report or menu) named `name`; its number in `made`. An error number, or 0.
    virtual int32_t createClass(Library& library, LibraryClassKind kind, std::string_view name, ClassNumber& made) {
        return static_cast<int32_t>(library.createClass(name, kind, made));
    }
    /// A window (`kind` Window) or report class generated from the settings' source class. An error number, or 0;
    /// without a generator installed, kNoGenerator and nothing made.
    virtual int32_t generateClass(Library& /*library*/, LibraryClassKind /*kind*/,
                                  const GeneratorSettings& /*settings*/, const GeneratorLayout& /*layout*/,
                                  GeneratorClient& /*client*/, ClassNumber& made) {
        made = 0;
        return kNoGenerator;
    }

    /// The class builders' message that no class could be generated.
    static constexpr int32_t kNoGenerator = 1547;
};

inline ClassGenerator& classGenerator() {
    return Service<ClassGenerator>::get();
}

}  // namespace pardo

// Tokenising and showing back 1,000,000 calculations against python3 compiling each expression in eval mode: 1,000
// different calculations, 1,000 times over.

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

#include "MethodsBench.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/methods/calculation/ParameterText.h"

namespace {

using namespace pardo;

// Tokenises calculations and shows them back as text, while python3 compiles matching expressions.
// The calculations are made in pairs, one for each language, from five templates and a running
// number. BenchNames is installed as the ItemNames service to turn the variables' names into items
// and back. One untimed pass checks the round trip before the timed rounds begin, and the half
// registers itself for the program's main to run.
constexpr int kCalculationRounds = 1000;
// Five templates for each variant give 200 * 5 = 1,000 calculations, and 1,000 rounds make
// 1,000,000.
constexpr int kCalculationVariants = 200;

/// The variables that the calculations name, as a method's class would have them.
class BenchNames : public ItemNames {
public:
    CountedString getItemName(const ItemRef& item) override {
        // Item numbers start at 1 and the array at 0, so item 4 is kNames[3], \"name\".
        // findItemByName adds the 1 back; the two must stay inverse, or the text shown would name
        // another variable.
        const int16_t number = item.itemNumber();
        return number >= 1 && number <= static_cast<int16_t>(kNames.size()) ? CountedString(kNames[number - 1])
                                                                            : CountedString("#???");
    }
    std::optional<ItemRef> findItemByName(const ItemScope& scope, std::string_view name, NameOptions) override {
        for (size_t n = 0; n < kNames.size(); ++n)
            if (sameText(kNames[n], name, true))
                return ItemRef(scope, item_group::kClassVariables, static_cast<int16_t>(n + 1));
        // An unknown name gives no item, so the scope's other groups are not tried.
        return std::nullopt;
    }

private:
    static constexpr std::array<std::string_view, 4> kNames = {"a", "b", "c", "name"};
};

/// The same calculations in both languages, one to a line.
struct Calculations {
    std::vector<std::string> ours;
    std::string python;
};

Calculations calculations() {
    Calculations made;
    // Adds one calculation to both lists. The newline ends each Python expression, since the text
    // is later split into lines and each line compiled by itself. Neither argument may contain a
    // line break.
    const auto add = [&](std::string ours, std::string python) {
        made.ours.push_back(std::move(ours));
        made.python += python + "\n";
    };
    // The number k makes each variant's text different: for k = 7 the third template becomes (a +
    // 7.5) * (b - 2) >= -c.
    for (int k = 1; k <= kCalculationVariants; ++k) {
        add(fmt::format("a + b * {0} - abs(c - {0}) / 3", k), fmt::format("a + b * {0} - abs(c - {0}) / 3", k));
        add(fmt::format("pos('x{0}', name) > 0 & len(name) < {0}", k),
            fmt::format("name.find('x{0}') > 0 and len(name) < {0}", k));
        add(fmt::format("(a + {0}.5) * (b - 2) >= -c", k), fmt::format("(a + {0}.5) * (b - 2) >= -c", k));
        add(fmt::format("con(mid(name, 1, {0}), upp(name), \"x\")", k),
            fmt::format("name[1:{0}] + name.upper() + \"x\"", k));
        add(fmt::format("min(a, b, c, {0}) + max(1.5e3, c) <> {0}", k),
            fmt::format("min(a, b, c, {0}) + max(1.5e3, c) != {0}", k));
    }
    return made;
}

methods_bench::Figures tokenizeCalculations() {
    const Calculations text = calculations();
    BenchNames names;
    // Must stay installed through both passes, as tokenising and showing look the names up through
    // it.
    Service<ItemNames>::Scope installed(names);
    const ItemScope scope;
    constexpr uint8_t kCalculation = kindByte(ParameterKind::Calculation);
    MemHandle tokens;
    MemHandle shown;
    MemHandle again;
    int failures = 0;
    for (const std::string& calculation : text.ours) {
        failures += tokenizeParameter(scope, kCalculation, calculation, tokens).code != ErrorCode::None;
        detokenizeParameter(scope, kCalculation, tokens.bytes(), shown);
        // Tokenising the shown text again must give the same tokens. The tokens are compared
        // rather than the text, so a difference in spacing alone is no failure.
        failures += tokenizeParameter(scope, kCalculation, shown.text(), again).code != ErrorCode::None ||
                    again.text() != tokens.text();
    }
    const double ours = methods_bench::secondsOf([&] {
        for (int n = 0; n < kCalculationRounds; ++n) {
            for (const std::string& calculation : text.ours) {
                // Adds 1 for each error and carries on; any failure in either pass marks the
                // printed line \"with errors\".
                failures += tokenizeParameter(scope, kCalculation, calculation, tokens).code != ErrorCode::None;
                detokenizeParameter(scope, kCalculation, tokens.bytes(), shown);
            }
        }
    });
    const std::string what = fmt::format("{} calculations tokenised and shown{}", text.ours.size() * kCalculationRounds,
                                         failures != 0 ? " (with errors)" : "");
    return {what, ours,
            methods_bench::python3CompileSeconds(text.python, kCalculationRounds, methods_bench::PythonMode::EachLine)};
}

// registerHalf returns nothing, so the comma supplies the value for the constant. Initialising it
// registers the half before main starts.
const bool kCalculationsRegistered = (methods_bench::registerHalf("calculations", tokenizeCalculations), true);

}  // namespace

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/CKesTableView.h"
#include "tessnode/components/script/ScriptedComponent.h"

namespace QRNClasses {

/// Computes the columns of output port 1 from each row of input port 1 (docs/components/script.md). Rules that only
/// name an input column are whole-column copies, made first; the others become one script function that a loop inside
/// the engine calls for each row.
class CJSCalculator final : public ScriptedComponent {
public:
    /// Without a target the calculation is a statement. A rule with neither is ignored.
    bool addCalculation(const KesString& target, const KesString& calculation) override;

    bool bind() override;
    bool prepare() override;
    bool step() override;

private:
    struct Rule {
        KesString target;
        KesString calculation;

        KesString text() const;
    };
    /// Both columns count from 0.
    struct Copy {
        size_t from;
        size_t to;
    };

    KesString compileRules();
    bool isCopy(const Rule& rule) const;
    Copy resolveCopy(const Rule& rule) const;
    void checkTarget(const Rule& rule) const;
    KesString makeLoop();
    bool calculate(CKesTableView& input, CKesMemTable& output);
    bool failInRule(const KesString& occasion);

    std::vector<Rule> m_rules;
    std::vector<Copy> m_copies;
    std::map<uint32_t, size_t> m_ruleAtLine;  ///< by the line of the function at which each begins
    size_t m_rowsDone = 0;
    std::shared_ptr<JSTable> m_input = std::make_shared<JSTable>();
    std::shared_ptr<JSTable> m_output = std::make_shared<JSTable>();
    KesString m_loop;  ///< empty when all rules are copies
};

}  // namespace QRNClasses

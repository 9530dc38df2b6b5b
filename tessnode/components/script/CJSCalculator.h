#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/CKesTableView.h"
#include "tessnode/components/script/ScriptedComponent.h"

namespace QRNClasses {

/// Computes the columns of output port 1 from each row of input port 1 (docs/components/script.md). Rules that only
/// name an input column are whole-column copies, made first; the others become one script function that a loop inside
/// the engine calls for each row.
///
/// When every rule only reads its row and writes a column of its own, several blocks are calculated at once, each
/// worker with a script context of its own; otherwise the rules run on the component's thread, since a script may
/// keep state from row to row.
class CJSCalculator final : public ScriptedComponent {
public:
    CJSCalculator();
    ~CJSCalculator() override;

    /// Without a target the calculation is a statement. A rule with neither is ignored.
    bool addCalculation(const KesString& target, const KesString& calculation) override;

    bool bind() override;
    bool prepare() override;
    bool step() override;
    bool cancel() override;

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
    /// What one worker calculates with.
    struct Worker {
        ScriptContext* context;
        std::unique_ptr<ScriptContext> own;  ///< for every worker but the first, which has the component's
        std::shared_ptr<JSTable> input = std::make_shared<JSTable>();
        std::shared_ptr<JSTable> output = std::make_shared<JSTable>();
        KesString loop;  ///< empty until the context is set up, and when all rules are copies
        bool isReady = false;
    };

    KesString compileRules();
    bool isCopy(const Rule& rule) const;
    Copy resolveCopy(const Rule& rule) const;
    void checkTarget(const Rule& rule) const;
    bool readsItsRowAlone(const Rule& rule) const;
    bool allowsWorkers() const;
    bool setUp(Worker& worker);
    KesString makeLoop(Worker& worker);
    void makeWorkers(size_t count);

    bool calculate(CKesTableView& input, CKesMemTable& output);
    BlockFailure calculateOnWorker(const BlockPlace& place, CKesTableView& input, CKesMemTable& output);
    bool runRules(Worker& worker, CKesTableView& input, CKesMemTable& output);
    bool failInRule(const KesString& occasion);
    KesString ruleFailure(ScriptContext& context, const KesString& occasion) const;

    std::vector<Rule> m_rules;
    std::vector<Copy> m_copies;
    std::map<uint32_t, size_t> m_ruleAtLine;  ///< by the line of the function at which each begins
    KesString m_function;                     ///< the rules that are no copies
    size_t m_rowsDone = 0;
    std::mutex m_workersMutex;  ///< for a cancel that comes while the workers are made
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::unique_ptr<BlockWorkers> m_blockWorkers;
};

}  // namespace QRNClasses

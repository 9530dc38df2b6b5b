#include "kesbase/db/session/CStateMachine.h"

#include <algorithm>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/table/CKesTable.h"

namespace {

enum RuleColumn : size_t { kFrom, kInput, kTo, kEnd, kRuleColumnCount };

}  // namespace

bool CStateMachine::addRule(const KesString& from, const KesString& input, const KesString& to, bool end) {
    if (m_rules.empty()) m_state = from;
    m_rules.push_back({from, input, to, end});
    return true;
}

bool CStateMachine::addRules(CKesTable& rules) {
    if (rules.getColumnCount() != kRuleColumnCount) {
        KES_LOG_ERROR("Invalid number of columns.");
        return false;
    }
    for (size_t row = 0; row < rules.getRowCount(); ++row) {
        m_rules.push_back({rules.getKesStringValue(kFrom, row), rules.getKesStringValue(kInput, row),
                           rules.getKesStringValue(kTo, row), rules.getLongValue(kEnd, row) != 0});
    }
    return true;
}

bool CStateMachine::input(const KesString& input, bool testOnly) {
    if (m_ended) return false;
    const auto rule = std::find_if(m_rules.begin(), m_rules.end(), [&](const Rule& candidate) {
        return candidate.input == input && candidate.from == m_state;
    });
    if (rule == m_rules.end()) {
        m_lastError = KES_LOG_ERROR("Cannot accept '%s' in state '%s'.", input, m_state);
        return false;
    }
    if (!testOnly) {
        m_state = rule->to;
        m_ended = rule->end;
    }
    return true;
}

void CStateMachine::reset() {
    m_state = m_rules.empty() ? KesString() : m_rules.front().from;
    m_lastError.reset();
    m_ended = false;
}

#pragma once

#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"

class CKesTable;

/// A finite state machine whose states and inputs are texts, compared exactly. Of two rules for the same state and
/// input the earlier holds. It is used by one thread at a time.
class KES_API CStateMachine : public CKesObject {
public:
    /// The from-state of the very first rule becomes the current state. After a rule marked `end` the machine refuses
    /// every input, silently, until reset(). Always true.
    bool addRule(const KesString& from, const KesString& input, const KesString& to, bool end);
    /// Appends rows of from-state, input, to-state and end flag, and leaves the current state alone. False for a table
    /// of another width.
    bool addRules(CKesTable& rules);

    /// Whether a rule accepts the input; it is taken unless `testOnly`. A refusal is logged, also in a test.
    bool input(const KesString& input, bool testOnly);
    bool isInputAllowed(const KesString& candidate) { return input(candidate, true); }
    /// Returns to the from-state of the first rule.
    void reset();

    KesString getCurrentState() const { return m_state; }
    bool isInEndState() const { return m_ended; }
    /// The text of the last refusal.
    void getLastError(KesString& text) const { text = m_lastError; }
    /// Writes nothing.
    static bool createDOTFile(const KesString& /*path*/) { return true; }

private:
    struct Rule {
        KesString from;
        KesString input;
        KesString to;
        bool end;
    };

    std::vector<Rule> m_rules;
    KesString m_state;
    KesString m_lastError;
    bool m_ended = false;
};

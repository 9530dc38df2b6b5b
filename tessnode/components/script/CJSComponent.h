#pragma once

#include <map>
#include <vector>

#include "tessnode/components/script/ScriptedComponent.h"

namespace QRNClasses {

/// The executor, the splitter and the transposer (docs/components/script.md). It describes itself to the script
/// program that the option ScriptFile names, and leaves the work to that program's bind(), prepare() and step().
class CJSComponent final : public ScriptedComponent {
public:
    /// The default of the option ScriptFile.
    explicit CJSComponent(const KesString& scriptFile) : ScriptedComponent(scriptFile) {}

    /// The condition under which a splitter sends a row to that output port; it replaces an earlier one.
    bool addCondition(const KesString& portRef, const KesString& condition) override;

    bool bind() override;
    bool prepare() override;
    bool step() override;

private:
    bool checkConditions();
    std::vector<kes::ScriptFunction> globalFunctions();
    bool defineTransposerRules();
    bool defineSplitterRules();
    bool defineExecutorScript();

    std::map<KesString, KesString> m_conditions;  ///< by reference name
};

}  // namespace QRNClasses

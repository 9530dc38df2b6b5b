#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/windows/ClassGenerator.h"

namespace pardo {

/// The base of the windows that build classes in a library: the window and report builders and the menu builder.
/// The window waits for the user while it is pending; accept does its work, cancel nothing, and either ends the
/// pending state and closes it. It also closes, doing nothing, as soon as another window comes in front of it. A
/// builder that a method opened tells its success through the method's flag; one opened from a menu opens the class
/// it made.
class ClassBuilderWindow : public BuiltInWindow, public GeneratorClient {
public:
    ClassBuilderWindow(const BuiltInWindowRow& row, Library* library, bool openedByCommand);

    bool isPending() const { return m_pending; }
    bool openedByCommand() const { return m_openedByCommand; }
    /// The class that was built or found; 0 until then.
    ClassNumber targetClass() const { return m_target; }

protected:
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

    /// Accept: the window's work; it closes afterwards.
    virtual void accepted() = 0;
    /// Ends the pending state and closes.
    void finish();
    /// The generator made the class: every window hears of it, then the method's flag is set, or (with `openIt`) the
    /// class opens.
    void classMade(ClassNumber made, bool openIt);
    /// Generates a class of the kind from the current settings and the layout; the generator's answer.
    int32_t generate(GeneratedKind kind);

    GeneratorSettings& currentSettings() { return m_records[m_current]; }
    GeneratorSettings& record(size_t which) { return m_records[which]; }
    void setCurrentRecord(size_t which) { m_current = which; }

    GeneratorLayout m_layout;
    /// The file class's name, as the builder was given it.
    std::string m_sourceText;
    std::string m_workText;

private:
    bool m_pending = true;
    bool m_openedByCommand;
    ClassNumber m_target = 0;
    std::array<GeneratorSettings, 2> m_records;
    size_t m_current = 0;
};

}  // namespace pardo

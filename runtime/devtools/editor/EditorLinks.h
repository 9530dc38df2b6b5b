#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class MethodEditorWindow;

/// A mark of the debugger in the margin of a method line.
struct MarginMark {
    static constexpr uint16_t kGoPoint = 0x0800;
    static constexpr uint16_t kCurrentLine = 0x1000;
    static constexpr uint16_t kBreakPoint = 0x2000;
    static constexpr uint16_t kOneShot = 0x4000;
    /// The number (1 to 31) of the running instance whose line it is.
    static constexpr uint16_t kInstanceBits = 0x001F;

    uint16_t flags = 0;
    int16_t method = 0;
    int32_t lineOffset = 0;
    bool operator==(const MarginMark&) const = default;
};

/// A place in the class that an editor shows: a method (-1 for none) and the code offset of one of its lines.
struct MarkPosition {
    int method = -1;
    int32_t lineOffset = 0;
    bool operator==(const MarkPosition&) const = default;
};

/// The marks of a class as the editor hands them back after its lines were edited: each moved with its line, and the
/// place the editor stands on. The debugger ignores a block built before its marks last changed.
struct EditedMarks {
    /// The debugger's change count when it gave the marks.
    int32_t changeCounter = 0;
    std::vector<MarginMark> marks;
    MarkPosition selection;
};

/// The debugger's options for the editors that open while it runs: in debug mode, and then with the read-only look.
struct EditorOptions {
    bool debugMode = false;
    bool readOnlyLook = false;
};

/// What the method editor asks of the tools above it: the debugger, and the window design view of the class it
/// shows. The defaults answer as a runtime without them: no debugger, and no design view (a beep).
class EditorLinks {
public:
    virtual ~EditorLinks() = default;

    /// The debugger runs and marks lines in the editor's margin.
    virtual bool isDebuggerActive() const { return false; }
    /// The marks of the class's lines: break points, the go point and the lines that running methods stand on.
    virtual std::vector<MarginMark> marginMarks(const ClassRef& /*ref*/) { return {}; }
    virtual EditorOptions editorOptions() const { return {}; }
    /// The change count that goes with the marks it gives now.
    virtual int32_t marksChangeCounter() const { return 0; }
    /// The marks of the class after the editor moved them with their lines: break points and the go point follow.
    virtual void applyMarks(const ClassRef& /*ref*/, const EditedMarks& /*marks*/) {}
    /// A press in the line list's margin at a line: the debugger's margin menu, shown at the press. False when the
    /// debugger did not answer, and the list takes the press.
    virtual bool marginMenu(MethodEditorWindow& /*window*/, const ClassRef& /*ref*/, MarkPosition /*position*/,
                            ScreenPoint /*press*/, bool /*shift*/) {
        return false;
    }
    /// In debug mode a line was selected; with `goPoint` (a double click) execution is to resume there.
    virtual void debugLineSelected(const ClassRef& /*ref*/, int /*method*/, int /*lineOffset*/, bool /*goPoint*/) {}
    /// The editor's debug mode was switched: a window in debug mode shows the debugger's stopped code.
    virtual void debugModeChanged(MethodEditorWindow& /*window*/, bool /*on*/) {}
    /// A command of 2401 to 2499 for the class's window design view, opened when none is.
    virtual void runDesignCommand(const ClassRef& /*ref*/, int32_t /*command*/) { beep(); }
    /// The open design view of the class selects its item of that number.
    virtual void selectDesignItem(const ClassRef& /*ref*/, int32_t /*item*/) {}
    /// The label that an external command gives a parameter (request 3), empty for none.
    virtual std::string externalParameterLabel(int32_t /*external*/, int /*position*/) { return {}; }
    /// Hands the external a block of settings to edit in place (request 5); false when it cannot be called.
    virtual bool editExternalData(int32_t /*external*/, uint8_t* /*block*/, size_t /*size*/) { return false; }
};

inline EditorLinks& editorLinks() {
    return Service<EditorLinks>::get();
}

}  // namespace pardo

#pragma once

#include <cstdint>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {

class ClassBrowser;

/// Window 1501: the tools of the class browser in front. Its kind list chooses what the browser lists; its buttons
/// run the operations on the browser's current line, and show only where they apply to the listed kind. It is made
/// when a browser first comes to the front and follows the browser that comes to the front after it.
class ClassToolsPalette final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1501;
    static constexpr int32_t kKindList = 1;

    ClassToolsPalette(const BuiltInWindowRow& row, Library* library, ClassBrowser* browser);

    static ClassToolsPalette* shown();
    /// Makes the palette when it is missing, and binds it to the browser.
    static ClassToolsPalette* bindTo(ClassBrowser& browser);
    /// The browser goes: a palette bound to it closes.
    static void browserClosing(const ClassBrowser& browser);

    ClassBrowser* browser() const { return m_browser; }
    /// Shows the controls of the browser's filter, with their texts, and marks its line in the kind list.
    void showFilter();

    /// The filter of each line of the kind list, and its text, which also titles a browser of that filter.
    struct KindLine {
        int32_t filter;
        TextId text;
    };
    static const KindLine* kindLineOf(int32_t filter);
    /// 1 for the first line; 0 for a filter that has none.
    static int32_t lineNumberOf(int32_t filter);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    void layOutColumns();

    ClassBrowser* m_browser;
};

}  // namespace pardo

#pragma once

#include <memory>

#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveObjects.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo::paths {

/// The properties of a grid field that, asked with a field and a line, give one field (481) or background object
/// (484) of the grid in one line.
inline constexpr int16_t kGridFieldElement = 481;
inline constexpr int16_t kGridBackgroundElement = 484;

/// One object of a grid's panes in one line of the grid: its attributes are the line's own settings of the object,
/// which the grid keeps in its element list. It finds its grid again by the grid's identifier.
class GridElementItem final : public NotationItem {
public:
    GridElementItem(LiveWindow* window, int32_t gridIdentifier, int32_t object, int32_t line);

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<GridElementItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    /// Whether the object's kind lets the attribute be set for one line.
    static bool canAssign(int16_t attribute, int16_t kind, bool foreground);
    LiveField* grid() const;

    LiveWindowRef m_window;
    int32_t m_gridIdentifier = 0;
    int32_t m_object = 0;
    int32_t m_line = 0;
};

/// Answers property 481 or 484 of a grid field asked with two arguments, the object and the line: the grid element,
/// or none with the runtime error of an element that does not exist.
void answerGridElement(LiveWindow& window, LiveField& grid, int16_t property, const CallRecord& call, Value& result);

}  // namespace pardo::paths

/*
 * Keeps a window's status bar as a row of panes and draws them. Callers count panes from 1, and
 * find turns such a number into an entry or null, which getters answer with a default and setters
 * with false. The setters for a single pane's properties share change, which applies the edit and
 * invalidates an open bar on request. Painting asks paneRect for each place and shownText for the
 * wording, so no layout is cached and a changed width counts at the next draw. The calls that
 * shrink the row also keep m_current naming the same pane, or none.
 */
#include "runtime/fieldkinds/StatusBarField.h"

#include <algorithm>
#include <cmath>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {

// The base class needs its definition before this body runs, so a lambda called on the spot builds
// it within the initialiser list.
StatusBarField::StatusBarField(const ScreenRect& rect)
    : FieldObject(kObjectKind,
                  [&] {
                      FieldDefinition definition;
                      definition.rect = rect;
                      return definition;
                  }()),
      m_panes(1) {
    setFrame(true);
}

// The cast checks the type, so a band that holds another kind of object gives null just as a
// missing one does.
StatusBarField* StatusBarField::of(const WindowObject& window) {
    const WindowBands* bands = window.bandsIfAny();
    return bands ? dynamic_cast<StatusBarField*>(bands->object(WindowBands::Band::StatusBar)) : nullptr;
}

// Zero and negative numbers are refused before the cast to size_t, which would turn them into huge
// indexes. Do not keep the pointer across a change in the number of panes, since the vector may
// move or drop its entries.
const StatusBarField::StatusPane* StatusBarField::find(int32_t pane) const {
    return pane >= 1 && pane <= paneCount() ? &m_panes[static_cast<size_t>(pane - 1)] : nullptr;
}

StatusBarField::StatusPane* StatusBarField::find(int32_t pane) {
    return pane >= 1 && pane <= paneCount() ? &m_panes[static_cast<size_t>(pane - 1)] : nullptr;
}

// A missing pane returns before apply runs, so the setters' lambdas can rely on a real entry. A
// closed bar takes the change without a redraw.
template <class Change>
bool StatusBarField::change(int32_t pane, bool redraw, Change apply) {
    StatusPane* found = find(pane);
    if (!found) return false;
    apply(*found);
    if (redraw && isOpen()) invalidate(true, false);
    return true;
}

void StatusBarField::setPaneCount(int32_t count) {
    // The count is raised to 1 before the cast, so that 0 or a negative number leaves one pane
    // instead of asking for a huge vector.
    m_panes.resize(static_cast<size_t>(std::max(count, 1)));
    if (m_current > paneCount()) m_current = kNoPane;
    if (isOpen()) invalidate(true, false);
}

bool StatusBarField::removePane(int32_t pane) {
    // The last remaining pane is refused here, as the bar must keep one.
    if (!find(pane) || paneCount() == 1) return false;
    m_panes.erase(m_panes.begin() + (pane - 1));
    // With pane 3 current, removing pane 1 makes it pane 2, removing pane 3 leaves none, and
    // removing pane 4 changes nothing.
    if (pane == m_current)
        m_current = kNoPane;
    else if (pane < m_current)
        --m_current;
    if (isOpen()) invalidate(true, false);
    return true;
}

bool StatusBarField::setPaneWidth(int32_t pane, int32_t width, bool redraw) {
    // A negative width becomes 0, which makes the pane share the spare room.
    return change(pane, redraw, [&](StatusPane& p) { p.width = std::max(width, 0); });
}

int32_t StatusBarField::paneWidth(int32_t pane) const {
    const StatusPane* found = find(pane);
    return found ? found->width : 0;
}

ScreenRect StatusBarField::paneRect(int32_t pane) const {
    if (!find(pane)) return {};
    const ScreenRect bar = getContentRect();
    int fixed = 0, shared = 0;
    for (const StatusPane& p : m_panes) {
        // A pane with a stretch bit and a width of its own counts in both sums: it keeps that
        // width and gets a share on top.
        fixed += p.width;
        shared += p.stretches() ? 1 : 0;
    }
    const int gaps = kPaneGap * (paneCount() - 1);
    // When the fixed widths and gaps exceed the bar, the room is 0 and sharing panes get nothing
    // extra; the fixed ones are not shrunk.
    const int room = std::max(bar.width() - fixed - gaps, 0);
    int left = bar.left;
    int sharedSoFar = 0;
    for (int32_t n = 1; n <= pane; ++n) {
        const StatusPane& p = m_panes[static_cast<size_t>(n - 1)];
        int width = p.width;
        if (p.stretches()) {
            // The shared room goes out evenly, the last shared pane taking what division leaves.
            ++sharedSoFar;
            // Each share is the difference of two rounded running totals, so the shares add up to
            // the room exactly. A room of 100 among three panes gives 33, 66 - 33 = 33 and 100 -
            // 66 = 34. The divisor cannot be 0, since this pane was itself counted in it.
            width += room * sharedSoFar / shared - room * (sharedSoFar - 1) / shared;
        }
        if (n == pane) return {left, bar.top, left + width, bar.bottom};
        left += width + kPaneGap;
    }
    return {};
}

bool StatusBarField::setCurrentPane(int32_t pane) {
    // kNoPane needs its own test because find refuses it.
    if (pane != kNoPane && !find(pane)) return false;
    m_current = pane;
    return true;
}

std::string StatusBarField::paneText(int32_t pane) const {
    const StatusPane* found = find(pane);
    return found ? found->text : std::string();
}

bool StatusBarField::setPaneText(int32_t pane, std::string_view text, bool redraw) {
    return change(pane, redraw, [&](StatusPane& p) { p.text.assign(text); });
}

int32_t StatusBarField::paneIcon(int32_t pane) const {
    const StatusPane* found = find(pane);
    return found ? found->icon : 0;
}

bool StatusBarField::setPaneIcon(int32_t pane, int32_t icon, bool redraw) {
    return change(pane, redraw, [&](StatusPane& p) { p.icon = icon; });
}

int32_t StatusBarField::paneColour(int32_t pane) const {
    const StatusPane* found = find(pane);
    // A new pane's colour is 0, so the fallback of -1 keeps a missing pane distinct from a new
    // one.
    return found ? found->colour : kNoColour;
}

bool StatusBarField::setPaneColour(int32_t pane, int32_t colour, bool redraw) {
    return change(pane, redraw, [&](StatusPane& p) { p.colour = colour; });
}

int32_t StatusBarField::paneAlignment(int32_t pane) const {
    const StatusPane* found = find(pane);
    return found ? static_cast<int32_t>(found->alignment()) : 0;
}

bool StatusBarField::setPaneAlignment(int32_t pane, Alignment alignment, bool redraw) {
    // Only the low four bits are replaced: 0x40000001 set to Right becomes 0x40000002, still
    // enabled.
    return change(pane, redraw,
                  [&](StatusPane& p) { p.flags = (p.flags & ~kAlignmentBits) | static_cast<uint32_t>(alignment); });
}

uint32_t StatusBarField::paneFlags(int32_t pane) const {
    const StatusPane* found = find(pane);
    return found ? found->flags : 0;
}

bool StatusBarField::setPaneFlags(int32_t pane, uint32_t flags, bool redraw) {
    // This replaces the whole word, alignment and enabled bit included; a caller that wants to
    // keep them must pass them again.
    return change(pane, redraw, [&](StatusPane& p) { p.flags = flags; });
}

int32_t StatusBarField::progressLeast(int32_t pane) const {
    const StatusPane* found = find(pane);
    return found ? found->least : 0;
}

int32_t StatusBarField::progressGreatest(int32_t pane) const {
    const StatusPane* found = find(pane);
    return found ? found->greatest : 0;
}

int32_t StatusBarField::progressPosition(int32_t pane) const {
    const StatusPane* found = find(pane);
    return found ? found->position : 0;
}

bool StatusBarField::showsProgress(int32_t pane) const {
    const StatusPane* found = find(pane);
    return found && found->progress;
}

bool StatusBarField::setProgressRange(int32_t pane, int32_t least, int32_t greatest, bool redraw) {
    return change(pane, redraw, [&](StatusPane& p) {
        p.least = least;
        // std::clamp needs its lower bound not to exceed the upper, so a range of 50 to 10 is
        // stored as 50 to 50. The position is clamped last, against the new limits.
        p.greatest = std::max(least, greatest);
        p.position = std::clamp(p.position, p.least, p.greatest);
    });
}

bool StatusBarField::setProgressPosition(int32_t pane, int32_t position, bool redraw) {
    return change(pane, redraw, [&](StatusPane& p) { p.position = std::clamp(position, p.least, p.greatest); });
}

bool StatusBarField::setShowsProgress(int32_t pane, bool on, bool redraw) {
    return change(pane, redraw, [&](StatusPane& p) { p.progress = on; });
}

int StatusBarField::progressPercent(const StatusPane& pane) {
    // The subtraction is done in 64 bits, since the span of two int32_t values can overflow 32. An
    // empty range counts as 0 percent and avoids the division.
    const int64_t span = int64_t{pane.greatest} - pane.least;
    if (span == 0) return 0;
    const double share = kWholePercent * static_cast<double>(int64_t{pane.position} - pane.least) / span;
    return std::clamp(static_cast<int>(std::lround(share)), 0, kWholePercent);
}

std::string StatusBarField::shownText(const StatusPane& pane) {
    if (!pane.progress) return pane.text;
    // Only a text that is exactly the sign is replaced, so "50%" or "$5" is written as it stands.
    if (pane.text == kPercentText) return std::to_string(progressPercent(pane)).append(kPercentText);
    if (pane.text == kPositionText) return std::to_string(pane.position);
    return pane.text;
}

void StatusBarField::paintOne(NativeDrawing& record, const StatusPane& pane, const ScreenRect& area) {
    // The order is the layering: background, sunken edge, progress, then the text on top.
    record.drawRectangle(rect16(area), kLightGreyColour, PenSpec{}, 0);
    if (pane.flags & kBorderBits) {
        // Sunken: the shadow along the top and the left edge.
        record.fillRect(Rect16::of(area.left, area.top, area.right, area.top + 1), kShadowColour, kShadowColour, 0, 0);
        record.fillRect(Rect16::of(area.left, area.top, area.left + 1, area.bottom), kShadowColour, kShadowColour, 0,
                        0);
    }
    if (pane.progress) {
        // The bar stays one pixel inside the pane: at a width of 102 and 50 percent it fills 50 of
        // 100 pixels.
        const int filled = (area.width() - 2) * progressPercent(pane) / kWholePercent;
        record.fillRect(Rect16::of(area.left + 1, area.top + 1, area.left + 1 + filled, area.bottom - 1),
                        kProgressColour, kProgressColour, 0, 0);
    }
    const std::string text = shownText(pane);
    const FontSpec& font = attributes().font;
    const int room = area.width() - 2 * kTextInset;
    int x = area.left + kTextInset;
    if (pane.alignment() == Alignment::Centre || pane.alignment() == Alignment::Right) {
        // A text wider than the room has no spare, so it starts at the left inset whatever its
        // alignment.
        const int spare = std::max(0, room - record.textWidth(text, font, 0));
        x += pane.alignment() == Alignment::Right ? spare : spare / 2;
    }
    const int y = area.top + std::max(0, (area.height() - record.fontHeight(font)) / 2);
    record.drawText(x, y, text, font, 0, (pane.flags & kEnabledBit) ? kBlackColour : kShadowColour);
}

void StatusBarField::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    for (int32_t pane = 1; pane <= paneCount(); ++pane)
        paintOne(*record, m_panes[static_cast<size_t>(pane - 1)], paneRect(pane).translated(view.offset));
}

}  // namespace pardo

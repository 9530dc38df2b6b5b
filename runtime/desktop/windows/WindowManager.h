#pragma once

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/windows/Clock.h"
#include "runtime/desktop/windows/FramePainter.h"
#include "runtime/desktop/windows/ImageOps.h"
#include "runtime/desktop/windows/Message.h"
#include "runtime/desktop/windows/RectList.h"
#include "runtime/desktop/windows/WindowStyle.h"

namespace pardo {

/// What the platform saw, as it hands it to the window manager. Points are in the main window's client coordinates.
struct RawInput {
    enum class Kind : uint8_t {
        KeyPress,
        KeyRelease,
        Character,  ///< a character typed apart from its key
        ButtonPress,
        ButtonRelease,
        MouseMove,
        Wheel,
        CloseMain,
        EndSession
    };
    enum class Button : uint8_t { None, Left, Right, Middle };

    Kind kind = Kind::MouseMove;
    Button button = Button::None;
    /// The virtual key of key input; the turn of a wheel, 120 per notch.
    int32_t value = 0;
    /// The character that a key press types (Windows-1252), 0 for none.
    uint8_t character = 0;
    ScreenPoint point;
};

/// What bounds a frame that the mouse moves or sizes, or that is maximised: the part of the main client area left to
/// windows, which the cursor stays inside while it drags, and the smallest and the largest frame.
struct FrameLimits {
    ScreenRect area;
    int minimumWidth = kSmallestFrame;
    int minimumHeight = kSmallestFrame;
    int maximumWidth = 0;  ///< 0: as large as the area lets it be
    int maximumHeight = 0;

    static constexpr int kSmallestFrame = 16;
};

/// The layer that knows what a window shows answers for its frame; without one, the main client area bounds it.
class FrameLimitsSource {
public:
    virtual ~FrameLimitsSource() = default;
    [[nodiscard]] virtual FrameLimits limits(WindowId /*id*/, const ScreenRect& mainClient) const {
        return {mainClient};
    }
};

/// A range of message kinds.
struct MessageFilter {
    MessageKind first = MessageKind::None;
    MessageKind last = MessageKind::Last;
    bool admits(MessageKind kind) const { return kind >= first && kind <= last; }
};

/// The captions whose titles the window manager has drawn: a window's, a tool window's, and the old look's own
/// caption of tool windows, whose title is centred.
enum class CaptionStyle : uint8_t { Window, Tool, Custom };

/// Draws a caption's title; the drawing layer gives one, and without it captions show no text.
class CaptionTextPainter {
public:
    virtual ~CaptionTextPainter() = default;
    virtual void drawCaptionText(Image& image, const ScreenRect& area, std::string_view title, uint32_t colour,
                                 CaptionStyle style) = 0;
};

/// The strips that the runtime keeps in the main window's frame, above and below the area of its windows: the menu
/// bar and the help line. The window manager leaves them to their painter; mouse input in them becomes non-client
/// messages of the main window.
class FrameStripPainter {
public:
    virtual ~FrameStripPainter() = default;
    /// Paints both strips into the main image, in its own coordinates.
    virtual void paintStrips(Image& main, const ScreenRect& top, const ScreenRect& bottom) = 0;
    /// A press, release or move of the mouse in the top strip that nothing else handled: a non-client message
    /// of the main window, hit code Menu, its point in the main image's coordinates.
    virtual void stripInput(const Message& message) = 0;
    /// What a point of the bottom strip (main image coordinates) is to the main window's frame: Nowhere, unless the
    /// strip makes itself a border. A press of the left button on BottomRight sizes the main window.
    virtual HitCode bottomStripHit(ScreenPoint /*point*/, const ScreenRect& /*bottom*/) const {
        return HitCode::Nowhere;
    }
};

/// Where the window manager's input comes from and where its composed image goes: the platform's main window.
class ScreenLink {
public:
    virtual ~ScreenLink() = default;
    /// Hands everything the platform has seen to `WindowManager::feed`, waiting up to `timeout` milliseconds (none:
    /// without limit) when nothing is there yet.
    virtual void collectInput(std::optional<uint64_t> timeout) = 0;
    /// Shows the main image; only `changed` differs from what is shown.
    virtual void present(const Image& image, const RectList& changed) = 0;
    /// Gives the main window's client area this size; the platform tells of the new size as it does of any.
    virtual void resizeMainWindow(int /*width*/, int /*height*/) {}
};

/// The runtime's own window manager: windows inside the one platform window, with frames, z-order, hit codes,
/// damage, an image per window composed in z-order into the main image, the caret, capture, keyboard focus, timers
/// and double-clicks. It never activates a window by itself: the runtime decides the order and the active look.
/// For the runtime's one thread.
class WindowManager {
public:
    /// How a frame shows: as placed, shrunk to its caption, or filling the main window.
    enum class FrameState : uint8_t { Normal, Minimised, Maximised };

    /// One managed window, as the window manager keeps it.
    struct Window {
        WindowId id = 0;
        WindowStyle style;
        ScreenRect frame;  ///< in the main window's client coordinates
        bool visible = false;
        bool captionActive = false;
        bool captionDirty = true;
        std::string title;
        std::string captionText;  ///< what the caption shows, as a rule the title
        Image image;              ///< the whole frame, client area included
        RectList damage;          ///< client coordinates, waiting for a paint
        RectList painting;        ///< what the paint message being handled covers
        FrameInsets insets;
        FrameState state = FrameState::Normal;
        ScreenRect normalFrame;  ///< where it returns to from the other states
        /// A maximised window has no sizing frame: it gets it back when it leaves that state.
        bool sizableWhenRestored = false;

        ScreenRect clientInImage() const;
        /// The client area in the main window's client coordinates.
        ScreenRect client() const { return clientInImage().translated(frame.topLeft()); }
    };

    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    /// Forgets every window, message, timer and state; the main window's client area gets the size.
    void reset(int width, int height);
    void setClock(const Clock* clock);
    const Clock& clock() const { return *m_clock; }
    uint64_t now() const { return m_clock->milliseconds(); }
    void setScreenLink(ScreenLink* link) { m_link = link; }
    ScreenLink* screenLink() const { return m_link; }
    void setCaptionTextPainter(CaptionTextPainter* painter) { m_captionPainter = painter; }
    /// Null for the main client area alone.
    void setFrameLimits(const FrameLimitsSource* source) { m_frameLimits = source; }
    [[nodiscard]] FrameLimits frameLimits(WindowId id) const;
    const CaptionTextPainter* captionTextPainter() const { return m_captionPainter; }

    // The main window.
    /// The area of the runtime's windows, below the top strip and above the bottom one and inside the client edge;
    /// its top-left is 0,0.
    ScreenRect mainClient() const {
        return {0, 0, std::max(0, m_main.width() - 2 * m_clientEdge),
                std::max(0, m_main.height() - m_stripTop - m_stripBottom - 2 * m_clientEdge)};
    }
    /// Where the windows' area begins in the main image.
    ScreenPoint mainClientOrigin() const { return {m_clientEdge, m_stripTop + m_clientEdge}; }
    /// A sunken edge between the strips and the windows' area, or none.
    void setClientEdge(bool shown);
    bool hasClientEdge() const { return m_clientEdge != 0; }
    /// The platform window's whole image: the strips and, between them, the windows' area.
    const Image& mainImage() const { return m_main; }
    /// The main window's client area took a new size; a size that differs is posted to the main window as a
    /// size message.
    void resizeMain(int width, int height);
    /// Keeps strips of these heights along the top and bottom of the main window, painted by `painter`.
    void setFrameStrips(int top, int bottom, FrameStripPainter* painter);
    /// The strips, in the main image's coordinates.
    ScreenRect topStrip() const { return {0, 0, m_main.width(), m_stripTop}; }
    ScreenRect bottomStrip() const { return {0, m_main.height() - m_stripBottom, m_main.width(), m_main.height()}; }
    /// The strips are painted again at the next update.
    void invalidateStrips() { m_stripsDirty = true; }
    /// The colour that shows where no window lies: the workspace's own, unless a host gives one.
    void setWorkspaceColour(uint32_t colour);
    [[nodiscard]] uint32_t workspaceColour() const { return m_workspaceColour; }

    // Windows. Ids are never reused; an unknown id is refused (null, false or nothing).
    WindowId create(const WindowStyle& style, const ScreenRect& frame);
    void destroy(WindowId id);
    bool exists(WindowId id) const { return find(id) != nullptr; }
    const Window* find(WindowId id) const;
    void setStyle(WindowId id, const WindowStyle& style);
    /// Moves and sizes the frame, and posts the messages that say so. New parts of the client area become damage;
    /// with `repaint` all of it does.
    void setFrame(WindowId id, const ScreenRect& frame, bool repaint = false);
    ScreenRect frameRect(WindowId id) const;
    ScreenRect clientRect(WindowId id) const;
    void show(WindowId id, bool visible);
    bool isVisible(WindowId id) const;
    void setTitle(WindowId id, std::string_view title) { setTitle(id, title, title); }
    /// A title, and the text that the caption shows in its place (a tool window keeps its title for its caption).
    void setTitle(WindowId id, std::string_view title, std::string_view captionText);
    std::string title(WindowId id) const;
    /// Minimises (to a caption at the bottom left of `area`), maximises (without a sizing frame, its outer border just
    /// beyond `area`, so that the caption shows at the top of it) or restores the frame, and posts the size message
    /// whose value is the command.
    void setFrameState(WindowId id, FrameState state, const ScreenRect& area);
    FrameState frameState(WindowId id) const;
    ScreenRect normalFrame(WindowId id) const;
    void setCaptionActive(WindowId id, bool active);
    bool isCaptionActive(WindowId id) const;

    /// The client-area rectangle for a frame of this style, and the reverse.
    static ScreenRect clientFromFrame(const WindowStyle& style, const ScreenRect& frame);
    static ScreenRect frameFromClient(const WindowStyle& style, const ScreenRect& client);

    // Z-order, top first. Hidden windows keep their place.
    const std::vector<WindowId>& zOrder() const { return m_order; }
    void raise(WindowId id);
    void lower(WindowId id);
    /// Puts `id` directly below `above`.
    void placeBelow(WindowId id, WindowId above);
    WindowId topWindow() const { return m_order.empty() ? kMainWindow : m_order.front(); }
    /// The next window below `id`, or 0.
    WindowId windowBelow(WindowId id) const;

    /// The window and the part of its frame at a point of the main window; the main window itself when none.
    std::pair<WindowId, HitCode> hitTest(ScreenPoint point) const;
    /// The part of a window that shows on the screen, in main-window coordinates.
    RectList visibleRegion(WindowId id) const;

    // Drawing and damage.
    Image* image(WindowId id);
    /// Client coordinates. Damage makes a paint message once nothing else waits.
    void invalidate(WindowId id, const ScreenRect& rect);
    void invalidate(WindowId id, const RectList& area);
    void invalidateAll(WindowId id);
    void validate(WindowId id, const ScreenRect& rect);
    const RectList& damage(WindowId id) const;
    /// What the paint message being handled covers, in client coordinates.
    const RectList& paintArea(WindowId id) const;
    /// The window's image changed in `rect` (client coordinates): it is composed again at the next update.
    void imageChanged(WindowId id, const ScreenRect& rect);
    /// Moves the client pixels of `area` by (dx, dy), with the damage that lies inside; what comes into view becomes
    /// damage.
    void scroll(WindowId id, const ScreenRect& area, int dx, int dy);
    /// Draws what changed of the frames, composes the main image where it changed and shows it.
    void updateScreen();
    /// What the next update composes, in main-window coordinates.
    const RectList& screenDamage() const { return m_screenDamage; }
    /// What the last update composed.
    const RectList& lastComposed() const { return m_lastComposed; }

    // The one caret; its rectangle is in the owner's client coordinates. Shown inverted over the window's pixels.
    void createCaret(WindowId id, int width, int height);
    void destroyCaret();
    void setCaretPosition(ScreenPoint position);
    void showCaret(WindowId id);
    void hideCaret(WindowId id);
    WindowId caretOwner() const { return m_caret.owner; }
    /// Shown, though it may be in the dark half of its blink.
    bool isCaretShown() const { return m_caret.owner != 0 && m_caret.hideCount == 0; }
    ScreenRect caretRect() const;

    // Keyboard, mouse, capture.
    void setFocus(WindowId id);
    WindowId focus() const { return m_focus; }
    void setCapture(WindowId id) { m_capture = id; }
    void releaseCapture() { m_capture = 0; }
    WindowId capture() const { return m_capture; }
    /// The key or button down at this moment (virtual key numbers; 1 left, 2 right, 4 middle button).
    bool isKeyDown(int virtualKey) const;
    uint32_t modifiersNow() const;
    ScreenPoint cursor() const { return m_cursor; }
    void setDoubleClickTime(uint64_t milliseconds) { m_doubleClickTime = milliseconds; }

    // Timers: a window's numbered timer fires every interval while the queue has nothing else for it.
    void setTimer(WindowId id, uint32_t timer, uint64_t interval);
    void killTimer(WindowId id, uint32_t timer);

    // The queue.
    /// Platform input, turned into messages for the window under the mouse, with the capture or with the focus.
    void feed(const RawInput& input);
    void post(const Message& message);
    /// Puts messages ahead of everything queued, in their order: what the runtime posts comes before input.
    void postAhead(const std::vector<Message>& messages);
    void postQuit() { m_quitPosted = true; }
    /// Lets the platform hand over what it has seen, waiting as long as `timeout` (none: without limit) when nothing
    /// waits in the queue and no timer is due.
    void collectInput(std::optional<uint64_t> timeout);
    /// The next message that the filter admits: queued ones in order, then a quit, a due timer, and last a paint.
    /// With `remove` it leaves the queue (a paint then hands its damage to the paint area).
    std::optional<Message> peek(MessageFilter filter = {}, bool remove = true);
    bool hasQueued() const { return !m_queue.empty(); }
    /// Takes the first queued message that `wanted` picks out, ahead of those queued before it.
    template <class Predicate>
    std::optional<Message> takeQueued(Predicate wanted) {
        const auto found = std::ranges::find_if(m_queue, wanted);
        if (found == m_queue.end()) return std::nullopt;
        Message message = *found;
        m_queue.erase(found);
        return message;
    }
    /// True while a press or release of a mouse button waits in the queue.
    bool hasQueuedButton() const;
    /// False when `peek` is sure to find nothing: nothing queued, no timer, no window left to paint. Cheap.
    bool mayHaveMessages() const { return !m_queue.empty() || m_quitPosted || !m_timers.empty() || m_paintsMayWait; }
    /// A key press also types its character: the character follows it as the next message.
    void translate(const Message& message);
    /// What the frame does when its window does not handle a message: moving, sizing and the caption buttons.
    void defaultHandling(const Message& message);
    /// Drops queued messages for a window, as when it is destroyed.
    void dropMessagesFor(WindowId id);

private:
    /// Posts the system command for the window, as its frame's buttons do.
    void postSystemCommand(WindowId id, SystemCommand command);
    /// The main image takes the size, all of it to be composed again.
    void takeMainSize(int width, int height);
    struct Timer {
        WindowId window;
        uint32_t number;
        uint64_t interval;
        uint64_t due;
    };
    struct Caret {
        WindowId owner = 0;
        int width = 0;
        int height = 0;
        ScreenPoint position;
        int hideCount = 1;
        bool blinkOn = true;
        uint64_t nextBlink = 0;
    };
    /// The main window being sized from the corner of its bottom strip: where the press was, in the main image,
    /// and the size it started with. The top left stays where it is, so the image's coordinates hold.
    struct MainSizing {
        bool active = false;
        ScreenPoint start;
        int width = 0;
        int height = 0;
    };
    /// A frame being moved or sized with the mouse.
    struct FrameDrag {
        WindowId window = 0;
        HitCode hit = HitCode::Nowhere;
        ScreenPoint start;
        ScreenRect startFrame;
        FrameLimits limits;
    };

    Window* findMutable(WindowId id);
    void applyFrame(WindowId id, const ScreenRect& frame, bool repaint);
    void damageScreen(const ScreenRect& rect);
    void damageScreen(WindowId id, const ScreenRect& rectInMain);
    void drawFrame(Window& window);
    /// What a window's picture covers of its frame.
    static ScreenRect shownPart(const Window& window);
    void compose(const ScreenRect& area);
    void drawCaretOn(const ScreenRect& area);
    void caretChanged();
    void blinkCaret();
    void damageCaret();
    void feedButton(const RawInput& input, bool press);
    void feedKey(const RawInput& input, bool press);
    void feedMove(const RawInput& input);
    bool dragFrame(const RawInput& input);
    MessageKind mouseKind(RawInput::Button button, int step) const;
    std::optional<Message> dueTimer(bool remove);
    std::optional<Message> pendingPaint(bool remove);

    /// True when the strips were painted.
    bool paintStrips();
    /// The parts of the main image around the windows' area that were painted again, in its coordinates.
    RectList paintFrameParts();
    bool feedStrip(const RawInput& input);
    /// Follows the mouse while the main window is sized from its strip; false when it is not.
    bool sizeMainWindow(const RawInput& input);

    const Clock* m_clock;
    ScreenLink* m_link = nullptr;
    FrameStripPainter* m_stripPainter = nullptr;
    int m_stripTop = 0;
    int m_stripBottom = 0;
    int m_clientEdge = 0;
    bool m_stripsDirty = false;
    CaptionTextPainter* m_captionPainter = nullptr;
    const FrameLimitsSource* m_frameLimits = nullptr;
    Image m_main;
    uint32_t m_workspaceColour = FrameColours::kWorkspace;
    std::vector<std::unique_ptr<Window>> m_windows;
    std::vector<WindowId> m_order;
    WindowId m_nextId = 1;
    RectList m_screenDamage;
    RectList m_lastComposed;
    Caret m_caret;
    WindowId m_focus = 0;
    WindowId m_capture = 0;
    std::array<bool, 256> m_keys{};
    ScreenPoint m_cursor;
    std::deque<Message> m_queue;
    std::vector<Timer> m_timers;
    bool m_quitPosted = false;
    /// Set by whatever makes damage, cleared when a look finds no window to paint.
    bool m_paintsMayWait = false;
    uint64_t m_doubleClickTime = kDefaultDoubleClickTime;
    struct LastPress {
        RawInput::Button button = RawInput::Button::None;
        WindowId window = 0;
        bool client = false;
        ScreenPoint point;
        uint64_t time = 0;
    } m_lastPress;
    FrameDrag m_drag;
    MainSizing m_mainSizing;
    HitCode m_buttonPress = HitCode::Nowhere;

    static constexpr uint64_t kDefaultDoubleClickTime = 500;
    /// How long the caret shows, and then how long it hides, in milliseconds.
    static constexpr uint64_t kCaretBlinkTime = 530;
    /// How far apart, in pixels, the two presses of a double-click may lie.
    static constexpr int kDoubleClickDistance = 4;
    /// The smallest client area that sizing the main window leaves.
    static constexpr int kSmallestMainSide = 100;
};

WindowManager& windowManager();

}  // namespace pardo

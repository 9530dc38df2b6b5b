/*
 * Turns a help context into text for the display or into a topic for the platform's help. A
 * context first becomes a key, the key is looked up in the text source, and the result goes to the
 * help line or to a tip, depending on the help mode; a help click without a tip skips the text and
 * opens the topic. The last text is remembered, so a repeated context shows nothing anew. Display
 * and text source are plain pointers that their owners set and clear.
 */
#include "runtime/widgets/help/HelpManager.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/systemtables/FontTables.h"
#include "runtime/widgets/help/HelpDataFile.h"

namespace pardo {

namespace {

constexpr int32_t kFirstHelpCommand = 29051;
constexpr int32_t kLastHelpCommand = 29061;
/// 29058 carries its variants 0 to 3 in the codes of 29058 to 29061.
constexpr int32_t kVariantCommand = 29058;
constexpr int32_t kHelpModeCommand = 29062;
constexpr size_t kMaxHelpText = 255;
constexpr TextId kHelpFontText{29000};

std::string textWithLineBreaks(uint32_t number) {
    std::string text(resourceText(TextId{static_cast<int32_t>(number)}));
    // Each "//" becomes one line break, so "a//b" gives two lines. The search resumes behind the
    // inserted break, and "////" gives two breaks.
    for (size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at + 1)) text.replace(at, 2, "\n");
    return text;
}

}  // namespace

HelpManagerService::HelpManagerService() : m_scope(*this) {
    if (const auto path = HelpDataFile::find()) m_texts = HelpDataFile::open(*path);
    // Without a file, or with one that cannot be opened, this passes null, and lookUp then answers
    // with the key itself.
    HelpManager::instance().setTextSource(m_texts.get());
}

HelpManagerService::~HelpManagerService() {
    // The pointer is withdrawn before m_texts is destroyed, so that no lookup reaches a dead
    // source.
    HelpManager::instance().setTextSource(nullptr);
}

// Reads a face and a size divided by a semicolon: "Arial;10" gives Arial at 10 points. A size that
// is missing after the semicolon, not a number or not above zero gives the default size. Digits
// are read up to the first other character, so "8pt" counts as 8, but a blank in front of the
// number makes it fail.
HelpFont HelpFont::fromText(std::string_view text) {
    HelpFont font;
    const size_t semicolon = text.find(';');
    // The minimum also covers a text without a semicolon, where the position is npos, and cuts the
    // face at its greatest length.
    font.face = std::string(text.substr(0, std::min({semicolon, kMaxFaceLength, text.size()})));
    font.pitchAndFamily = font_faces::pitchAndFamily(font.face);
    if (semicolon != std::string_view::npos) {
        const std::string_view size = text.substr(semicolon + 1);
        int points = 0;
        const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), points);
        font.points = error == std::errc() && points > 0 ? points : kDefaultPoints;
    }
    return font;
}

std::string HelpFont::text() const {
    return face + ";" + std::to_string(points);
}

HelpFont HelpManager::standardFont() {
    return HelpFont::fromText(resourceText(kHelpFontText));
}

void HelpManager::setHelpLineFont(std::string_view text) {
    m_font = text.empty() ? standardFont() : HelpFont::fromText(text);
    if (m_display) m_display->lineFontChanged();
}

HelpManager& HelpManager::instance() {
    static HelpManager manager;
    return manager;
}

// Returns the manager to its state at first use, so a display or text source set earlier must be
// set again.
void HelpManager::reset() {
    *this = HelpManager();
}

std::string HelpManager::keyTextOf(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags,
                                   std::string_view fieldValue) const {
    if (kind == HelpKind::FieldValue) return std::string(fieldValue);
    if (kind == HelpKind::Text) return textWithLineBreaks(a);
    // Dialog and list keys carry no flags, so theirs are dropped before the key is rendered.
    const uint8_t shownFlags = kind == HelpKind::Help || kind == HelpKind::Command ? flags : 0;
    return renderKey(kind, a, b, shownFlags);
}

/// Without a help data file the key itself is the text. With flags, the key's variants are tried and the one with
/// the most letters wins: "/DC" over "/D" over "/C" over none.
std::string HelpManager::lookUp(const std::string& key, uint8_t flags) const {
    if (!m_source) return key;
    if (flags == 0) return m_source->find(key).value_or(std::string());
    // The key comes with its flags already attached; "H23200/DC" is cut back to "H23200" so that
    // each variant can be built from it.
    const std::string base = key.substr(0, key.find('/', 1));
    const bool hasD = (flags & kHelpFlagD) != 0, hasC = (flags & kHelpFlagC) != 0;
    const std::array<std::pair<bool, std::string>, 4> variants{{
        {hasD && hasC, base + "/DC"},
        {hasD, base + "/D"},
        {hasC, base + "/C"},
        {true, base},
    }};
    for (const auto& [wanted, variant] : variants)
        if (wanted)
            if (auto found = m_source->find(variant)) return *found;
    return {};
}

// A field value is its own text, while the other kinds go through the lookup, a resource text with
// its whole wording as the key. An empty key ends the work early with an empty text, which
// setContext treats as no context.
std::string HelpManager::helpTextOf(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags,
                                    std::string_view fieldValue) const {
    const std::string key = keyTextOf(kind, a, b, flags, fieldValue);
    if (key.empty()) return key;
    const bool coded = kind != HelpKind::FieldValue && kind != HelpKind::Text;
    std::string text = kind == HelpKind::FieldValue ? key : lookUp(key, coded ? flags : 0);
    if (helpHost().showsHelpKeys() && coded) {
        std::string shown = key + " " + renderNumber(HelpCode::make(kind, a, b, flags));
        // Without a data file the lookup returns the key, and the comparison keeps it from being
        // shown twice.
        if (!text.empty() && text != key) shown += "  " + text;
        text = shown;
    }
    return text.substr(0, kMaxHelpText);
}

void HelpManager::setContext(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags, ScreenPoint point, KeyCode,
                             std::string_view fieldValue) {
    // In this mode the click asks for the platform's help, so neither the line nor the remembered
    // text changes.
    if (m_helpClick && !m_tip) {
        showTopic(kind, a, b, flags);
        return;
    }
    if (m_helpClick && kind == HelpKind::None) return clearContext(point);
    const std::string text = helpTextOf(kind, a, b, flags, fieldValue);
    if (text.empty()) return clearContext(point);
    m_lastPoint = point;
    m_lastKind = kind;
    // The point and kind above are renewed even for the same text, but the display is left alone.
    // Comparing against m_previous is what keeps a tip from reopening for an unchanged context.
    if (text == m_previous) return;
    m_lastShownKind = kind;
    m_previous = text;
    show(text, point, kind);
}

void HelpManager::show(const std::string& text, ScreenPoint point, HelpKind) {
    // Stored before the display is called, because showing a tip can run a message loop and return
    // much later.
    m_current = text;
    if (m_helpClick && m_tip) {
        if (m_display) m_display->showHelpTip(text, point);
        return;
    }
    if (m_display) m_display->showLineText(text);
}

void HelpManager::clearContext(ScreenPoint mouse) {
    if (m_helpClick && m_tip) {
        if (m_display) m_display->closeTip();
        m_tip = false;
    }
    if (!m_previous.empty() || !m_current.empty()) {
        m_previous.clear();
        m_current.clear();
        if (m_display) m_display->showLineText({});
    }
    m_lastPoint = mouse;
}

void HelpManager::setText(std::string_view text) {
    // Both copies are set, so a context that follows with the same text does not show it a second
    // time.
    m_current = m_previous = std::string(text.substr(0, kMaxHelpText));
    if (m_display) m_display->showLineText(m_current);
}

void HelpManager::showHelpLine() {
    m_lineShown = true;
    m_lastKind = HelpKind::None;
    if (m_display) m_display->setLineShown(true);
}

void HelpManager::hideHelpLine() {
    m_lineShown = false;
    if (m_display) m_display->setLineShown(false);
}

void HelpManager::updateHelpLine(bool wanted) {
    // Leaving early here spares the toolbars a new layout when nothing changes.
    if (wanted == m_lineShown) return;
    if (wanted) {
        showHelpLine();
    } else {
        hideHelpLine();
    }
    // The strip takes the bottom of the area that the docks are laid out in, or gives it back.
    toolbarManager().mainWindowResized();
}

bool HelpManager::isAvailable() const {
    return helpHost().isActive() && m_lineShown;
}

bool HelpManager::helpAvailable() const {
    return helpHost().helpFileExists(HelpFileChoice::Runtime) && !helpHost().suppressesHelp();
}

void HelpManager::startHelpMode(bool tip) {
    m_helpMode = true;
    m_tip = tip;
    setCursorShape(CursorShape::Help);
}

void HelpManager::endHelpMode() {
    m_helpMode = false;
    m_helpClick = false;
    setCursorShape(CursorShape::Arrow);
}

void HelpManager::showTopic(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags) {
    // Relies on the order of HelpKind: the four coded kinds lie between Dialog and List. Another
    // kind would become the default code and open an unrelated topic.
    if (kind < HelpKind::Dialog || kind > HelpKind::List) return;
    const HelpTopic topic = mapForPlatformHelp(HelpCode::make(kind, a, b, flags));
    // The design help is a fallback here: it is asked for only when the runtime's own help file
    // does not exist.
    const bool inDesign = topic.file == HelpFileChoice::Design && !helpHost().helpFileExists(HelpFileChoice::Runtime);
    (void)helpHost().showHelpContext(topic.code.bits(), inDesign ? HelpFileChoice::Design : HelpFileChoice::Runtime);
}

void HelpManager::helpCommand(int32_t command) {
    if (command < kFirstHelpCommand || command > kLastHelpCommand) return;
    // 29060 becomes command 29058 with variant 2, while 29055 names itself with variant 0.
    const HelpCode code = command >= kVariantCommand
                              ? HelpCode::ofCommand(kVariantCommand, static_cast<uint32_t>(command - kVariantCommand))
                              : HelpCode::ofCommand(static_cast<uint32_t>(command));
    const HelpFileChoice file = command == static_cast<int32_t>(HelpCode::kDesignHelpCommand) ? HelpFileChoice::Design
                                                                                              : HelpFileChoice::Runtime;
    (void)helpHost().showHelpContext(code.bits(), file);
}

void HelpManager::runCommand(int32_t command) {
    // Must come before helpCommand, whose range ends at 29061 and which would ignore 29062.
    if (command == kHelpModeCommand) return startHelpMode(false);
    helpCommand(command);
}

bool HelpManager::callHelp(uint32_t command, std::string_view data) {
    return helpHost().callHelp(HelpFileChoice::Named, command, data);
}

}  // namespace pardo

#include "runtime/devtools/editor/TextSearch.h"

#include <algorithm>

#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/methods/compiler/CommandText.h"

namespace pardo {
namespace {

constexpr int32_t kFindTemplate = 202;
constexpr int32_t kReplaceTemplate = 203;

const BuiltInWindowRow kFindRow{
    .windowId = TextSearchWindow::kFindWindow, .templateId = kFindTemplate, .opener = OpenerRule::Fresh};
const BuiltInWindowRow kReplaceRow{
    .windowId = TextSearchWindow::kReplaceWindow, .templateId = kReplaceTemplate, .opener = OpenerRule::Fresh};

bool matchesAt(std::string_view text, size_t at, std::string_view wanted) {
    return at + wanted.size() <= text.size() && text.compare(at, wanted.size(), wanted) == 0;
}

}  // namespace

std::optional<size_t> findInText(std::string_view text, std::string_view wanted, size_t from,
                                 const SearchOptions& options) {
    if (wanted.empty() || wanted.size() > text.size()) return std::nullopt;
    const std::string upperText = options.caseSensitive ? std::string() : pardo::upperText(text);
    const std::string upperWanted = options.caseSensitive ? std::string() : pardo::upperText(wanted);
    const std::string_view haystack = options.caseSensitive ? text : std::string_view(upperText);
    const std::string_view needle = options.caseSensitive ? wanted : std::string_view(upperWanted);
    from = std::min(from, text.size());
    const size_t last = text.size() - wanted.size();
    if (!options.backwards) {
        for (size_t at = from; at <= last; ++at)
            if (matchesAt(haystack, at, needle)) return at;
        if (options.wrapAround)
            for (size_t at = 0; at < std::min(from, last + 1); ++at)
                if (matchesAt(haystack, at, needle)) return at;
        return std::nullopt;
    }
    for (size_t at = std::min(from, last + 1); at-- > 0;)
        if (matchesAt(haystack, at, needle)) return at;
    if (options.wrapAround)
        for (size_t at = last + 1; at-- > from;)
            if (matchesAt(haystack, at, needle)) return at;
    return std::nullopt;
}

const BuiltInWindowRow& TextSearchWindow::findRow() {
    return kFindRow;
}

const BuiltInWindowRow& TextSearchWindow::replaceRow() {
    return kReplaceRow;
}

void TextSearchWindow::build() {
    const SearchState& state = m_editor.searchState();
    setControlText(kSearchText, state.searchText);
    if (replaces()) setControlText(kReplaceText, state.replaceText);
    setChecked(kFromTop, state.options.fromTop);
    setChecked(kBackwards, state.options.backwards);
    setChecked(kCaseSensitive, state.options.caseSensitive);
    setChecked(kWrapAround, state.options.wrapAround);
}

SearchOptions TextSearchWindow::options() const {
    return {.wrapAround = isChecked(kWrapAround),
            .caseSensitive = isChecked(kCaseSensitive),
            .backwards = isChecked(kBackwards),
            .fromTop = isChecked(kFromTop)};
}

void TextSearchWindow::updateControls() {
    const bool any = !controlText(kSearchText).empty();
    enableControl(WindowAction::kDefaultButton, any);
    if (replaces()) {
        enableControl(kReplaceAll, any);
        enableControl(kFindOnly, any);
    }
}

void TextSearchWindow::startSearch(bool replace, bool all) {
    SearchState& state = m_editor.searchState();
    state.searchText = controlText(kSearchText);
    if (replaces()) state.replaceText = controlText(kReplaceText);
    state.options = options();
    if (NativeWindow* native = nativeWindow()) native->show(false);
    m_editor.search(true, replace, all);
}

bool TextSearchWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        if (NativeWindow* native = nativeWindow()) native->show(false);
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        startSearch(replaces(), false);
        return true;
    }
    if (!action.is(WindowAction::Kind::Click)) return false;
    // A click on a text field goes on to it, which then has the keys.
    if (action.control >= kFromTop && action.control <= kWrapAround)
        checkBoxClicked(action.control);
    else if (replaces() && action.control == kReplaceAll)
        startSearch(true, true);
    else if (replaces() && action.control == kFindOnly)
        startSearch(false, false);
    else
        return false;
    return true;
}

}  // namespace pardo

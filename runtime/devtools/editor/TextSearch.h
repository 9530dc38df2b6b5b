#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/devtools/editor/EditorSmallWindow.h"

namespace pardo {

/// How a search of the text view goes.
struct SearchOptions {
    bool wrapAround = false;
    bool caseSensitive = false;
    bool backwards = false;
    bool fromTop = false;
};

/// The first place of `wanted` in `text` from a position on (backwards: the last one that begins before it),
/// going on from the other end with wrap-around until the position is reached again. Nothing for an empty text
/// sought or when there is no such place.
std::optional<size_t> findInText(std::string_view text, std::string_view wanted, size_t from,
                                 const SearchOptions& options);

/// What the text view searches for, kept between searches.
struct SearchState {
    std::string searchText;
    std::string replaceText;
    SearchOptions options;
};

/// The find (template 202) and replace (template 203) windows of the text view: a text sought, for the replace
/// window a replacement, and the four options. They hide once a search starts from them, and show again when asked.
class TextSearchWindow : public EditorSmallWindow {
public:
    static constexpr int32_t kFindWindow = 20720;
    static constexpr int32_t kReplaceWindow = 20721;
    static constexpr int32_t kSearchText = 1;
    static constexpr int32_t kReplaceText = 2;
    static constexpr int32_t kFromTop = 11;
    static constexpr int32_t kBackwards = 12;
    static constexpr int32_t kCaseSensitive = 13;
    static constexpr int32_t kWrapAround = 14;
    static constexpr int32_t kReplaceAll = 200;
    static constexpr int32_t kFindOnly = 201;

    using EditorSmallWindow::EditorSmallWindow;

    static const BuiltInWindowRow& findRow();
    static const BuiltInWindowRow& replaceRow();

    bool replaces() const { return row().windowId == kReplaceWindow; }
    SearchOptions options() const;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void updateControls() override;

private:
    void startSearch(bool replace, bool all);
};

/// The find window: the text sought and the options; its default button finds.
class TextFindWindow final : public TextSearchWindow {
public:
    using TextSearchWindow::TextSearchWindow;
};

/// The replace window: also the replacement, and buttons that replace every hit or only find.
class TextReplaceWindow final : public TextSearchWindow {
public:
    using TextSearchWindow::TextSearchWindow;
};

}  // namespace pardo

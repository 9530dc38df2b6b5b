/*
 * Passes the notation's requests about a window's menus on to the window. The bar is fetched from
 * the window anew in each request that needs it, so a bar that came or went since the last request
 * is noticed; without one the answer is 0, an empty string or false. Finding a menu by key,
 * reading its key and installing it go through window_menus, which takes the window and not the
 * bar, with the keys converted between the two forms on the way.
 */
#include "runtime/livewindows/InstanceMenuBar.h"

#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/windows/WindowInstance.h"
#include "runtime/windows/WindowMenus.h"

namespace pardo::live_windows {
namespace {

/// The menu bar band of a window instance.
class InstanceMenuBar final : public paths::LiveMenuBar {
public:
    explicit InstanceMenuBar(WindowInstance& window) : m_window(window) {}

    bool exists() const override { return m_window.menuBar() != nullptr; }
    int32_t menuCount() const override {
        const WindowMenuBar* bar = m_window.menuBar();
        return bar ? bar->menuCount() : 0;
    }
    // The key is compared by window_menus, so the null check that the title search makes is not
    // made here.
    int32_t placeOf(const paths::LiveMenuKey& key) const override {
        return window_menus::placeOf(m_window, keyOf(key));
    }
    paths::LiveMenuKey keyAt(int32_t place) const override {
        const window_menus::Key key = window_menus::keyAt(m_window, place);
        return {key.library, key.number};
    }
    int32_t placeOfTitle(std::string_view title) const override {
        const WindowMenuBar* bar = m_window.menuBar();
        return bar ? bar->findMenuByTitle(title) : 0;
    }
    std::string title(int32_t place) const override {
        const WindowMenuBar* bar = m_window.menuBar();
        return bar ? bar->title(place) : std::string();
    }
    // False means either that there is no bar or that the bar refused; the caller cannot tell the
    // two apart.
    bool setTitle(int32_t place, std::string_view title) override {
        WindowMenuBar* bar = m_window.menuBar();
        return bar && bar->setTitle(place, title);
    }
    bool isEnabled(int32_t place) const override {
        const WindowMenuBar* bar = m_window.menuBar();
        return bar && bar->isMenuEnabled(place);
    }
    bool setEnabled(int32_t place, bool enabled) override {
        WindowMenuBar* bar = m_window.menuBar();
        return bar && bar->enableMenu(place, enabled);
    }
    bool remove(int32_t place) override {
        WindowMenuBar* bar = m_window.menuBar();
        return bar && bar->removeMenu(place);
    }
    int32_t install(const paths::LiveMenuKey& key, int32_t position, bool quiet) override {
        return window_menus::install(m_window, keyOf(key), position, quiet);
    }

private:
    static window_menus::Key keyOf(const paths::LiveMenuKey& key) { return {key.library, key.number}; }

    // Held without a check that the window is still open, so callers must have that from isLive()
    // first.
    WindowInstance& m_window;
};

}  // namespace

std::unique_ptr<paths::LiveMenuBar> makeInstanceMenuBar(WindowInstance& window) {
    return std::make_unique<InstanceMenuBar>(window);
}

}  // namespace pardo::live_windows

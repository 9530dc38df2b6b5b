#pragma once

#include <cstdint>
#include <memory>

#include "runtime/desktop/colours/ColourMap.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

class Library;

/// The window in which the user changes a library's colour map: the standard colours in one grid, the library's
/// 272 slots in another, and a standard colour dragged onto a slot takes its place. Closing it keeps the changes
/// (they are stored as the library's "#COLORMAP" and its windows redrawn); cancelling or closing it for another
/// library drops them. At most one exists.
class ColourPaletteWindow : public WindowObject {
public:
    static constexpr int32_t kWindowId = 70;

    explicit ColourPaletteWindow(Library& library);

    Library& library() const { return m_library; }
    const ColourMap& workingMap() const { return m_working; }
    const ColourMap& standardMap() const { return m_standard; }

    void notify(int32_t code, int32_t a, int32_t b) override;
    void defaultEventAction(Event& event, EventSlot& slot) override;

    static constexpr int32_t kStandardGrid = 8000;
    static constexpr int32_t kLibraryGrid = 8001;

private:
    friend int32_t openColourPaletteWindow(Library& library);
    void build();
    void makeGrid(int32_t id, int32_t placeholder, const ColourMap& map, bool source);
    void showCellDetails(int32_t grid, int32_t cell);
    void setFieldText(int32_t field, std::string_view text);
    void reset();
    /// Closes the window; with `keep` the working map becomes the library's, stored and shown in its windows.
    void close(bool keep);
    void storeChanges();

    Library& m_library;
    ColourMap m_standard;
    ColourMap m_working;
};

/// Opens the colour-palette window for the library, or brings it to the front when it edits that library already;
/// one that edits another library closes first, keeping its changes. Answers 0, or the refusal of a library whose
/// map may not change.
int32_t openColourPaletteWindow(Library& library);

}  // namespace pardo

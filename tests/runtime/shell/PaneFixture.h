#pragma once

#include <memory>
#include <string>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo::panes {

/// A field that shows its text at the top left of its content, through whatever panes it lies in.
class LabelField : public ScreenObject {
public:
    LabelField(int32_t number, const ScreenRect& rect, ColourValue background)
        : ScreenObject(kFieldKind, 0, nullptr, rect) {
        setNumber(number);
        setFrame(true);
        setBackground(background, 0);
    }
    bool canEnter() const override { return true; }
    void paintPane(const PaneView& view, const ScreenRect& clip) override {
        NativeDrawing* record = drawing();
        if (!record) return;
        DrawingPass pass(*record, clip);
        const ScreenRect inside = getContentRect().translated(view.offset);
        record->drawText(inside.left + 2, inside.top + 1, text(), attributes().font, 0, kBlackColour);
    }

    static constexpr int32_t kFieldKind = 1100;
};

/// A container of fields, painted with its background and frame.
class Box : public WindowObject {
public:
    Box(const ScreenRect& rect, ColourValue background) : WindowObject(0, kBoxKind, rect) {
        setFrame(true);
        setBackground(background, 0);
    }
    template <class T>
    T& add(std::unique_ptr<T> child) {
        return static_cast<T&>(insertChild(std::move(child)));
    }

    static constexpr int32_t kBoxKind = 1101;
};

/// A window of nested boxes: an outer box split into two panes side by side, holding an inner box split into two
/// panes one above the other, which holds the fields. Every field thus shows in four combinations of panes.
struct NestedWindow {
    explicit NestedWindow(kit::Desk& desk, const ScreenRect& frame = {20, 20, 520, 420}) {
        initDefaultFonts(false);
        auto root = std::make_unique<WindowObject>(0, kRootKind);
        window = root.get();
        window->setBackground(0xE0E0E0, 0);
        outer = &static_cast<Box&>(window->insertChild(std::make_unique<Box>(ScreenRect{10, 10, 470, 360}, 0xFFF0D0)));
        inner = &outer->add(std::make_unique<Box>(ScreenRect{20, 20, 200, 320}, 0xD0F0FF));
        for (int i = 0; i < kFields; ++i) {
            fields[i] = &inner->add(std::make_unique<LabelField>(i + 1, ScreenRect{30, 30 + 28 * i, 180, 52 + 28 * i},
                                                                 i % 2 ? 0xFFFFFF : 0xF0FFF0));
            fields[i]->setText("Field " + std::to_string(i + 1), false);
        }
        // The right pane of the outer box shows a box of its own, further along the same content.
        right = &outer->add(std::make_unique<Box>(ScreenRect{250, 20, 450, 200}, 0xE0FFE0));
        for (int i = 0; i < kRightFields; ++i) {
            auto& field = right->add(
                std::make_unique<LabelField>(100 + i, ScreenRect{260, 30 + 40 * i, 440, 60 + 40 * i}, 0xFFFFFF));
            field.setText("Right " + std::to_string(i + 1), false);
        }
        native = &openNativeWindow(std::move(root), frame, kDocumentType, false);
        native->setOwnerObject(window, false);
        native->setCurrentField(fields[0]);
        native->bringToFront(true);
        window->open();
        outer->splitPanes(false, kOuterSplit);
        inner->splitPanes(true, kInnerSplit);
        desk.run();
    }

    WindowId handle() const { return native->handle(); }
    /// A copy of the window's client pixels.
    Image pixels() const { return *windowManager().image(native->handle()); }

    static constexpr int kFields = 8;
    static constexpr int kRightFields = 4;
    static constexpr int kOuterSplit = 230;
    static constexpr int kInnerSplit = 140;
    static constexpr int32_t kRootKind = 1102;
    static constexpr uint16_t kDocumentType = static_cast<uint16_t>(WindowKind::Document);

    WindowObject* window = nullptr;
    Box* outer = nullptr;
    Box* inner = nullptr;
    Box* right = nullptr;
    LabelField* fields[kFields] = {};
    NativeWindow* native = nullptr;
};

}  // namespace pardo::panes

// A list field and a grid over a list of 1,000,000 lines, painting their last page, against the same page of a
// 100-line list: the page costs the same wherever it lies, since only the lines in view are read, in place.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/desktop/Display.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/shell/objects/WindowObject.h"

namespace {

using namespace pardo;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int32_t kLongList = 1'000'000;
constexpr int32_t kShortList = 100;
constexpr int kPaints = 400;
constexpr int kTurns = 5;
constexpr double kAllowedRatio = 1.2;
constexpr int32_t kWindowKind = 1102;
constexpr ScreenRect kFieldRect{10, 10, 410, 510};
/// The grid's stored layout: a header, and rows a column field high below it, its columns side by side.
constexpr int kHeaderHeight = 16;
constexpr int kRowHeight = 20;
constexpr int kColumnWidth = 150;

/// A list of text and number columns, its cells as a list variable's are.
std::unique_ptr<ListValue> makeList(int32_t rows) {
    auto list = std::make_unique<ListValue>();
    list->defineColumn(1, {}, {DataType::Character, 0, 40});
    list->defineColumn(2, {}, {DataType::Integer, 0, 0});
    for (int32_t row = 1; row <= rows; ++row) {
        (void)list->setCellGrowing(row, 1, Value::ofText(fmt::format("Line number {}", row)));
        (void)list->setCellGrowing(row, 2, Value::ofInt(row));
    }
    return list;
}

/// The field kinds over a list of their own, in place of a list variable's.
template <class Field>
class Shown final : public Field {
public:
    Shown(const FieldDefinition& definition, ListValue& list) : Field(definition), m_list(list) {}
    ListValue* list() const override { return &m_list; }

private:
    ListValue& m_list;
};

FieldDefinition definitionOf(int16_t kind, int32_t number) {
    FieldDefinition d;
    d.itemKind = kind;
    d.number = number;
    d.identifier = 1000 + number;
    d.rect = kFieldRect;
    return d;
}

struct Page {
    explicit Page(ListValue& list) {
        auto root = std::make_unique<WindowObject>(0, kWindowKind);
        window = root.get();
        auto listField = std::make_unique<Shown<ListField>>(definitionOf(5, 1), list);
        FieldDefinition gridDefinition = definitionOf(12, 2);
        gridDefinition.panes.heights = {kHeaderHeight, kHeaderHeight + kRowHeight, kHeaderHeight + kRowHeight};
        auto gridField = std::make_unique<Shown<GridField>>(std::move(gridDefinition), list);
        for (int column = 0; column < 2; ++column) {
            FieldDefinition c = definitionOf(0, 3 + column);
            c.container = 2;
            // Below the grid's header, side by side.
            c.rect = {column * kColumnWidth, kHeaderHeight, (column + 1) * kColumnWidth, kHeaderHeight + kRowHeight};
            gridField->adoptColumn(c);
        }
        this->list = &static_cast<ListViewField&>(window->insertChild(std::move(listField)));
        grid = &static_cast<ListViewField&>(window->insertChild(std::move(gridField)));
        grid->setRectQuiet(kFieldRect.translated(kFieldRect.width() + 10, 0));
        native = &openNativeWindow(std::move(root), {0, 0, kWidth, kHeight},
                                   static_cast<uint16_t>(WindowKind::Document), false);
        native->show(true);
        window->open();
        for (ListViewField* field : {this->list, grid}) {
            field->redisplayValue();
            field->chooseRow(list.rowCount());  // the last page
        }
    }
    ~Page() { native->closeWindow(true); }

    WindowObject* window = nullptr;
    ListViewField* list = nullptr;
    ListViewField* grid = nullptr;
    NativeWindow* native = nullptr;
};

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double paintLastPage(ListViewField& field) {
    return secondsOf([&] {
        for (int i = 0; i < kPaints; ++i) field.paint(field.rect());
    });
}

}  // namespace

int main() {
    if (!platform::desktop::Display::open("list-fields-bench", "offscreen")) {
        fmt::print("no offscreen display\n");
        return 1;
    }
    windowManager().reset(kWidth, kHeight);
    initDefaultFonts(false);
    const std::unique_ptr<ListValue> longList = makeList(kLongList);
    const std::unique_ptr<ListValue> shortList = makeList(kShortList);
    Page longPage(*longList);
    Page shortPage(*shortList);
    fmt::print("{:<52}{:>14}{:>14}{:>8}\n", "", "1,000,000 (ms)", "100 (ms)", "ratio");
    for (const bool grid : {false, true}) {
        double best = 1e9, ours = 0, theirs = 0;
        for (int turn = 0; turn < kTurns; ++turn) {
            const double l = paintLastPage(grid ? *longPage.grid : *longPage.list);
            const double s = paintLastPage(grid ? *shortPage.grid : *shortPage.list);
            if (l / s < best) {
                best = l / s;
                ours = l;
                theirs = s;
            }
        }
        fmt::print("{:<52}{:>14.1f}{:>14.1f}{:>8.2f}  (at most {:.1f})\n",
                   grid ? "grid of 2 columns, last page painted x400" : "list field, last page painted x400",
                   ours * 1000, theirs * 1000, best, kAllowedRatio);
    }
    return 0;
}

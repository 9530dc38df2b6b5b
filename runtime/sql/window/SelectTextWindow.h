#pragma once

#include <cstdint>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"

namespace pardo {

class TextField;

/// Window 7194: the SELECT statement of a query class, laid out over several lines, in one text field that fills
/// the window in the runtime's fixed-pitch font. Only one shows at a time: a newer text replaces the window.
class SelectTextWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 7194;
    static constexpr int32_t kTemplateId = 2200;
    static constexpr int32_t kTextField = 1;

    SelectTextWindow(const BuiltInWindowRow& row, Library* library, std::string text);

    /// Closes the open window 7194, if any, and shows the text in a new one. Null in a runtime that makes no
    /// fields, where nothing can show.
    static SelectTextWindow* show(std::string text);

    TextField* textField() const;

protected:
    void build() override;

private:
    std::string m_text;
};

}  // namespace pardo

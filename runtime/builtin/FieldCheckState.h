#pragma once

#include <cstdint>
#include <unordered_map>

#include "runtime/foundation/core/Service.h"

namespace pardo {

class ScreenObject;

/// Whether the buttons of built-in windows (check boxes and radio buttons) are checked. The field framework's buttons
/// keep their own state; for any other field the state is kept beside the object, so that built-in windows work the
/// same with fields that only show themselves.
class FieldCheckState {
public:
    virtual ~FieldCheckState() = default;
    virtual bool isChecked(const ScreenObject& button) const;
    virtual void setChecked(ScreenObject& button, bool checked);
    /// The user clicked a check box: one that does not change itself is changed here.
    virtual void checkBoxClicked(ScreenObject& box);

private:
    /// By the objects' serial numbers, which are never used twice.
    std::unordered_map<uint32_t, bool> m_checked;
};

inline FieldCheckState& fieldCheckState() {
    return Service<FieldCheckState>::get();
}

}  // namespace pardo

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// DATALOOKUP: loads the (key, value) rows of input port 2 into memory, then passes the rows of input port 1 on with
/// the value that each one's key stands for. The first row of a key wins; keys are compared exactly.
class CLookupComponent final : public CComponent {
public:
    CLookupComponent();

    bool prepare() override;
    bool step() override;

private:
    struct KeyHash : std::hash<std::u16string_view> {
        using is_transparent = void;
    };
    using Value = std::optional<std::u16string>;

    bool load();
    void store(const CKesTable& pairs);
    void fillValues(const CKesTable& input, CKesMemTable& output) const;

    std::unordered_map<std::u16string, Value, KeyHash, std::equal_to<>> m_values;
    bool m_valuesAreUnicode = false;
    bool m_loaded = false;
    size_t m_keyColumn = 0;  ///< from 0, like the next
    size_t m_valueColumn = 0;
    std::u16string m_defaultValue;
    bool m_keyIsDefault = false;
};

}  // namespace QRNClasses

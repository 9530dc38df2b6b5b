#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/LogType.h"

/// One entry of the process log on its way to the outputs. All texts are UTF-8.
struct KES_API CKesLogMessage {
    static constexpr size_t kArgumentCount = 5;

    uint32_t line = 0;
    eLogType type = eLogType::Info;
    int32_t code = 0;
    uint32_t counter = 0;  ///< Running number, given when the entry is handed to the outputs.
    std::string timestamp;
    std::string module;
    std::string file;
    std::string function;
    std::string group;
    std::string application;
    std::string text;  ///< Its placeholders are "%s".
    std::array<std::string, kArgumentCount> arguments;

    /// The text with its first five placeholders filled. What an argument contains is never taken for a placeholder.
    [[nodiscard]] std::string filledText() const;
};

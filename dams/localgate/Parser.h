#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dams/protocol/LocalSql.h"

namespace localgate {

/// Holds the records of one parsed statement; they stay where they are until the arena goes.
class Arena {
public:
    template <class Record>
    Record* make() {
        m_blocks.push_back(std::make_unique<std::byte[]>(sizeof(Record)));
        return new (m_blocks.back().get()) Record{};
    }
    const char* copy(std::string_view text);

private:
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
};

/// Why a statement does not parse: the number of its message and where the reading stopped.
struct SyntaxError {
    int16_t number = 0;
    size_t position = 0;
};

namespace syntax_error {
constexpr int16_t kUnknownStatement = 8853;
constexpr int16_t kNameExpected = 8854;
constexpr int16_t kOutOfPlace = 8855;
constexpr int16_t kUnterminatedText = 8856;
constexpr int16_t kValueExpected = 8857;
constexpr int16_t kTrailingText = 8858;
constexpr int16_t kUnknownType = 8859;
constexpr int16_t kTooDeep = 8850;
}  // namespace syntax_error

/// The message of a syntax error, as the module reports it.
std::string syntaxMessage(const SyntaxError& error, std::string_view statement);

/// A parsed statement and the arena of its records. `hostVariables` counts the "?" markers.
struct ParsedStatement {
    Arena arena;
    LocalStatement* statement = nullptr;
    int hostVariables = 0;
};

/// Parses one statement of the dialect; null with `error` set when it is not one.
std::unique_ptr<ParsedStatement> parseStatement(std::string_view text, SyntaxError& error);

}  // namespace localgate

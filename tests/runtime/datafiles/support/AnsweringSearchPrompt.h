#pragma once

#include <cstdint>

#include "runtime/datafiles/commands/SearchPrompt.h"

namespace test {

/// A search prompt that gives the answer it is told to, and counts how often it was asked.
class AnsweringSearchPrompt : public pardo::SearchPrompt {
public:
    int32_t promptForSearch() override {
        ++asked;
        return answer;
    }
    int32_t answer = UseCurrentSearch;
    int asked = 0;
};

}  // namespace test

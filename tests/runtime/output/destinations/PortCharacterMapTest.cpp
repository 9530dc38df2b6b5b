#include "runtime/output/destinations/PortCharacterMap.h"

#include <gtest/gtest.h>

#include <map>

namespace pardo {
namespace {

TEST(PortCharacterMap, EntriesGiveTheirBytesAndOtherHighCharactersBecomeSpaces) {
    const std::map<int, std::string_view> texts = {
        {360, "[e9]82 [C4]8e"},           // lower-case digits count as well
        {361, "x[41] 61 62  junk [80]"},  // several bytes; an entry of none drops its character
        {363, "[42]42"},                  // behind the first missing text: not read
    };
    PortCharacterMap map;
    map.load([&](int number) {
        const auto found = texts.find(number);
        return found != texts.end() ? found->second : std::string_view();
    });
    const struct {
        std::string_view text, written;
    } cases[] = {
        {"\xE9\xC4", "\x82\x8E"},
        {"A-B", "ab-B"},
        {"\x80|\xC8|~|\x7F", "| |~| "},  // 200 has no entry: a space, as from 127 on
    };
    for (const auto& [text, written] : cases) EXPECT_EQ(map.translate(text), written) << text;
}

TEST(PortCharacterMap, TheRuntimesTextsMapItsLettersToCodePage850) {
    PortCharacterMap map;
    map.loadResources();
    EXPECT_EQ(map.translate("caf\xE9 \xDF"), "caf\x82 \xE1");
}

}  // namespace
}  // namespace pardo

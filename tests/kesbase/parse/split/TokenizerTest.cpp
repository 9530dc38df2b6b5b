/*
 * Cuts C strings into tokens at a delimiter, with optional quotes. Unlike the splitters, the
 * tokenizer counts an empty text as one empty token and a delimiter at the end as the start of
 * another.
 */
#include <gtest/gtest.h>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/parse/split/CKesTokenizer.h"

namespace {

using Tokens = std::vector<std::string>;

Tokens remainingTokens(CKesTokenizer& tokenizer, bool strip) {
    // The pointers are turned into strings after the last token is taken, so earlier tokens must
    // stay valid while later ones are cut.
    std::vector<const char*> tokens;
    while (!tokenizer.eos()) tokens.push_back(tokenizer.getNextToken(strip));
    EXPECT_EQ(tokenizer.getNextToken(strip), nullptr);
    return {tokens.begin(), tokens.end()};
}

TEST(Tokenizer, CutsTokens) {
    // Without strip the quotes still protect a delimiter but stay in the token.
    const struct {
        const char* text;
        const char* delimiter;
        const char* quote;
        bool strip;
        Tokens tokens;
    } cases[] = {
        {"", ",", "", false, {""}},
        {",a,,b,", ",", "", false, {"", "a", "", "b", ""}},
        {"a::b:c", "::", "", false, {"a", "b:c"}},
        {"a,b", "", "", false, {"a,b"}},
        {"'x,y',z", ",", "'", true, {"x,y", "z"}},
        {"'x,y',z", ",", "'", false, {"'x,y'", "z"}},
        {"a'b,c',',d','open,end", ",", "'", true, {"a'b", "c'", ",d", "'open,end"}},
        {"<>a,b<>,<", ",", "<>", true, {"a,b", "<"}},
    };
    for (const auto& [text, delimiter, quote, strip, tokens] : cases) {
        CKesTokenizer tokenizer(text);
        tokenizer.setDelimiter(delimiter);
        tokenizer.setQuoteCharacter(quote);
        EXPECT_EQ(remainingTokens(tokenizer, strip), tokens) << text;
    }
}

TEST(Tokenizer, StartsOverWithBlanksWhenTheTextChanges) {
    CKesTokenizer tokenizer("a,b c");
    tokenizer.setDelimiter(",");
    EXPECT_STREQ(tokenizer.getNextToken(), "a");
    // Adds two characters, " d". The text is then read from its beginning with a blank as
    // delimiter, so the comma set before no longer separates.
    tokenizer.append(" def", 2);
    EXPECT_EQ(remainingTokens(tokenizer, false), (Tokens{"a,b", "c", "d"}));
    EXPECT_THROW(tokenizer.setQuoteCharacter(nullptr), KesException);
}

}  // namespace

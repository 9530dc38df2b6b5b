#include "kesbase/foundation/util/CKesTok.h"

#include <string>
#include <string_view>

namespace {

template <typename View>
std::vector<KesString> split(View text, View delimiters) {
    std::vector<KesString> tokens;
    for (size_t start = text.find_first_not_of(delimiters); start != View::npos;) {
        const size_t end = text.find_first_of(delimiters, start);
        tokens.emplace_back(text.substr(start, end - start));
        start = text.find_first_not_of(delimiters, end);
    }
    return tokens;
}

}  // namespace

CKesTok::CKesTok(const KesString& text, const KesString& delimiters)
    : m_tokens(text.isUnicode() || delimiters.isUnicode()
                   ? split<std::u16string_view>(text.toUtf16(), delimiters.toUtf16())
                   : split(text.bytes(), delimiters.bytes())) {}

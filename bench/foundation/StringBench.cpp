// Short strings against std::string, and conversions against an ICU converter that stays open.

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <string>

#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/text/Encoding.h"
#include "kesbase/foundation/text/KesString.h"

namespace {

/// Hides the text from the optimiser.
const char* shortText() {
    const char* text = "customer_id";
    // The compiler has to assume that the pointer may have changed, so it can't work out the
    // text's length or contents in advance.
    benchmark::DoNotOptimize(text);
    return text;
}

template <typename String>
void construct(benchmark::State& state) {
    for (auto _ : state) {
        String text(shortText());
        benchmark::DoNotOptimize(text);
    }
}

template <typename String>
void copy(benchmark::State& state) {
    const String original(shortText());
    for (auto _ : state) {
        String text(original);
        benchmark::DoNotOptimize(text);
    }
}

template <typename String>
void assign(benchmark::State& state) {
    const String original(shortText());
    String text;
    for (auto _ : state) {
        // The target outlives the round, so from the second round on this overwrites a string that
        // already holds the same text.
        text = original;
        benchmark::DoNotOptimize(text);
    }
}

template <typename String>
void append(benchmark::State& state) {
    const String piece(shortText());
    String text;
    for (auto _ : state) {
        // Clearing a std::string keeps its storage in practice, so later rounds measure the
        // appending of 2 * 11 = 22 characters rather than the allocation.
        text.clear();
        text += shortText();
        text += piece;
        benchmark::DoNotOptimize(text);
    }
}

template <typename String>
void compare(benchmark::State& state) {
    String first(shortText());
    const String second(shortText());
    for (auto _ : state) {
        // Marks first as possibly modified, which keeps the comparison from being done once and
        // moved out of the loop. That is why first is not const.
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(first == second);
    }
}

// The last line has no semicolon because the use of the macro supplies it.
#define BESIDE_STD_STRING(operation)            \
    BENCHMARK_TEMPLATE(operation, std::string); \
    BENCHMARK_TEMPLATE(operation, KesString)

BESIDE_STD_STRING(construct);
BESIDE_STD_STRING(copy);
BESIDE_STD_STRING(assign);
BESIDE_STD_STRING(append);
BESIDE_STD_STRING(compare);

constexpr std::string_view kAsciiCell = "Hauptstrasse 12, 80331 Muenchen";
constexpr std::string_view kUtf8Cell = "Hauptstraße 12, 80331 München";
// The literal is split after \xDF because a hex escape takes in all hex digits that follow, and
// the "e" would become part of it. "n" is no hex digit, so \xFC needs no split. Both bytes mean
// the same letters in ISO-8859-1 and windows-1252, so one cell serves both.
constexpr std::string_view kLatin1Cell =
    "Hauptstra\xDF"
    "e 12, 80331 M\xFCnchen";

void decode(benchmark::State& state, const char* name, std::string_view cell) {
    const kes::Encoding encoding = kes::Encoding::find(name).value();
    std::u16string units;
    for (auto _ : state) {
        units.clear();
        benchmark::DoNotOptimize(encoding.decode(cell, units));
    }
}

void decodeWithIcu(benchmark::State& state, const char* name, std::string_view cell) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUConverterPointer converter(ucnv_open(name, &status));
    // None of the encodings used here yields more UTF-16 units than it has bytes, and one more
    // unit leaves room for the terminating null: the 31 bytes of kAsciiCell get 32 units.
    std::u16string units(cell.size() + 1, u'\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(ucnv_toUChars(converter.getAlias(), units.data(), static_cast<int32_t>(units.size()),
                                               cell.data(), static_cast<int32_t>(cell.size()), &status));
    }
}

#define BESIDE_ICU(label, name, cell)             \
    BENCHMARK_CAPTURE(decode, label, name, cell); \
    BENCHMARK_CAPTURE(decodeWithIcu, label, name, cell)

BESIDE_ICU(ascii, "UTF-8", kAsciiCell);
BESIDE_ICU(utf8, "UTF-8", kUtf8Cell);
BESIDE_ICU(latin1, "ISO-8859-1", kLatin1Cell);
BESIDE_ICU(windows1252, "windows-1252", kLatin1Cell);

void growBuffer(benchmark::State& state) {
    for (auto _ : state) {
        CKesBuffer buffer;
        // The buffer starts empty in each round, so its growth is part of the time: 10,000 appends
        // of 31 bytes make 310,000 bytes.
        for (int64_t i = 0; i < state.range(0); ++i) buffer.append(kAsciiCell.data(), kAsciiCell.size());
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(growBuffer)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

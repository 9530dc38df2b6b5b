#include "dbi/internal/sqlite/SqliteTypes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "kesbase/db/plugin/Catalog.h"
#include "platform/Ascii.h"

namespace dqsqlite {
namespace {

using kes::ColumnList;
using kes::LogicalType;
using kes::TypeList;

enum class OdbcType : int32_t {
    WideVarChar = -9,
    BigInt = -5,
    VarBinary = -3,
    Double = 8,
    VarChar = 12,
    Timestamp = 93
};

/// What the types of one logical type share.
struct Family {
    const char* logicalType;
    OdbcType odbcType;
    const char* literalQuote;
    bool canBeLong;
};

constexpr Family kInteger{LogicalType::kInteger, OdbcType::BigInt, "", false};
constexpr Family kFloat{LogicalType::kFloat, OdbcType::Double, "", false};
constexpr Family kString{LogicalType::kString, OdbcType::VarChar, "'", true};
constexpr Family kUnicode{LogicalType::kUnicode, OdbcType::WideVarChar, "'", true};
constexpr Family kBinary{LogicalType::kBinary, OdbcType::VarBinary, "'", true};
constexpr Family kDateTime{LogicalType::kDateTime, OdbcType::Timestamp, "'", false};

struct OfferedType {
    const char* name;
    const Family& family;
    int64_t size;
    int64_t maximumScale;
    const char* createParameters;
};

constexpr int64_t kLongestValue = 1'000'000'000;
constexpr int64_t kIntegerDigits = 19;
constexpr int64_t kMantissaBits = 53;
constexpr int64_t kDateTimeLength = 35;  // with nanoseconds and a zone
constexpr int64_t kFractionDigits = 9;

/// Of types that suit a column equally well, the earlier is proposed.
constexpr OfferedType kOfferedTypes[] = {
    {"integer", kInteger, kIntegerDigits, 0, ""},
    {"real", kFloat, kMantissaBits, kMantissaBits, ""},
    {"numeric", kFloat, kLongestValue, kLongestValue, "precision,scale"},
    {"decimal", kFloat, kLongestValue, kLongestValue, "precision,scale"},
    {"varchar", kString, kLongestValue, 0, "max length"},
    {"clob", kString, kLongestValue, 0, ""},
    {"nvarchar", kUnicode, kLongestValue, 0, "max length"},
    {"text", kUnicode, kLongestValue, 0, ""},
    {"blob", kBinary, kLongestValue, 0, ""},
    {"datetime", kDateTime, kDateTimeLength, kFractionDigits, ""},
    {"date", kDateTime, kDateTimeLength, 0, ""},
    {"time", kDateTime, kDateTimeLength, kFractionDigits, ""},
};

/// The first fragment found in a type name decides, much as it does for SQLite's own affinities.
constexpr std::pair<std::string_view, const Family*> kNameFragments[] = {
    {"int", &kInteger},   {"bool", &kInteger},  {"blob", &kBinary}, {"binary", &kBinary},
    {"date", &kDateTime}, {"time", &kDateTime}, {"real", &kFloat},  {"floa", &kFloat},
    {"doub", &kFloat},    {"num", &kFloat},     {"dec", &kFloat},
};

const Family& familyOf(std::string_view typeName) {
    const std::string name = platform::ascii::lower(typeName);
    for (const auto& [fragment, family] : kNameFragments) {
        if (name.find(fragment) != std::string::npos) return *family;
    }
    return kUnicode;
}

/// Removes the text up to and including the first of the separators, and answers what stood before it.
std::string_view takeUntil(std::string_view& text, std::string_view separators) {
    const std::string_view part = text.substr(0, text.find_first_of(separators));
    text.remove_prefix(std::min(part.size() + 1, text.size()));
    return platform::ascii::trim(part);
}

}  // namespace

void listTypes(CKesMemTable& types) {
    types.resizeTable(TypeList::kColumnCount, 0);
    for (const OfferedType& type : kOfferedTypes) {
        const size_t row = types.getRowCount();
        types.setValue(TypeList::kName, row, type.name);
        types.setValue(TypeList::kLogicalType, row, type.family.logicalType);
        types.setValue(TypeList::kSize, row, type.size);
        types.setValue(TypeList::kMinimumScale, row, 0);
        types.setValue(TypeList::kMaximumScale, row, type.maximumScale);
        types.setValue(TypeList::kCreateParameters, row, type.createParameters);
        types.setValue(TypeList::kNullable, row, "1");
        types.setValue(TypeList::kFixedScale, row, "0");
        types.setValue(TypeList::kLiteralPrefix, row, type.family.literalQuote);
        types.setValue(TypeList::kLiteralSuffix, row, type.family.literalQuote);
    }
}

void describeDeclaredType(std::string_view declaration, size_t row, CKesMemTable& columns) {
    const std::string_view name = takeUntil(declaration, "(");
    std::string_view size = takeUntil(declaration, ",)");
    const std::string_view decimals = takeUntil(declaration, ")");
    const Family& family = familyOf(name);
    if (size.empty() && family.canBeLong) size = ColumnList::kLongObjectSize;

    columns.setValue(ColumnList::kTypeName, row, KesString::fromUtf8(name));
    columns.setValue(ColumnList::kSize, row, KesString(size));
    columns.setValue(ColumnList::kDecimals, row, KesString(decimals));
    columns.setValue(ColumnList::kDisplaySize, row, KesString(size));
    columns.setValue(ColumnList::kLiteralPrefix, row, family.literalQuote);
    columns.setValue(ColumnList::kSqlType, row, static_cast<int>(family.odbcType));
    columns.setValue(ColumnList::kLogicalType, row, family.logicalType);
}

}  // namespace dqsqlite

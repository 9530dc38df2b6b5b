// Which SQL functions, predicates, joins, unions and subqueries a driver supports.
#include <span>

#include "dbi/odbc/connection/CODBCConn.h"

namespace dqodbc {
namespace {

// Pairs one bit of a driver's answer with the name it is reported under. getInfo tests each bit
// with a bitwise AND, so a table may hold only constants that are masks, not those that number
// alternatives.
struct Feature {
    SQLUINTEGER bit;
    const char* name;
};

// SQL_AF_ALL is a bit of its own, for the ALL keyword inside an aggregate, and not the union of
// the others. A driver can set SQL_AF_SUM without it, and then only SUM is listed.
constexpr Feature kAggregates[] = {
    {SQL_AF_ALL, "ALL"}, {SQL_AF_AVG, "AVG"}, {SQL_AF_COUNT, "COUNT"}, {SQL_AF_DISTINCT, "DISTINCT"},
    {SQL_AF_MAX, "MAX"}, {SQL_AF_MIN, "MIN"}, {SQL_AF_SUM, "SUM"},
};
constexpr Feature kConversions[] = {
    {SQL_FN_CVT_CAST, "CAST"},
    {SQL_FN_CVT_CONVERT, "CONVERT"},
};
constexpr Feature kNumerics[] = {
    {SQL_FN_NUM_ABS, "ABS"},     {SQL_FN_NUM_ACOS, "ACOS"},       {SQL_FN_NUM_ASIN, "ASIN"},
    {SQL_FN_NUM_ATAN, "ATAN"},   {SQL_FN_NUM_ATAN2, "ATAN2"},     {SQL_FN_NUM_CEILING, "CEILING"},
    {SQL_FN_NUM_COS, "COS"},     {SQL_FN_NUM_COT, "COT"},         {SQL_FN_NUM_DEGREES, "DEGREES"},
    {SQL_FN_NUM_EXP, "EXPT"},    {SQL_FN_NUM_FLOOR, "FLOOR"},     {SQL_FN_NUM_LOG, "LOG"},
    {SQL_FN_NUM_LOG10, "LOG10"}, {SQL_FN_NUM_MOD, "MOD"},         {SQL_FN_NUM_PI, "PI"},
    {SQL_FN_NUM_POWER, "POWER"}, {SQL_FN_NUM_RADIANS, "RADIANS"}, {SQL_FN_NUM_RAND, "RAND"},
    {SQL_FN_NUM_ROUND, "ROUND"}, {SQL_FN_NUM_SIGN, "SIGN"},       {SQL_FN_NUM_SIN, "SIN"},
    {SQL_FN_NUM_SQRT, "SQRT"},   {SQL_FN_NUM_TAN, "TAN"},         {SQL_FN_NUM_TRUNCATE, "TRUNCATE"},
};
constexpr Feature kDateTimes[] = {
    {SQL_SDF_CURRENT_DATE, "CURRENT_DATE"},
    {SQL_SDF_CURRENT_TIME, "CURRENT_TIME"},
    {SQL_SDF_CURRENT_TIMESTAMP, "CURRENT_TIMESTAMP"},
};
// Several of these take strings, but they return numbers, which is why they are reported as
// NUMERIC_VALUE. BIT_LENGTH and POSITION also occur in kStrings, so only the subgroup tells the
// two reports apart.
constexpr Feature kNumericValues[] = {
    {SQL_SNVF_BIT_LENGTH, "BIT_LENGTH"},
    {SQL_SNVF_CHAR_LENGTH, "CHAR_LENGTH"},
    {SQL_SNVF_CHARACTER_LENGTH, "CHARACTER_LENGTH"},
    {SQL_SNVF_EXTRACT, "EXTRACT"},
    {SQL_SNVF_OCTET_LENGTH, "OCTET_LENGTH"},
    {SQL_SNVF_POSITION, "POSITION"},
};
// The SQL_SSF_ bits are numbered independently of the SQL_FN_STR_ bits in kStrings: bit 1 means
// CONVERT here and CONCAT there. A table must therefore stay paired with its own information type
// in kQuestions.
constexpr Feature kSql92Strings[] = {
    {SQL_SSF_CONVERT, "CONVERT"},
    {SQL_SSF_LOWER, "LOWER"},
    {SQL_SSF_UPPER, "UPPER"},
    {SQL_SSF_SUBSTRING, "SUBSTRING"},
    {SQL_SSF_TRANSLATE, "TRANSLATE"},
    {SQL_SSF_TRIM_BOTH, "TRIM_BOTH"},
    {SQL_SSF_TRIM_LEADING, "TRIM_LEADING"},
    {SQL_SSF_TRIM_TRAILING, "TRIM_TRAILING"},
};
constexpr Feature kStrings[] = {
    {SQL_FN_STR_ASCII, "ASCII"},
    {SQL_FN_STR_BIT_LENGTH, "BIT_LENGTH"},
    {SQL_FN_STR_CHAR, "CHAR"},
    {SQL_FN_STR_CHAR_LENGTH, "CHAR_LENGTH"},
    {SQL_FN_STR_CHARACTER_LENGTH, "CHARACTER_LENGTH"},
    {SQL_FN_STR_CONCAT, "CONCAT"},
    {SQL_FN_STR_DIFFERENCE, "DIFFERENCE"},
    {SQL_FN_STR_INSERT, "INSERT"},
    {SQL_FN_STR_LCASE, "LCASE"},
    {SQL_FN_STR_LEFT, "LEFT"},
    {SQL_FN_STR_LENGTH, "LENGTH"},
    {SQL_FN_STR_LOCATE, "LOCATE"},
    {SQL_FN_STR_LTRIM, "LTRIM"},
    {SQL_FN_STR_OCTET_LENGTH, "OCTET_LENGTH"},
    {SQL_FN_STR_POSITION, "POSITION"},
    {SQL_FN_STR_REPEAT, "REPEAT"},
    {SQL_FN_STR_REPLACE, "REPLACE"},
    {SQL_FN_STR_RIGHT, "RIGHT"},
    {SQL_FN_STR_RTRIM, "RTRIM"},
    {SQL_FN_STR_SOUNDEX, "SOUNDEX"},
    {SQL_FN_STR_SPACE, "SPACE"},
    {SQL_FN_STR_SUBSTRING, "SUBSTRING"},
    {SQL_FN_STR_UCASE, "UCASE"},
};
constexpr Feature kPredicates[] = {
    {SQL_SP_BETWEEN, "BETWEEN"},
    {SQL_SP_COMPARISON, "COMPARISON"},
    {SQL_SP_EXISTS, "EXISTS"},
    {SQL_SP_IN, "IN"},
    {SQL_SP_ISNOTNULL, "ISNOTNULL"},
    {SQL_SP_ISNULL, "ISNULL"},
    {SQL_SP_LIKE, "LIKE"},
    {SQL_SP_MATCH_FULL, "MATCH_FULL"},
    {SQL_SP_MATCH_PARTIAL, "MATCH_PARTIAL"},
    {SQL_SP_MATCH_UNIQUE_FULL, "MATCH_UNIQUE_FULL"},
    {SQL_SP_MATCH_UNIQUE_PARTIAL, "MATCH_UNIQUE_PARTIAL"},
    {SQL_SP_OVERLAPS, "OVERLAPS"},
    {SQL_SP_QUANTIFIED_COMPARISON, "QUANTIFIED_COMPARISON"},
    {SQL_SP_UNIQUE, "UNIQUE"},
};
constexpr Feature kJoins[] = {
    {SQL_SRJO_CORRESPONDING_CLAUSE, "CORRESPONDING_CLAUSE"},
    {SQL_SRJO_CROSS_JOIN, "CROSS_JOIN"},
    {SQL_SRJO_EXCEPT_JOIN, "EXCEPT_JOIN"},
    {SQL_SRJO_FULL_OUTER_JOIN, "FULL_OUTER_JOIN"},
    {SQL_SRJO_INNER_JOIN, "INNER_JOIN"},
    {SQL_SRJO_INTERSECT_JOIN, "INTERSECT_JOIN"},
    {SQL_SRJO_LEFT_OUTER_JOIN, "LEFT_OUTER_JOIN"},
    {SQL_SRJO_NATURAL_JOIN, "NATURAL_JOIN"},
    {SQL_SRJO_RIGHT_OUTER_JOIN, "RIGHT_OUTER_JOIN"},
    {SQL_SRJO_UNION_JOIN, "UNION_JOIN"},
};
// Some names are spelled as in kJoins on purpose of lookup: getInfo finds join rows by name, so
// LEFT_OUTER_JOIN from either question leads to the same row. An answer of 0x23, for example,
// marks the left, right and inner joins.
constexpr Feature kOuterJoins[] = {
    {SQL_OJ_LEFT, "LEFT_OUTER_JOIN"},     {SQL_OJ_RIGHT, "RIGHT_OUTER_JOIN"}, {SQL_OJ_FULL, "FULL_OUTER_JOIN"},
    {SQL_OJ_NESTED, "NESTED_OUTER_JOIN"}, {SQL_OJ_INNER, "INNER_JOIN"},
};
constexpr Feature kUnions[] = {
    {SQL_U_UNION, "UNION"},
    {SQL_U_UNION_ALL, "UNION_ALL"},
};
// The order of the entries, not the value of the bits, decides the order in which getInfo handles
// them.
constexpr Feature kSubqueries[] = {
    {SQL_SQ_CORRELATED_SUBQUERIES, "CORRELATED_SUBQUERIES"},
    {SQL_SQ_COMPARISON, "COMPARISON"},
    {SQL_SQ_EXISTS, "EXISTS"},
    {SQL_SQ_IN, "IN"},
    {SQL_SQ_QUANTIFIED, "QUANTIFIED"},
};

/// A question whose answer has a bit for each of the features.
struct Question {
    // Several questions may share a group; getInfo asks all that match, in table order.
    eInfoTypes group;
    SQLUSMALLINT infoType;
    // Only a view, so the table behind it must have static storage, as the constexpr arrays above
    // do.
    std::span<const Feature> features;
    // Also selects the row layout in getInfo: when set, rows hold name and subgroup; when null,
    // name and "true".
    const char* subgroup = nullptr;  ///< of functions
};

// Adding a feature table takes an entry here as well, since getInfo reaches the tables only
// through this list. The questions without a subgroup rely on the null default.
constexpr Question kQuestions[] = {
    {eInfoTypes::FUNCTIONS, SQL_AGGREGATE_FUNCTIONS, kAggregates, "AGGREGATE"},
    {eInfoTypes::FUNCTIONS, SQL_CONVERT_FUNCTIONS, kConversions, "CONVERT"},
    {eInfoTypes::FUNCTIONS, SQL_NUMERIC_FUNCTIONS, kNumerics, "NUMERIC"},
    {eInfoTypes::FUNCTIONS, SQL_SQL92_DATETIME_FUNCTIONS, kDateTimes, "DATETIME"},
    {eInfoTypes::FUNCTIONS, SQL_SQL92_NUMERIC_VALUE_FUNCTIONS, kNumericValues, "NUMERIC_VALUE"},
    {eInfoTypes::FUNCTIONS, SQL_SQL92_STRING_FUNCTIONS, kSql92Strings, "STRING"},
    {eInfoTypes::FUNCTIONS, SQL_STRING_FUNCTIONS, kStrings, "STRING"},
    {eInfoTypes::PREDICATES, SQL_SQL92_PREDICATES, kPredicates},
    {eInfoTypes::JOINS, SQL_SQL92_RELATIONAL_JOIN_OPERATORS, kJoins},
    {eInfoTypes::JOINS, SQL_OJ_CAPABILITIES, kOuterJoins},
    {eInfoTypes::UNIONS, SQL_UNION, kUnions},
    {eInfoTypes::SUBQUERIES, SQL_SUBQUERIES, kSubqueries},
};

}  // namespace

// Adds to the table without clearing it. A group that has no entry in kQuestions puts no question
// to the driver and leaves the table as it was.
void CODBCConn::getInfo(eInfoTypes group, CKesMemTable& info) const {
    for (const Question& question : kQuestions) {
        if (question.group != group) continue;
        // A question the driver does not answer counts as a mask of 0, so it contributes no rows
        // and does not end the loop for the remaining questions.
        const SQLUINTEGER supported = askNumber<SQLUINTEGER>(question.infoType).value_or(0);
        for (const Feature& feature : question.features) {
            if ((supported & feature.bit) == 0) continue;
            if (question.subgroup != nullptr) {
                // Appends without looking for an earlier row. A driver that sets both
                // SQL_SSF_SUBSTRING and SQL_FN_STR_SUBSTRING therefore gets two rows of SUBSTRING
                // and STRING.
                info.addRow().addCol(feature.name).addCol(question.subgroup);
            } else {
                // Only set bits are written, so when kJoins and kOuterJoins both name INNER_JOIN,
                // one positive answer is enough and the other question cannot take it back.
                info.setValue(1, info.rowByName(0, feature.name), "true");
            }
        }
    }
}

}  // namespace dqodbc

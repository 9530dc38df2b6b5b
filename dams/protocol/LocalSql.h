/* Local SQL: what a module hands the runtime through the callback to run SQL over the runtime's own data files. The
 * module parses a statement into the tree below and sends it with op 3; the runtime answers with a query that the
 * module fetches from (ops 4 and 5), counts (op 9), describes (op 10) and frees (op 6). Every list runs in the order
 * of the statement's text. Pointers are native; names are NUL-terminated. */
#pragma once

#include <stdint.h>

#include "dams/protocol/DamProtocol.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

enum LocalCallbackOp {
    LOCAL_OP_FREE_LIST = 0,
    LOCAL_OP_LIST_TABLES = 1,
    LOCAL_OP_LIST_COLUMNS = 2,
    LOCAL_OP_RUN = 3,
    LOCAL_OP_FETCH = 4,
    LOCAL_OP_FETCH_SECOND = 5,
    LOCAL_OP_FREE_QUERY = 6,
    LOCAL_OP_ERROR_TEXT = 7,
    LOCAL_OP_STATUS_WORD = 8,
    LOCAL_OP_COUNT = 9,
    LOCAL_OP_DESCRIBE = 10,
    LOCAL_OP_LIST_INDEXES = 11,
    LOCAL_OP_OPEN_DATA_FILE = 13,
    LOCAL_OP_CLOSE_DATA_FILE = 14
};

/* ---- Expressions ---- */

typedef struct LocalExpression LocalExpression;

typedef struct LocalExpressionList {
    struct LocalExpressionList* next;
    LocalExpression* expression;
} LocalExpressionList;

enum LocalPrimaryKind {
    LOCAL_PRIMARY_VALUE = 1,
    LOCAL_PRIMARY_FUNCTION = 4,
    LOCAL_PRIMARY_BRACKETS = 7,
    LOCAL_PRIMARY_HOST_VARIABLE = 8
};
enum LocalValueKind { LOCAL_VALUE_NUMBER = 1, LOCAL_VALUE_STRING = 2, LOCAL_VALUE_COLUMN = 3, LOCAL_VALUE_NULL = 6 };
enum LocalAggregate { LOCAL_AVG = 1, LOCAL_MAX = 2, LOCAL_MIN = 3, LOCAL_SUM = 4, LOCAL_COUNT = 5 };
enum LocalQuantifier { LOCAL_EVERY_ROW = 2, LOCAL_DISTINCT = 3, LOCAL_ALL_VALUES = 4 };

typedef struct LocalPrimary {
    uint8_t kind;
    uint8_t valueKind;              /* of a value */
    const char* text;               /* a number's digits, a string without its quotes, a column's name */
    LocalExpression* inner;         /* in brackets */
    const char* function;           /* a named function; null for an aggregate */
    uint8_t aggregate;              /* LocalAggregate */
    uint8_t quantifier;             /* LocalQuantifier */
    LocalExpressionList* arguments; /* none: COUNT(*) */
} LocalPrimary;

typedef struct LocalFactor {
    uint8_t sign; /* 0 none, 1 "+", 2 "-" */
    LocalPrimary* primary;
} LocalFactor;

/* Terms and expressions are linked to the left: a - b * c is (a) - (b * c). */
typedef struct LocalTerm {
    struct LocalTerm* left;
    uint8_t op; /* with left: 1 "*", 2 "/" */
    LocalFactor* factor;
} LocalTerm;

struct LocalExpression {
    struct LocalExpression* left;
    uint8_t op; /* with left: 1 "+", 2 "-" */
    LocalTerm* term;
};

/* ---- Conditions ---- */

typedef struct LocalCondition LocalCondition;

enum LocalPredicateKind { LOCAL_COMPARISON = 1, LOCAL_BETWEEN = 2, LOCAL_IN = 3, LOCAL_LIKE = 4, LOCAL_NULL_TEST = 5 };
/* Comparison operators: 1 "<", 2 ">", 3 "=", 4 "<>", 5 ">=", 6 "<=". */
enum {
    LOCAL_LESS = 1,
    LOCAL_GREATER = 2,
    LOCAL_EQUAL = 3,
    LOCAL_NOT_EQUAL = 4,
    LOCAL_GREATER_EQUAL = 5,
    LOCAL_LESS_EQUAL = 6
};

typedef struct LocalPredicate {
    uint8_t kind;
    uint8_t negated; /* NOT BETWEEN, NOT IN, NOT LIKE, IS NOT NULL */
    uint8_t op;      /* of a comparison */
    LocalExpression* left;
    LocalExpression* value; /* the right side, the low bound, the pattern */
    LocalExpression* high;
    LocalExpressionList* list;
} LocalPredicate;

typedef struct LocalFactorNode { /* a factor of an AND term */
    struct LocalFactorNode* next;
    uint8_t negated;
    LocalPredicate* predicate; /* or */
    LocalCondition* brackets;
} LocalFactorNode;

typedef struct LocalOrTerm {
    struct LocalOrTerm* next;
    LocalFactorNode* factors;
} LocalOrTerm;

struct LocalCondition {
    LocalOrTerm* terms;
};

/* ---- Statements ---- */

typedef struct LocalName {
    struct LocalName* next;
    const char* name;
} LocalName;

typedef struct LocalSelectItem {
    struct LocalSelectItem* next;
    uint8_t star;
    const char* table; /* of "t.*" */
    LocalExpression* expression;
} LocalSelectItem;

typedef struct LocalTable {
    struct LocalTable* next;
    const char* name;
    const char* correlation;
} LocalTable;

typedef struct LocalOrderItem {
    struct LocalOrderItem* next;
    const char* column;
    uint8_t descending;
} LocalOrderItem;

typedef struct LocalSelect {
    uint8_t distinct;
    LocalSelectItem* columns;
    LocalTable* tables;
    LocalCondition* where;
    LocalName* groupBy;
    LocalCondition* having;
    LocalOrderItem* orderBy;
    uint8_t forUpdate;
} LocalSelect;

typedef struct LocalAssignment {
    struct LocalAssignment* next;
    const char* column;
    LocalExpression* value;
} LocalAssignment;

typedef struct LocalInsert {
    const char* table;
    LocalName* columns; /* none: every field of the table */
    LocalExpressionList* values;
    LocalSelect* select; /* instead of values */
} LocalInsert;

typedef struct LocalUpdate {
    const char* table;
    LocalAssignment* assignments;
    LocalCondition* where;
    const char* currentOf; /* the cursor of WHERE CURRENT OF */
} LocalUpdate;

typedef struct LocalDelete {
    const char* table;
    LocalCondition* where;
} LocalDelete;

/* SQL type codes of column definitions. The runtime describes each column with the type name and scale that its
   code stands for; a code that it does not list is a character column. The grammar reaches these codes. */
enum LocalSqlType {
    LOCAL_TYPE_CHAR = 0,
    LOCAL_TYPE_INTEGER = 1,
    LOCAL_TYPE_BOOLEAN = 2,
    LOCAL_TYPE_DATE = 3,
    LOCAL_TYPE_TIME = 6,
    LOCAL_TYPE_DOUBLE = 9, /* also NUMERIC and DECIMAL, whose scale gives the decimals */
    LOCAL_TYPE_BINARY = 15,
    LOCAL_TYPE_TIMESTAMP = 17
};
/* The scale of a column definition that gave none. */
enum { LOCAL_NO_SCALE = -1 };
/* The null option of a column: none given, NULL, NOT NULL. */
enum { LOCAL_NULL_UNSAID = 0, LOCAL_NULLABLE = 1, LOCAL_NOT_NULL = 2 };

typedef struct LocalColumnDefinition {
    struct LocalColumnDefinition* next;
    const char* name;
    uint8_t type;   /* LocalSqlType */
    int32_t length; /* 0 when none was given */
    int16_t scale;
    uint8_t nullOption;
} LocalColumnDefinition;

typedef struct LocalCreateTable { /* also ALTER TABLE ... ADD, without keys */
    const char* table;
    LocalColumnDefinition* columns;
    LocalName* keys;
} LocalCreateTable;

typedef struct LocalCreateIndex {
    uint8_t unique;
    const char* index;
    const char* table;
    LocalName* columns;
} LocalCreateIndex;

/* CALL procedure [(argument [, [sign] number])]: the argument as written, a name or a text without its quotes. */
typedef struct LocalCall {
    const char* procedure;
    const char* argument; /* null when there is none */
    const char* number;   /* its digits; null when there is none */
    uint8_t sign;         /* 0 none, 1 "+", 2 "-" */
} LocalCall;

enum LocalStatementKind {
    LOCAL_CREATE_TABLE = 1,
    LOCAL_CREATE_INDEX = 2,
    LOCAL_DELETE = 3,
    LOCAL_DROP_INDEX = 4,
    LOCAL_DROP_TABLE = 5,
    LOCAL_INSERT = 6,
    LOCAL_SELECT = 7,
    LOCAL_UPDATE = 8,
    LOCAL_ALTER_TABLE = 9,
    LOCAL_CALL = 10,
    LOCAL_UPDATE_CURRENT = 11
};

typedef struct LocalStatement {
    uint8_t kind;
    LocalSelect* select;
    LocalInsert* insert;
    LocalUpdate* update;
    LocalDelete* remove;
    LocalCreateTable* createTable; /* and ALTER TABLE */
    LocalCreateIndex* createIndex;
    const char* dropped; /* the table or index of DROP */
    LocalCall* call;
} LocalStatement;

/* ---- Requests ---- */

typedef struct LocalRunRequest { /* op 3 */
    LocalStatement* statement;
    int32_t count;                       /* written: the rows changed, or 1 */
    void* query;                         /* written for SELECT; for WHERE CURRENT OF the query fetched for update */
    const DamParameterArray* parameters; /* the values of the "?" host variables, in order; or null */
    const char* cursorName;              /* the cursor that runs it */
} LocalRunRequest;

typedef struct LocalRowValue {
    int16_t kind; /* 4: value points at a runtime value */
    const void* value;
} LocalRowValue;

enum { LOCAL_ROW_VALUE = 4, LOCAL_ROW_CAME = 0, LOCAL_ROW_END = 1 };

typedef struct LocalFetchRequest { /* ops 4 and 5 */
    void* query;
    uint8_t status;        /* written: LOCAL_ROW_CAME or LOCAL_ROW_END */
    int16_t columns;       /* the room of values */
    LocalRowValue* values; /* written, one per result column; valid until the query goes */
} LocalFetchRequest;

typedef struct LocalCountRequest { /* op 9 */
    void* query;
    int32_t rows;    /* written */
    int16_t columns; /* written */
} LocalCountRequest;

enum { LOCAL_HEADING_SIZE = 256 };

typedef struct LocalDescribeRequest { /* op 10 */
    void* query;
    int16_t column; /* from 1 */
    char heading[LOCAL_HEADING_SIZE];
    int16_t type;
    int16_t subtype;
    int32_t length;
} LocalDescribeRequest;

typedef struct LocalErrorRequest { /* op 7 */
    const char* text;              /* written; valid until the next request */
    int16_t number;                /* written */
} LocalErrorRequest;

/* ---- Lists of names (ops 1, 2 and 11), kept until op 0 frees them ---- */

enum { LOCAL_NAME_SIZE = 256 };
enum LocalListKind { LOCAL_LIST_TABLES = 1, LOCAL_LIST_COLUMNS = 2, LOCAL_LIST_INDEXES = 4 };

typedef struct LocalNameEntry {
    struct LocalNameEntry* next;
    char name[LOCAL_NAME_SIZE];
} LocalNameEntry;

typedef struct LocalColumnEntry {
    struct LocalColumnEntry* next;
    char name[LOCAL_NAME_SIZE];
    int16_t type;
    int16_t subtype;
    int32_t length;
    uint8_t nullable;
    uint8_t indexed;
    char description[LOCAL_NAME_SIZE];
} LocalColumnEntry;

typedef struct LocalIndexEntry {
    struct LocalIndexEntry* next;
    char column[LOCAL_NAME_SIZE];
    char index[LOCAL_NAME_SIZE];
    int16_t position; /* of the column in the index, from 1 */
} LocalIndexEntry;

typedef struct LocalListRequest { /* ops 1, 2 and 11; op 0 takes the kind alone */
    const char* table;
    uint8_t selector; /* of indexes: 0 unique ones, 1 the others, 2 all */
    void* head;       /* written: the first entry */
} LocalListRequest;

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

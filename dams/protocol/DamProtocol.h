/* What the runtime and a data access module (DAM) exchange: the entry, the block of every call, the op codes, the
 * statuses and the records that ops and callbacks pass by address. Both sides include this header and nothing else
 * of each other. Pointers and sizes are native; the fixed areas keep the sizes that the protocol gives them. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* The services that the runtime offers a module during a call. */
typedef int16_t (*DamCallback)(int16_t op, void* argument);
typedef int16_t (*DamEngineCallback)(int32_t op, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4, intptr_t p5);
/* logonCallback and userBreakCallback: no arguments; the break check answers nonzero when the user asked to break. */
typedef int16_t (*DamRoutine)(void);

/* The module's cursor handle; 0 means no cursor. The runtime never interprets it. */
typedef intptr_t DamCursorHandle;

typedef struct DamParamBlock {
    void* session;          /* the module's session record; op 21 writes it */
    const char* cursorName; /* the selected cursor: its first 16 bytes are its NUL-terminated name */
    intptr_t argument;      /* the op's number, text or record */
    DamCallback callback;
} DamParamBlock;

/* The one export of a module, named "sqlmain". */
typedef int16_t (*DamEntry)(uint16_t op, DamCursorHandle* cursor, DamParamBlock* block, void* mainWindow,
                            void* instance);

enum DamOp {
    DAM_OP_OPEN_CURSOR = 0,
    DAM_OP_CONNECT = 1,
    DAM_OP_BEGIN = 2,
    DAM_OP_SEND = 3,
    DAM_OP_EXECUTE = 4,
    DAM_OP_FETCH = 5,
    DAM_OP_DISCONNECT = 6,
    DAM_OP_CLOSE_CURSOR = 7,
    DAM_OP_CANCEL = 8,
    DAM_OP_STATUS = 9,
    DAM_OP_COMMIT = 10,
    DAM_OP_ROLLBACK = 11,
    DAM_OP_LIST_TABLES = 12,
    DAM_OP_LIST_COLUMNS = 13,
    DAM_OP_TYPE_NAME = 14,
    DAM_OP_TRANSACTION_MODE = 15,
    DAM_OP_LIST_INDEXES = 16,
    DAM_OP_SERVER_INFO = 17,
    DAM_OP_KEYWORD_COMMAND = 18,
    DAM_OP_DESCRIBE_RESULT = 19,
    DAM_OP_LIST_VIEWS = 20,
    DAM_OP_CREATE_SESSION = 21,
    DAM_OP_FREE_SESSION = 22,
    DAM_OP_NUMERIC_OPTION = 23,
    DAM_OP_LEVEL = 24,
    DAM_OP_TEXTS = 25,
    DAM_OP_PREPARE = 26,
    DAM_OP_DESCRIBE_BLOCK = 27,
    DAM_OP_TYPE_MAP_ENTRY = 28,
    DAM_OP_LARGE_PIECE = 29,
    DAM_OP_CONNECTION_KIND = 31,
    DAM_OP_LARGE_PUSH = 32
};

enum DamStatus {
    DAM_OK = 0,
    DAM_FAILED = -1,
    DAM_USER_BREAK = -2,
    DAM_NO_MEMORY = -3,
    DAM_NO_MORE_ROWS = -4,
    DAM_NO_RESULT = -5,
    DAM_NOT_SUPPORTED = -7
};

/* The level that the runtime requires (op 24). */
enum { DAM_LEVEL = 3 };

typedef struct DamCreateSession { /* op 21 */
    DamEngineCallback engineCallback;
    int32_t version[4];
    int32_t reserved1;
    const char* applicationName;
    int32_t reserved2;
    const char* folder;
    const char* fileName;
    DamRoutine logonCallback;
} DamCreateSession;

typedef struct DamConnect { /* op 1 */
    const char* host;
    const char* user;
    const char* password;
    DamRoutine userBreak;
} DamConnect;

enum { DAM_ANSWER_SIZE = 2048, DAM_TEXT_SIZE = 255 };

typedef struct DamServerInfo { /* op 17 */
    const char* question;
    char* answer; /* DAM_ANSWER_SIZE bytes */
} DamServerInfo;

typedef struct DamKeywordCommand { /* op 18 */
    uint16_t* length;              /* in: the command's length; out: the answer's */
    const char* text;
    char answer[DAM_ANSWER_SIZE];
} DamKeywordCommand;

typedef struct DamTypeName { /* op 14: the server's name of a runtime type */
    int16_t runtimeType;
    int16_t subtype;
    int32_t length;
    char name[DAM_TEXT_SIZE + 1];
} DamTypeName;

typedef struct DamIndexListing { /* op 16 */
    const char* table;
    int16_t option; /* 0 unique indexes, 1 the others, 2 all */
} DamIndexListing;

enum DamTextKind { DAM_TEXT_NULLABLE = 1, DAM_TEXT_NOT_NULLABLE = 2, DAM_TEXT_MARKER = 3 };

typedef struct DamTexts { /* op 25: an empty answer means the runtime's default */
    int16_t kind;
    char* buffer; /* DAM_TEXT_SIZE bytes */
} DamTexts;

enum { DAM_STATUS_TEXT_SIZE = 80 };

typedef struct DamStatusRecord { /* op 9, zero-filled by the runtime */
    uint8_t* cursorName;         /* capacity byte, length byte, characters */
    char damText[DAM_STATUS_TEXT_SIZE];
    uint8_t* otherCursorName; /* as cursorName */
    int16_t state;
    int32_t counter1;
    int32_t counter2;
    int32_t counter3;
    char message[DAM_ANSWER_SIZE];
    uint8_t statusByte;
} DamStatusRecord;

typedef struct DamDescribeColumn { /* handed to the describe callback of op 19 */
    const char* name;
    int32_t typeText; /* the runtime text that names the type; 0 or less: none */
    uint32_t length;
    int32_t scale;
    int16_t nullable; /* negative unknown, 1 nullable, others not */
} DamDescribeColumn;
typedef int16_t (*DamDescribeCallback)(int16_t column, const DamDescribeColumn* record);

/* The binary forms of values in parameter and block buffers. */
enum DamTypeCode {
    DAM_TYPE_TEXT = 1,
    DAM_TYPE_INT16 = 2,
    DAM_TYPE_INT32 = 3,
    DAM_TYPE_FLOAT = 4,
    DAM_TYPE_DOUBLE = 5,
    DAM_TYPE_UBYTE = 6,
    DAM_TYPE_SBYTE = 7,
    DAM_TYPE_BINARY = 8,
    DAM_TYPE_DATE_TIME = 9,
    DAM_TYPE_NUMBER = 10,
    DAM_TYPE_VALUE = 11,
    DAM_TYPE_TEXT_NUMBER = 12,
    DAM_TYPE_DATE = 13,
    DAM_TYPE_TIME = 14,
    DAM_TYPE_TEXT_AT_2 = 15
};

/* The 12-byte date record of types 9, 13 and 14. */
typedef struct DamDate {
    int16_t year, month, day, hour, minute, second;
} DamDate;

enum { DAM_LITERAL_AFFIX_SIZE = 16, DAM_LITERAL_FORMAT_SIZE = 33, DAM_TYPE_MAP_ENTRIES = 13 };

typedef struct DamTypeMapEntry { /* 79 bytes */
    uint8_t runtimeType;
    uint16_t keySubtype;
    uint8_t damType;
    uint8_t flag;
    uint8_t literal; /* values of the type are written into the statement text */
    char prefix[DAM_LITERAL_AFFIX_SIZE];
    char suffix[DAM_LITERAL_AFFIX_SIZE];
    char format[DAM_LITERAL_FORMAT_SIZE];
    int32_t firstLimit;
    int32_t secondLimit;
} DamTypeMapEntry;

typedef struct DamTypeMapRequest { /* op 28 */
    int16_t mode;
    DamTypeMapEntry* entry;
} DamTypeMapRequest;

enum { DAM_NULL_INDICATOR = -1, DAM_NO_VALUE_INDICATOR = -2, DAM_ENTRY_PRIVATE_SIZE = 16 };

/* A column of a result block or a parameter: the runtime allocates the arrays (unless the DAM said otherwise in
 * op 27); rows x elementSize bytes of data. */
typedef struct DamColumnEntry {
    int16_t runtimeType;
    int16_t damType;
    int16_t decimals;
    int16_t reserved;
    int32_t elementSize;
    int32_t* lengths;
    uint8_t* data;
    int16_t* indicators;
    int32_t* largeSizes; /* 0: the value is in the buffer; 1 or more: it comes in pieces */
    uint8_t damPrivate[DAM_ENTRY_PRIVATE_SIZE];
} DamColumnEntry;

typedef struct DamBlockDescriptor { /* written by the DAM in op 27 */
    int16_t columnCount;
    int16_t rowsPerBlock;
    int16_t rowsInBlock;
    int16_t currentRow; /* kept by the runtime */
    DamColumnEntry* columns;
} DamBlockDescriptor;

/* Lets the DAM pull a large parameter in pieces during op 4: size is the room in and the bytes delivered out, 0
 * once the value is complete. */
typedef int16_t (*DamParameterPull)(int16_t parameter, int16_t row, uint8_t* buffer, int32_t* size,
                                    DamColumnEntry* entry);

typedef struct DamParameterArray { /* the argument of op 4 */
    int16_t count;
    int16_t rows;
    DamParameterPull pull;
    DamColumnEntry* entries;
} DamParameterArray;

typedef struct DamPrepare { /* op 26 */
    const char* text;
    uint16_t length;
    int32_t reserved;
    void* columnList;
} DamPrepare;

typedef struct DamDescribeBlock { /* op 27 */
    void* columnList;
    DamBlockDescriptor* descriptor; /* null out: no result set */
    uint8_t runtimeBuffers;         /* 1 in; the DAM clears it when it allocates the buffers itself */
} DamDescribeBlock;

/* The value record of fetchBlockCallback: one column of the current row, in the column's binary form. */
typedef struct DamBlockValue {
    int16_t damType;
    int16_t indicator;
    int32_t length;
    const void* data;
} DamBlockValue;
typedef int16_t (*DamFetchBlockCallback)(int16_t column, const DamBlockValue* value, int32_t row, int32_t reserved,
                                         void* largeHolder);

typedef struct DamFetch { /* op 5 */
    int32_t maxRows;
    int16_t mode;
    DamFetchBlockCallback callback;
} DamFetch;

typedef struct DamLargePiece { /* op 29 */
    int16_t column;
    int16_t row;
    uint8_t* buffer;
    int32_t size; /* in: room; out: bytes delivered */
    DamColumnEntry* entry;
} DamLargePiece;

typedef int16_t (*DamLargePieceCallback)(const uint8_t* piece, int32_t length, int16_t last);

typedef struct DamLargePush { /* op 32 */
    int16_t column;
    int16_t row;
    DamLargePieceCallback callback;
    DamColumnEntry* entry;
} DamLargePush;

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

#pragma once

#include <cstdint>

#include "kesbase/foundation/Export.h"

class CKesMemTable;

/// How the length of generated cells develops across the columns or the rows.
enum class eGeneratorDirection : int32_t { Rising = 0, Falling = 1, Constant = 2, Random = 3 };

/// Fills a table with runs of the letter "x", of a controlled shape and length, as data for trials.
/// Random numbers come from std::rand(), so seeding that makes a run repeatable.
class KES_API CDataGenerator {
public:
    void setRows(int32_t rows) { m_rows = {rows, rows}; }
    void setMinRows(int32_t rows) { m_rows.min = rows; }
    void setMaxRows(int32_t rows) { m_rows.max = rows; }
    void setCols(int32_t columns) { m_columns = {columns, columns}; }
    void setMinCols(int32_t columns) { m_columns.min = columns; }
    void setMaxCols(int32_t columns) { m_columns.max = columns; }
    void setWidth(int32_t letters) { m_width = {letters, letters}; }
    void setMinWidth(int32_t letters) { m_width.min = letters; }
    void setMaxWidth(int32_t letters) { m_width.max = letters; }
    void setDirectionX(eGeneratorDirection direction) { m_directionX = direction; }
    void setDirectionY(eGeneratorDirection direction) { m_directionY = direction; }

    /// Gives `table` the largest shape allowed and fills a part of it whose size is drawn from the ranges.
    /// Negative counts and lengths are taken as 0.
    void generate(CKesMemTable& table) const;

private:
    struct Range {
        int32_t min;
        int32_t max;
    };
    static constexpr Range kDefaultRows{1000, 1000};
    static constexpr Range kDefaultColumns{10, 10};
    static constexpr Range kDefaultWidth{1, 100};

    Range m_rows = kDefaultRows;
    Range m_columns = kDefaultColumns;
    Range m_width = kDefaultWidth;
    eGeneratorDirection m_directionX = eGeneratorDirection::Random;
    eGeneratorDirection m_directionY = eGeneratorDirection::Random;
};

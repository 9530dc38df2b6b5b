#pragma once

#include "runtime/exchange/ExchangeFormat.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

/// What the export and the import ask of the application: the preferences that steer them. The defaults answer as a
/// runtime with every preference off. Which records an export takes is the search prompt's (SearchPrompt.h).
class ExchangeHost {
public:
    virtual ~ExchangeHost() = default;

    /// The text formats write a null value as empty text rather than as the empty-value marker.
    virtual bool nullsAsEmptyText() const { return false; }
    /// Text goes to files and ports in the OEM character set.
    virtual bool oemText() const;
};

inline ExchangeHost& exchangeHost() {
    return Service<ExchangeHost>::get();
}

/// The settings of a format made now, from the runtime's texts and the host's preferences.
ExchangeSettings currentExchangeSettings();

/// Makes the format of the number on the runtime's destinations with the current settings.
ExchangeResult makeRuntimeFormat(std::unique_ptr<ExchangeFormat>& format, int32_t number);

/// Checks a description before an export (Direction::Write) or an import, and settles its column count and its sort
/// column. NoDataFile, NoFileClass, WrongClassKind, BadSortColumn, NoExportColumn, NoIndexedColumn, NoImportColumn.
ExchangeResult checkExchangeSpec(ExchangeSpec& spec, ExchangeFormat::Direction direction);

/// Writes the records of the file class of the format's description, ordered by its sort column and, when it asks
/// for one, chosen by a search; the format has its destination. Done, UserBreak (the format's end is still written) or
/// the first error. Shows how many records went out.
ExchangeResult exportFileClass(ExchangeFormat& format);

/// Reads the format's rows into records of its file class: new ones in the first import mode; in the second, rows
/// whose indexed value exists already are passed over when the user agrees. Done, UserBreak or the first error. Shows
/// how many rows came in.
ExchangeResult importIntoFileClass(ExchangeFormat& format);

}  // namespace pardo

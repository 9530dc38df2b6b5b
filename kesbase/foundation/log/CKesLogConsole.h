#pragma once

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/log/CKesLogOutput.h"

/// The output that prints each entry's level and text on standard output.
class KES_API CKesLogConsole final : public CKesLogOutput {
public:
    CKesLogConsole();

    bool write(const CKesLogMessage& entry) override;
    void flush() override;
};

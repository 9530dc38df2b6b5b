#pragma once

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/maintenance/Findings.h"

namespace pardo {

class Operation;

enum class Renumber : bool { No, Yes };

/// Checks the indexes of a class in both directions: every record has its keys, and every entry names a record. Each
/// walk stops after about twenty findings, and the user can break it off. A repair does not look but makes all the
/// indexes anew, with `renumber` giving a new sequence number to a record whose number is taken.
DataFileError checkClassIndexes(Operation& caller, Findings& findings, uint32_t slot, Renumber renumber = Renumber::No);

}  // namespace pardo

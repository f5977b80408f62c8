#pragma once
#include <span>
#include <string>

#include "host/writers/TriggerColumns.h"

namespace host {

struct Server;

// The trigger row kept in S.SvrTrigRow, for the callers that raise one pending trigger at
// a time without a writer object.

// Empties every field of SvrTrigRow, the error text and the statement included.
void svrtrig_Clear(Server& S);

// True when company, branch and type are given; otherwise false with the first missing
// one's message in SvrTrigRow.ErrorText.
bool svrtrig_Validate(Server& S);

// The INSERT of SvrTrigRow, stamped with the server date, the local time, ProgramUser and
// MachineID as of now. Throws when the server date cannot be read.
std::string svrtrig_BuildInsert(Server& S);

// The 28 columns the pending-trigger INSERT names, in its order (Status to APIResponse). A
// writer that names fewer (the first 26, without the API texts) takes a leading part of them.
std::span<const TriggerColumn> svrtrig_Columns();

// Validates, then builds the statement into SvrTrigRow.SQL. False with ErrorText set when
// validation fails. The caller adds SQL to a batch and runs it.
bool svrtrig_Create(Server& S);

}  // namespace host

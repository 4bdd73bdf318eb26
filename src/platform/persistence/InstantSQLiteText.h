#pragma once

#include "platform/persistence/InstantSchema.h"

struct sqlite3;

// Registers on Database what the program's databases need to compare text as the program
// does: the dialect's collation and the older one (QUORVA_DANISH and QUORVA_NOCASE, which their
// columns and indexes name) and LIKE ignoring case for every letter. Any connection that
// writes to such a database needs them, or SQLite refuses statements touching an indexed text
// column. Raises EInstantError when SQLite refuses a registration.
void RegisterInstantTextFunctions(sqlite3* Database, const TInstantSqlDialect& Dialect = {});

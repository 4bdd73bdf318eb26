#pragma once

struct sqlite3;

// What a database file may make a connection of the program do. Its schema (a view, trigger,
// index, default or check) may call only functions and virtual tables marked innocuous, so that a
// crafted file cannot reach one that touches a pointer, a file or the connection; and with
// Defensive no statement may write the schema as data, turn the journal off or write the file's
// pages directly. Only a connection that itself needs one of these (a copy written without a
// journal) goes without Defensive.
void RestrictSQLiteConnection(sqlite3* Database, bool Defensive = true);

#pragma once

// Points HOME and the XDG folders at a fresh temporary folder, so that no test reads
// or writes the settings and data of the user who runs it. Call before any Qt object exists.
void PrepareTestEnvironment();

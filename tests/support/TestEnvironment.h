#pragma once

// Points HOME and the XDG folders at a fresh temporary folder, so that no test reads
// or writes the settings and data of the user who runs it. Call before any Qt object exists.
void PrepareTestEnvironment();

// Sets the C library's number locale to Danish (da_DK.UTF-8), as the application object does on a
// Danish desktop, so that every test meets the decimal comma a user's C library writes and reads.
// Call after the application object is made: it sets the locale from the environment. Says so on
// standard error when the locale is not installed (the test command generates it).
void UseDanishNumberLocale();

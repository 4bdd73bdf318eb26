#pragma once

// Rounds to Decimals places (0 to 9) with ties to the even digit, through an extended-precision
// intermediate as the old program did: 2.675 (stored just below) gives 2.67, 0.125 gives 0.12.
double RoundDecimals(double Value, int Decimals);

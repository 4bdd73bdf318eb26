#include "Utility.h"

#include <QtGlobal>
#include <cmath>
#include <cstdint>
#include <limits>

// The results of the old program depend on the x87 extended format: a double times a power
// of ten up to 10^4 is exact there, so a value stored just below a half stays below it.
static_assert(std::numeric_limits<long double>::digits == 64,
              "rounding needs long double with a 64-bit mantissa (x87 extended)");

double RoundDecimals(double Value, int Decimals)
{
    Q_ASSERT(Decimals >= 0 && Decimals <= 9);
    const auto Factor = static_cast<std::int32_t>(std::pow(10.0, Decimals));
    const long double Product = static_cast<long double>(Value) * Factor;
    // The default rounding mode, which nothing in the program changes, sends halves to even.
    return static_cast<double>(std::nearbyintl(Product) / Factor);
}

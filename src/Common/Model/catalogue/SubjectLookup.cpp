#include "Common/Model/catalogue/SubjectLookup.h"

#include <algorithm>

bool IsShortNumberText(const QString& Text)
{
    return Text.size() == 6 &&
           std::all_of(Text.begin(), Text.end(), [](QChar C) { return C >= u'0' && C <= u'9'; });
}

/*
 * Checks that common errno values give fixed Danish texts, with disk-full and quota errors sharing
 * one.
 */
#include "platform/rtl/FileErrors.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

TEST(FileErrorText, TheReasonsUsersMeetMostAreDanish)
{
    const std::pair<int, QString> Cases[] = {
        {ENOSPC, u"Disken er fuld"_s},   {EDQUOT, u"Disken er fuld"_s},
        {EACCES, u"Adgang nægtet"_s},    {EPERM, u"Adgang nægtet"_s},
        {EFBIG, u"Filen er for stor"_s}, {EROFS, u"Drevet er skrivebeskyttet"_s},
    };
    for (const auto& [Error, Text] : Cases)
        EXPECT_EQ(FileErrorText(Error), Text) << Error;
    // Other codes need only give some text; the wording is left open.
    EXPECT_FALSE(FileErrorText(ENOENT).isEmpty());
}

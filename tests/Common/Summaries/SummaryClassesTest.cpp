#include "Common/Summaries/SummaryClasses.h"

#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantObject.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The program makes summaries, their entries and the order's objects by class name: each must
// be known to the registry after the one registration call, with its own metadata (not an
// ancestor's) and, where it is concrete, a factory that makes an object of that class.
TEST(SummaryClasses, TheRegistrationCallMakesEveryClassKnownByName)
{
    RegisterSummaryClasses();
    struct TCase
    {
        QString Name;
        bool Abstract;
    };
    const TCase Cases[] = {
        {u"TSummary"_s, false},
        {u"TScopeSummary"_s, true},
        {u"TSupplierSummaryEntry"_s, false},
        {u"TDiscountGroupSummary"_s, false},
        {u"TProductSummary"_s, false},
        {u"TLabourProviderSummary"_s, false},
        {u"TLabourSummaryEntry"_s, false},
        {u"TFactorTotalSummaryEntry"_s, false},
        {u"TFactorTotalSummary"_s, false},
        {u"TFactorSummaryEntry"_s, false},
        {u"TFactorSummary"_s, false},
        {u"TOrderLine"_s, false},
        {u"TOrder"_s, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name.toStdString());
        const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(Case.Name);
        ASSERT_NE(Class, nullptr);
        EXPECT_EQ(QString::fromLatin1(Class->MetaObject()->className()), Case.Name);
        EXPECT_EQ(Class->IsAbstract(), Case.Abstract);
        if (!Case.Abstract) {
            const TInstantPtr<TInstantObject> Made(Class->CreateObject());
            EXPECT_EQ(Made->ClassName(), Case.Name);
        }
    }
}

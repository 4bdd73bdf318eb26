// The user's discount groups (declared in DiscountGroups.h).
#include "Common/Model/suppliers/DiscountGroups.h"

#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroupTexts.h"
#include "platform/persistence/InstantConnector.h"

using namespace Qt::StringLiterals;

TInstantPtr<TDiscountGroup> TDiscountGroup::Find(TInstantConnector* Connector, const QString& SupplierId,
                                                 const QString& GroupNumber)
{
    const auto Found = Connector->ExecuteQuery(
        u"SELECT * FROM TDiscountGroup WHERE Supplier = :SupplierId AND GroupNumber = :GroupNumber"_s,
        {{u"SupplierId"_s, SupplierId}, {u"GroupNumber"_s, GroupNumber}}, 1);
    return Found.empty() ? TInstantPtr<TDiscountGroup>()
                         : TInstantPtr<TDiscountGroup>(InstantCast<TDiscountGroup>(Found.front().get()));
}

TSupplier* TDiscountGroup::Supplier()
{
    return InstantCast<TSupplier>(FSupplier.Value());
}

QString TDiscountGroup::DisplayGroupNumber()
{
    if (!Supplier())
        return QString();
    return ::DisplayGroupNumber(GroupNumber(), QString::fromUtf16(DiscountGroupMask));
}

QString TDiscountGroup::DisplayCode()
{
    if (TSupplier* Owner = Supplier())
        return Owner->DisplayNumber() + u'-' + DisplayGroupNumber();
    return DisplayGroupNumber();
}

QString TDiscountGroup::DisplayText()
{
    TSupplier* Owner = Supplier();
    return DiscountGroupDisplayText(Owner ? Owner->ShortName() : QString(), Text());
}

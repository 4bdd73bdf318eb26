/*
 * Groups lines by supplier, once for their article part and once for their labour part. Each
 * summary supplies an entry class and a key for a line, and each entry class names the entry type
 * and key function of the level below it. Supplier entries work out their discount from the
 * effective net factor, while the special discount is read from and written to the project.
 * Entries without a supplier or project fall back to empty text and 0.
 */
#include "Common/Summaries/SupplierSummary.h"

#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SummaryAgent.h"
#include "Common/Summaries/SummaryKeys.h"
#include "foundation/Preferences.h"

using namespace Qt::StringLiterals;

namespace {

const QString SDiscountExtra = u"DiscountExtra"_s;

bool IsDiscountExtra(const QString& FieldName)
{
    return FieldName.compare(SDiscountExtra, Qt::CaseInsensitive) == 0;
}

TInstantPtr<TInstantObject> SupplierKey(TLine* Line)
{
    // A product settles the key by itself; the line's own article value is looked at only when
    // there is none.
    if (TProduct* Product = GetSupplierSummaryProduct(Line))
        return Product->GetSupplier();
    // Only a value of exactly 0 leaves the line without a key, so a negative value still goes to
    // the default supplier.
    if (Line->ArticleValue() == 0)
        return nullptr;
    return DefaultSupplier();
}

} // namespace

std::unique_ptr<TAbacusAgent> CreateSubjectSummaryAgent(TAbacusSummary* Summary)
{
    // Without a node there is nothing to walk, so callers must expect a null agent.
    if (!Summary->Node())
        return nullptr;
    return std::make_unique<TSelectiveSummaryAgent>(Summary->Node(), Summary, TSummaryAgent::WalkModules);
}

const QMetaObject* TSupplierSummary::GetEntryClass() const
{
    return &TSupplierSummaryEntry::staticMetaObject;
}

TInstantPtr<TInstantObject> TSupplierSummary::GetKey(TLine* Line)
{
    return LineKey(&SupplierKey, Line);
}

const QMetaObject* TSupplierSummaryEntry::GetFactorClass()
{
    return &TDiscountGroupFactor::staticMetaObject;
}

TSubEntryKind TSupplierSummaryEntry::GetSubEntryKind() const
{
    return {&TDiscountGroupSummaryEntry::staticMetaObject, &TDiscountGroupSummaryEntry::SubEntryKey};
}

QString TSupplierSummaryEntry::GetNumber()
{
    return Supplier() ? Supplier()->DisplayNumber() : QString();
}

QString TSupplierSummaryEntry::GetText()
{
    return Supplier() ? Supplier()->CompanyName() : QString();
}

double TSupplierSummaryEntry::GetDiscount()
{
    if (GlobalObjects().GetPreferences().OptionIgnoreDiscount())
        return 0;
    // A net factor of 0.75 gives 25 percent; a factor above 1, such as 1.25, gives -25, a
    // surcharge.
    return (1 - GetEffectiveFactor(lvNet)) * 100;
}

double TSupplierSummaryEntry::GetDiscountExtra()
{
    // The summary is checked before its project is asked for, as an entry may have none.
    TProject* Project = GetSummary() ? GetSummary()->GetProject() : nullptr;
    return Project && Supplier() ? Project->SupplierSpecialDiscountPercent(Supplier()) : 0;
}

void TSupplierSummaryEntry::SetDiscountExtra(double Value)
{
    // Without a project or supplier the value is dropped silently. A reset in the tree list also
    // ends here, with 0.
    if (TProject* Project = GetSummary() ? GetSummary()->GetProject() : nullptr; Project && Supplier())
        Project->SetSupplierSpecialDiscount(Supplier(), Value);
}

bool TSupplierSummaryEntry::CanEditField(const QString& FieldName)
{
    return IsDiscountExtra(FieldName) && GetSummary() && GetSummary()->IsProjectSummary();
}

bool TSupplierSummaryEntry::IsFieldCustomized(const QString& FieldName)
{
    // Building on CanEditField means that outside a project summary a special discount is never
    // marked as customized, even when it is not 0.
    return CanEditField(FieldName) && GetDiscountExtra() != 0;
}

std::unique_ptr<TAbacusAgent> TLabourProviderSummary::CreateAgent()
{
    return CreateSubjectSummaryAgent(this);
}

const QMetaObject* TLabourProviderSummary::GetEntryClass() const
{
    return &TLabourProviderSummaryEntry::staticMetaObject;
}

TInstantPtr<TInstantObject> TLabourProviderSummary::GetKey(TLine* Line)
{
    return GetLabourProviderSummaryKey(Line);
}

TSubEntryKind TLabourProviderSummaryEntry::GetSubEntryKind() const
{
    // Replaces the discount groups that the base class puts below a supplier with labour items.
    return {&TLabourSummaryEntry::staticMetaObject, &TLabourSummaryEntry::SubEntryKey};
}

/*
 * Gives the subject kinds their shared behaviour and the fallbacks for kinds that override
 * nothing. CreateScaledContent and CreateContent both start from the virtual CopyContent and pass
 * on null when a kind has no content. Whether GetProject finds an owning project decides IsLocal,
 * and through it availability and the choice of default data provider.
 */
#include "Common/Model/catalogue/Subject.h"

#include "Common/AbacusCrawler.h"
#include "Common/Model/catalogue/ContentValues.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/ProjectAgents.h"
#include "Common/Model/project/SubjectContent.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantReference.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantMetadata.h"

using namespace Qt::StringLiterals;

QString TSubject::GetSubjectTypeName()
{
    return SKindSubject.toString();
}

TProject* TSubject::GetProject()
{
    return InstantCast<TProject>(Owner());
}

TInstantPtr<TDiscountGroup> TSubject::GetDiscountGroup()
{
    return nullptr;
}

TInstantPtr<TAbacusFolder> TSubject::CopyContent(TAbacusNode*)
{
    return nullptr;
}

void TSubject::Upgrade(TProject* Project)
{
    // Both are tested because a kind may have no content and no upgrade function may be installed;
    // either way nothing happens.
    if (TAbacusFolder* Content = GetContent(); Content && ProjectAgents().Upgrade)
        ProjectAgents().Upgrade(Content, Project);
}

TInstantPtr<TAbacusFolder> TSubject::CreateScaledContent(double Units)
{
    TInstantPtr<TAbacusFolder> Copy = CopyContent(nullptr);
    if (!Copy)
        return nullptr;
    // Content stated for one unit keeps its child quantities, and only the folder's own quantity
    // takes Units. Otherwise a child's 5 in a copy stated for 10 units becomes 5 / 10 * 4 = 2 for
    // a line of 4.
    if (const double Stated = ContentUnits(*Copy); Stated != 1) {
        for (int I = 0; I < Copy->GetNodeCount(); ++I) {
            TAbacusNode* Child = Copy->GetNodes(I);
            Child->SetQuantity(RoundDecimals(Child->GetQuantity() / Stated * Units, 2));
        }
        // The stated units must change along with the children, or a later scaling would divide by
        // the old number.
        SetContentUnits(*Copy, Units);
    }
    Copy->SetQuantity(Units);
    return Copy;
}

QString TSubject::DataProviderNumber()
{
    // Looked up by name because a kind may lack the attribute; an empty reference counts as none
    // and falls through to the default.
    if (const std::optional<TInstantAttribute> Stored = FindAttribute(u"DataProvider"_s)) {
        const QString Number = Stored->As<TInstantReference>().ObjectId();
        if (!Number.isEmpty())
            return Number;
    }
    return IsLocal() ? GlobalObjects().GetLocalDataProvider()->Id()
                     : GlobalObjects().Defaults().GetDefaultDataProvider()->Id();
}

bool TSubject::GetIsAvailable()
{
    return IsLocal() || !GlobalObjects().GetPreferences().DatabaseReadOnly();
}

TInstantPtr<TSubject> TSubject::CloneSubject()
{
    TInstantPtr<TSubject> Copy = InstantCast<TSubject>(Clone());
    // The Id is set explicitly so that the copy answers to the same number.
    Copy->SetId(Id());
    return Copy;
}

TSubject* TSubject::Detach(TLocalizer*)
{
    return this;
}

void TSubject::CrawlContent(TAbacusCrawler* Crawler)
{
    if (Crawler)
        DoCrawlContent(*Crawler);
}

QString TSubject::GetUnitName()
{
    return SDefaultUnit.toString();
}

TInstantPtr<TAbacusFolder> TSubject::CreateContent(TAbacusNode*)
{
    TInstantPtr<TAbacusFolder> Copy = CopyContent(nullptr);
    if (!Copy)
        return nullptr;
    // The copy only supplies attributes; the caller gets this new folder instead.
    TInstantPtr<TSubjectContent> Content = InstantCreate<TSubjectContent>(Connector());
    Content->CopyAttributesFrom(*Copy);
    Content->SetSubject(this);
    return Content;
}

std::optional<QString> SubjectTypeName(const QString& ClassName)
{
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(ClassName);
    // An unregistered name yields no metadata, so the null test has to come before MetaObject is
    // used.
    if (!Class || !Class->MetaObject()->inherits(&TSubject::staticMetaObject))
        return std::nullopt;
    const QMetaObject* Meta = Class->MetaObject();
    // A class inherits itself here, so TProduct and its descendants share one name, while TSubject
    // matches none of the four and gets the general one.
    if (Meta->inherits(&TProduct::staticMetaObject))
        return SKindProduct.toString();
    if (Meta->inherits(&TLabour::staticMetaObject))
        return SKindLabour.toString();
    if (Meta->inherits(&TAssembly::staticMetaObject))
        return SKindAssembly.toString();
    if (Meta->inherits(&TModule::staticMetaObject))
        return SKindModule.toString();
    return SKindSubject.toString();
}

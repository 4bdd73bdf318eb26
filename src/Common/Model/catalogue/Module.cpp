/*
 * Passes a module's description, units and prices through to its content folder, which the module
 * holds as a part. The module keeps no copy of these values, so each getter asks the folder anew.
 * SetUnits and InvalidateCache mark the folder so that its prices are calculated again.
 */
#include "Common/Model/catalogue/Module.h"

#include "Common/AbacusCrawler.h"
#include "Common/AbacusFolder.h"
#include "Common/Model/catalogue/ContentValues.h"
#include "foundation/utils/UserTexts.h"

QString TModule::Description()
{
    return GetContent()->Description();
}

void TModule::SetDescription(const QString& Value)
{
    GetContent()->SetDescription(Value);
}

void TModule::SetUnitName(const QString& Value)
{
    SetContentUnitName(*GetContent(), Value);
}

double TModule::Units()
{
    return ContentUnits(*GetContent());
}

void TModule::SetUnits(double Value)
{
    TAbacusFolder* Content = GetContent();
    // The units are compared as read, so a change from 0 to 1, which both read as 1, causes no
    // recalculation.
    const double Before = ContentUnits(*Content);
    SetContentUnits(*Content, Value);
    // The content's price is per unit: it is calculated again.
    if (ContentUnits(*Content) != Before)
        Content->SetIsDirty(true);
}

QString TModule::GetSubjectTypeName()
{
    return SKindModule.toString();
}

TAbacusFolder* TModule::GetContent()
{
    return InstantCast<TAbacusFolder>(FContent.Value());
}

QString TModule::GetUnitName()
{
    return ContentUnitName(*GetContent());
}

double TModule::GetArticlePriceValue()
{
    return GetContent()->Price().Article().Base();
}

double TModule::GetArticleTaxValue()
{
    return GetContent()->Price().Article().Increase();
}

double TModule::GetLabourPriceValue()
{
    return GetContent()->Price().Labour().Base();
}

double TModule::GetLabourTaxValue()
{
    return GetContent()->Price().Labour().Increase();
}

// Dirtying a folder no longer reaches its subtree, so the content is invalidated as a whole:
// its lines ask their subjects again.
void TModule::InvalidateCache()
{
    TElement::InvalidateCache();
    GetContent()->Invalidate(true);
}

TInstantPtr<TAbacusFolder> TModule::CopyContent(TAbacusNode*)
{
    // Each call clones the folder anew, so lines do not share the module's own content object.
    return GetContent()->CloneFolder(true, Connector());
}

void TModule::DoCrawlContent(TAbacusCrawler& Crawler)
{
    Crawler.CrawlNode(GetContent());
}

#pragma once

#include "Common/AbacusFolder.h"
#include "Common/Model/catalogue/Element.h"
#include "platform/persistence/InstantPart.h"

// A stored group of lines: its content folder is its whole substance and makes its prices; a
// line that takes the module takes a copy of the folder.
class TModule : public TElement
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double ArticlePrice READ ArticlePrice)
    Q_PROPERTY(double LabourPrice READ LabourPrice)
    Q_PROPERTY(TAbacusFolder* Content READ GetContent)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QString UnitName READ GetUnitName WRITE SetUnitName)
    Q_PROPERTY(double Units READ Units WRITE SetUnits)

public:
    // The content folder's.
    QString Description();
    void SetDescription(const QString& Value);
    void SetUnitName(const QString& Value);
    double Units();
    void SetUnits(double Value);

    TSubjectType GetSubjectType() override { return stModule; }
    QString GetSubjectTypeName() override;
    bool GetCanEditArticlePrice() override { return false; }
    bool GetCanEditLabourPrice() override { return false; }
    TAbacusFolder* GetContent() override;
    QString GetUnitName() override;
    double GetArticlePriceValue() override;
    double GetArticleTaxValue() override;
    double GetLabourPriceValue() override;
    double GetLabourTaxValue() override;
    // The content is marked for recalculation with all its nodes.
    void InvalidateCache() override;
    TInstantPtr<TAbacusFolder> CopyContent(TAbacusNode* Line) override;

protected:
    void DoCrawlContent(TAbacusCrawler& Crawler) override;

private:
    TInstantPart FContent{this, "Content", "TFolder"};
};

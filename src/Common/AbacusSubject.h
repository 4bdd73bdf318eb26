#pragma once

#include "Common/AbacusObject.h"
#include "Common/AbacusValues.h"

class TAbacusFactor;
class TAbacusFolder;
class TAbacusNode;

// An item of the catalogue (or a project's local copy of one) as the engine sees it: base
// prices, taxes, number, unit and an optional content folder. The catalogue classes derive
// their kinds from it.
class TAbacusSubject : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double DisplayArticlePrice READ GetDisplayArticlePrice WRITE SetDisplayArticlePrice)
    Q_PROPERTY(double DisplayLabourPrice READ GetDisplayLabourPrice WRITE SetDisplayLabourPrice)
    Q_PROPERTY(QString DisplayLabourTimeText READ GetDisplayLabourTimeText WRITE SetDisplayLabourTimeText)
    Q_PROPERTY(QString Number READ GetNumber WRITE SetNumber)
    Q_PROPERTY(QString DisplayNumber READ GetDisplayNumber)

public:
    // Whether a line may edit the subject's prices.
    virtual bool GetCanEditArticlePrice() { return false; }
    virtual bool GetCanEditLabourPrice() { return false; }
    // The content folder of assemblies and modules.
    virtual TAbacusFolder* GetContent() { return nullptr; }
    virtual double GetDisplayArticlePrice() { return ArticlePrice(); }
    virtual double GetDisplayLabourPrice() { return LabourPrice(); }
    virtual QString GetDisplayLabourTimeText() { return LabourTimeText(); }
    virtual QString GetDisplayNumber() { return GetNumber(); }
    virtual bool GetNeedsAttention() { return GetIsDiscontinued() || GetHasWarning(); }
    // Whether the subject's own prices are used instead of its content's.
    virtual bool GetIsFixedPrice() { return false; }
    virtual bool GetHasWarning() { return false; }
    virtual bool GetIsDeleted() { return false; }
    virtual bool GetIsDiscontinued() { return GetIsDeleted(); }
    virtual QString GetNumber() { return Id(); }
    virtual QString GetUnitName() { return {}; }
    // Builds the content folder that Node shows.
    virtual TInstantPtr<TAbacusFolder> CreateContent(TAbacusNode* Node);
    // A factor whose context is this subject, on Folder or a folder above it.
    virtual TAbacusFactor* FindFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level);
    virtual double GetArticlePriceValue() { return 0; }
    virtual double GetArticleTaxValue() { return 0; }
    // Minutes.
    virtual double GetLabourPriceValue() { return 0; }
    virtual double GetLabourTaxValue() { return 0; }
    virtual void SetArticlePriceValue(double Value) { Q_UNUSED(Value); }
    virtual void SetArticleTaxValue(double Value) { Q_UNUSED(Value); }
    virtual void SetLabourPriceValue(double Value) { Q_UNUSED(Value); }
    virtual void DoRepairContent();
    virtual void SetDisplayArticlePrice(double Value) { SetArticlePrice(Value); }
    virtual void SetDisplayLabourPrice(double Value) { SetLabourPrice(Value); }
    virtual void SetDisplayLabourTimeText(const QString& Value) { SetLabourTimeText(Value); }
    // Sets the Id; the nodes that hold the subject follow it.
    virtual void SetNumber(const QString& Value);
    // Drops derived data after a line of the subject turned dirty.
    virtual void InvalidateCache() {}
    virtual int GetKindCode() { return 3; }

    double ArticlePrice() { return GetArticlePriceValue(); }
    void SetArticlePrice(double Value) { SetArticlePriceValue(Value); }
    double ArticleTax() { return GetArticleTaxValue(); }
    void SetArticleTax(double Value) { SetArticleTaxValue(Value); }
    double LabourPrice() { return GetLabourPriceValue(); }
    void SetLabourPrice(double Value) { SetLabourPriceValue(Value); }
    double LabourTax() { return GetLabourTaxValue(); }
    // The labour minutes as a duration (days), and as its text; a text that is no duration
    // raises EConvertError.
    double LabourTime();
    void SetLabourTime(double Value);
    QString LabourTimeText();
    void SetLabourTimeText(const QString& Value);
    bool HasContent() { return GetContent() != nullptr; }
    TInstantPtr<TAbacusFolder> CreateContentFor(TAbacusNode* Node);
    void RepairContent() { DoRepairContent(); }
    // The subject's own factor, else the folder's factor search.
    TAbacusFactor* FindFactorIn(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level);
};

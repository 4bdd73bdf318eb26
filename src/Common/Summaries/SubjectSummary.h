#pragma once

#include "Common/Model/catalogue/Product.h"
#include "Common/Summaries/ScopeSummary.h"

class TSupplier;

// A summary by subject: it walks into modules, not into assemblies, and below no node of
// quantity 0. It keys nothing itself.
class TSubjectSummary : public TScopeSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    std::unique_ptr<TAbacusAgent> CreateAgent() override;
};

// A subject's lines: the subject's number and text, and the special discount of its group.
class TSubjectSummaryEntry : public TScopeSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TSubject* GetSubject() const { return static_cast<TSubject*>(GetKey()); }
    void SetKey(TInstantObject* Key) override { StoreKey(Key, &TSubject::staticMetaObject); }
    // The supplier the subject is bought from; none here.
    virtual TSupplier* GetSupplier() { return nullptr; }

    QString GetNumber() override;
    QString GetDisplayNumber() override;
    QString GetText() override;
    int GetImageIndex() override;
    TInstantPtr<TInstantObject> GetDiscountKey() override;

    QString GetSubjectCaption();
    QString GetSubjectId();
    QString GetSubjectUnitName();
    QString GetSupplierShortName();
};

// The article part of the lines by product. Lines without subject but with an article value
// are filed under one miscellaneous product "Diverse", made for the summary.
class TProductSummary : public TSubjectSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scArticle; }
    const QMetaObject* GetEntryClass() const override;
    const QMetaObject* GetFactorClass() override;
    TInstantPtr<TInstantObject> GetKey(TLine* Line) override;
    bool IgnoresLine(TLine* Line) override;
    // A product that is never stored, with the text "Diverse".
    virtual TInstantPtr<TProduct> CreateMiscProduct();

private:
    TInstantPtr<TProduct> FMiscProduct;
};

class TProductSummaryEntry : public TSubjectSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(TProduct* Product READ Product WRITE SetProduct)
    Q_PROPERTY(bool IncludeNotion READ IncludeNotion WRITE SetIncludeNotion)

public:
    // How a line is keyed among product entries.
    static TInstantPtr<TInstantObject> SubEntryKey(TLine* Line);

    TProduct* Product() const { return static_cast<TProduct*>(GetKey()); }
    void SetProduct(TProduct* Value) { SetKey(Value); }
    void SetKey(TInstantObject* Key) override { StoreKey(Key, &TProduct::staticMetaObject); }
    TSupplier* GetSupplier() override;
    // An agreed article price shows the discount it gives at the product's price.
    double GetDiscount() override;
    // Net is marked while the user's own article price is not what the entry's factor is.
    bool GetLevelFlag(TAbacusLevel Level) override;
    bool IncludeNotion();
    void SetIncludeNotion(bool Value);
    // Replaces the product by the one numbered Value in every line below the summary's node,
    // when the user agrees; the caller builds the summary again.
    void SetDisplayNumber(const QString& Value) override;
};

// The labour part of the lines by assembly, labour or addition.
class TLabourSummary : public TSubjectSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scLabour; }
    const QMetaObject* GetEntryClass() const override;
    const QMetaObject* GetFactorClass() override;
    TInstantPtr<TInstantObject> GetKey(TLine* Line) override;
};

class TLabourSummaryEntry : public TSubjectSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT

public:
    static TInstantPtr<TInstantObject> SubEntryKey(TLine* Line);
};

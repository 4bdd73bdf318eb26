#pragma once

#include "Common/Model/catalogue/Element.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectGroups.h"

// A labour item: minutes of work, or for a work-price item an amount stated directly. Its
// number has twelve digits.
class TLabour : public TElement
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(TLabourGroup* LabourGroup READ LabourGroup WRITE SetLabourGroup)
    Q_PROPERTY(double Price READ Price WRITE SetPrice)
    Q_PROPERTY(TProduct* Product READ Product WRITE SetProduct)

public:
    enum { NumberLength = 12 };

    TLabourGroup* LabourGroup() { return FLabourGroup.Value(); }
    void SetLabourGroup(TLabourGroup* Value) { FLabourGroup.SetValue(Value); }
    // Minutes, or the work price.
    double Price() const { return FPrice.Value(); }
    void SetPrice(double Value) { FPrice.SetValue(this, Value); }
    TProduct* Product() { return FProduct.Value(); }
    void SetProduct(TProduct* Value) { FProduct.SetValue(Value); }
    void SetIsWorkPrice(bool Value) { FIsWorkPrice.SetValue(this, Value); }

    TSubjectType GetSubjectType() override { return stLabour; }
    QString GetSubjectTypeName() override;
    // Six digits and six after a point: 101200.000024.
    static const QString NumberMask;
    QString GetNumberMask() override;
    bool GetIsNumberComplete() override { return GetNumber().size() == NumberLength; }
    bool GetCanEditArticlePrice() override { return false; }
    // Labour has no article value.
    QString GetDisplayArticleValue() override { return {}; }
    bool GetIsWorkPrice() override { return FIsWorkPrice.Value(); }
    double GetLabourPriceValue() override { return Price(); }
    void SetLabourPriceValue(double Value) override { SetPrice(Value); }
    // The labour scope only.
    int GetKindCode() override { return 2; }

private:
    TInstantBoolean FIsWorkPrice{this, "IsWorkPrice"};
    TInstantReferenceOf<TLabourGroup> FLabourGroup{this, "LabourGroup"};
    TInstantFloat FPrice{this, "Price"};
    TInstantReferenceOf<TProduct> FProduct{this, "Product"};
};

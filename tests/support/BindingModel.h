#pragma once

#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

#include <QString>

#include <initializer_list>

// Small persistent classes of the binding tests, shaped like the model's own: a line with
// attributes of the simple kinds, a lazily calculated price made of gadget values (as the
// engine's prices are), a writable gadget property and a reference; and a folder of lines.

class TBindValues
{
    Q_GADGET
    Q_PROPERTY(double Net READ Net WRITE SetNet)
    Q_PROPERTY(double Gross READ Gross WRITE SetGross)

public:
    double Net() const { return FNet; }
    void SetNet(double Value) { FNet = Value; }
    double Gross() const { return FGross; }
    void SetGross(double Value) { FGross = Value; }
    bool operator==(const TBindValues&) const = default;

private:
    double FNet = 0;
    double FGross = 0;
};

class TBindPrice
{
    Q_GADGET
    Q_PROPERTY(TBindValues Article READ Article WRITE SetArticle)
    Q_PROPERTY(TBindValues Labour READ Labour)

public:
    TBindValues Article() const { return FArticle; }
    void SetArticle(const TBindValues& Values) { FArticle = Values; }
    TBindValues Labour() const { return FLabour; }
    void SetLabour(const TBindValues& Values) { FLabour = Values; }

private:
    TBindValues FArticle;
    TBindValues FLabour;
};

class TBindLine : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Number READ Number WRITE SetNumber)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(double Quantity READ Quantity WRITE SetQuantity)
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
    Q_PROPERTY(double UnitPrice READ UnitPrice WRITE SetUnitPrice)
    Q_PROPERTY(int Minutes READ Minutes WRITE SetMinutes)
    Q_PROPERTY(TBindPrice Price READ Price)
    Q_PROPERTY(TBindPrice Total READ Total)
    Q_PROPERTY(TBindValues Discount READ Discount WRITE SetDiscount)
    Q_PROPERTY(QString ParentId READ ParentId WRITE SetParentId)
    Q_PROPERTY(TBindLine* Link READ Link WRITE SetLink)

public:
    QString Number() const { return FNumber.Value(); }
    void SetNumber(const QString& Value) { FNumber.SetValue(this, Value); }
    QString Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    double Quantity() const { return FQuantity.Value(); }
    void SetQuantity(double Value) { FQuantity.SetValue(this, Value); }
    bool IsActive() const { return FIsActive.Value(); }
    void SetIsActive(bool Value) { FIsActive.SetValue(this, Value); }
    double UnitPrice() const { return FUnitPrice.Value(); }
    void SetUnitPrice(double Value) { FUnitPrice.SetValue(this, Value); }
    int Minutes() const { return FMinutes.Value(); }
    void SetMinutes(int Value) { FMinutes.SetValue(this, Value); }
    QString ParentId() const { return FParentId.Value(); }
    void SetParentId(const QString& Value) { FParentId.SetValue(this, Value); }
    TBindLine* Link() { return FLink.Value(); }
    void SetLink(TBindLine* Line) { FLink.SetValue(Line); }
    TBindValues Discount() const { return FDiscount; }
    void SetDiscount(const TBindValues& Values) { FDiscount = Values; }

    // Article net is the unit price, gross 25 % above; labour net is the minutes. Calculated
    // when read after a change, counting each calculation.
    TBindPrice Price() const;
    TBindPrice Total() const;
    static inline int Calculations = 0;

protected:
    void AttributeChanged(const TInstantAttribute&) override { FDirty = true; }

private:
    TInstantString FNumber{this, "Number", 20};
    TInstantMemo FText{this, "Text"};
    TInstantFloat FQuantity{this, "Quantity", 1.0};
    TInstantBoolean FIsActive{this, "IsActive", true};
    TInstantFloat FUnitPrice{this, "UnitPrice"};
    TInstantInteger FMinutes{this, "Minutes"};
    TInstantString FParentId{this, "ParentId", 20};
    TInstantReferenceOf<TBindLine> FLink{this, "Link"};
    TBindValues FDiscount;
    mutable bool FDirty = true;
    mutable TBindPrice FPrice;
};

class TBindFolder : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    QString Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    TBindLine* Lines(int Index) const { return FLines.Items(Index); }
    int LineCount() const { return FLines.Count(); }
    TBindLine* AddLine(const QString& Number, double Quantity = 1, double UnitPrice = 0);

    TInstantString FText{this, "Text", 50};
    TInstantPartsOf<TBindLine> FLines{this, "Lines"};
    TInstantReferences FFavourites{this, "Favourites", "TBindLine"};
};

// A folder with lines "1" to "Count", quantity I and unit price 10 * I.
TInstantPtr<TBindFolder> NewBindFolder(int Count);

class TInstantExposer;

// Gives line I the parent id Parents[I].
void SetParentIds(TBindFolder& Folder, std::initializer_list<const char*> Parents);
// Shows the folder's lines in an exposer (content mode over "Lines") and opens it.
void ShowLines(TInstantExposer& Exposer, TBindFolder* Folder);

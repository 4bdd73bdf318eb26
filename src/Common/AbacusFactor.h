#pragma once

#include "Common/AbacusObject.h"
#include "Common/AbacusValues.h"
#include "platform/persistence/InstantPart.h"

#include <optional>

class TAbacusFactor;
class TAbacusFolder;

// One percentage of a cost or gross factor ("Omkostninger", "Avance", ...).
class TAbacusFactorDetail : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(bool IsContribution READ IsContribution WRITE SetIsContribution)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    bool IsContribution() const { return FIsContribution.Value(); }
    void SetIsContribution(bool Value) { FIsContribution.SetValue(this, Value); }
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    double Value() const { return FValue.Value(); }
    void SetValue(double Value) { FValue.SetValue(this, Value); }

    // 1 + Value / 100.
    double Rate() const { return 1 + Value() / 100; }
    void SetRate(double Rate) { SetValue((Rate - 1) * 100); }
    TAbacusFactor* Factor() const;

private:
    TInstantBoolean FIsContribution{this, "IsContribution"};
    TInstantString FText{this, "Text", 30};
    TInstantFloat FValue{this, "Value"};
};

// Multiplies one price level out of the level below it. The value of a cost or gross factor
// is the product of its details' rates; the business factors derive their kinds from this one
// and name the object they belong to (their context) and the scope they apply to.
class TAbacusFactor : public TAbacusObject, public IAbacusFactor
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString ContextCaption READ GetContextCaption)
    Q_PROPERTY(QString FactorTypeName READ GetFactorTypeName)
    Q_PROPERTY(QString FolderCaption READ FolderCaption)
    Q_PROPERTY(QString Location READ Location)
    Q_PROPERTY(QString Path READ Path)
    Q_PROPERTY(AbacusTypes::TAbacusLevel Level READ PublishedLevel WRITE SetLevel)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    virtual TInstantObject* GetContext() const { return nullptr; }
    virtual QString GetContextCaption() const;
    virtual QString GetKindText() const { return ClassName(); }
    virtual QString GetFactorTypeName() const { return FLevel.Value(); }
    // True when the factor must be replaced by a prepared copy during a calculation.
    virtual bool NeedsPreparation() const { return false; }
    virtual TAbacusScope GetScope() const = 0;
    // Adjusts a prepared copy.
    virtual void Prepare() {}
    virtual bool MatchesContext(const TInstantObject* Object) const { return GetContext() == Object; }
    virtual void SetContext(TInstantObject* Object) { Q_UNUSED(Object); }
    double Multiply(double X) const override { return Value() * X; }
    // Writes the factor's level of the part of its scope.
    void ApplyTo(TAbacusPrice* Price) const;
    // Runs a recalculation over a subtree in the subclasses that need one.
    virtual void ApplyToNodes(TAbacusObject* Root) { Q_UNUSED(Root); }
    // A copy (same class and attributes, in the factor's connector) whose Value is X times this.
    virtual TInstantPtr<TAbacusFactor> CloneMultiplied(double X) const;
    // Whether the factor applies to Context. Kinds may widen the context test, but a factor
    // matches only its own level and scope: the folders' factor indexes rely on that.
    virtual bool Matches(const TInstantObject* Context, TAbacusLevel Level, TAbacusScope Scope) const;

    QString Caption() const override;

    // The level the stored text names; none for a text that names no level.
    std::optional<TAbacusLevel> Level() const
    {
        const QString& Text = FLevel.Value();
        if (Text.constData() == FLevelSeen.constData() && Text.size() == FLevelSeen.size())
            return FLevelCache;
        return ReadLevel();
    }
    void SetLevel(TAbacusLevel Level);
    const QString& LevelText() const { return FLevel.Value(); }
    // Final: a factor applies at the level it names (ApplyTo reads Level directly).
    std::optional<TAbacusLevel> FactorLevel() const final { return Level(); }
    double Value() const { return FValue.Value(); }
    // Re-solves the detail of the level so that the product of the rates gives Value.
    void SetValue(double Value);

    void AddDetail(TInstantPtr<TAbacusFactorDetail> Detail);
    void InsertDetail(int Index, TInstantPtr<TAbacusFactorDetail> Detail);
    void RemoveDetail(TAbacusFactorDetail* Detail);
    void AssignDetails(const TAbacusFactor* Other);
    int DetailCount() const { return FDetails.Count(); }
    TAbacusFactorDetail* Detail(int Index) const { return FDetails.Items(Index); }
    TAbacusFactorDetail* FindDetail(const QString& Text) const;
    TAbacusFactorDetail* EnsureDetail(const QString& Text, int Index = -1);
    double DetailTotal() const;
    bool DetailsEqual(const TAbacusFactor* Other) const;

    TAbacusFolder* GetFolder() const;
    QString FolderCaption() const;
    QString Location() const;
    QString Path() const;
    bool IsInheritedUnchanged() const;
    void RemoveFromFolder();
    void RecalcValue();
    void DoPrepare() { Prepare(); }

protected:
    void AttributeChanged(const TInstantAttribute& Attribute) override;
    void OwnedObjectChanged(TInstantObject* Part) override;

private:
    // -1 for a level text that names no level.
    TAbacusLevel PublishedLevel() const { return Level().value_or(TAbacusLevel(-1)); }
    std::optional<TAbacusLevel> ReadLevel() const;
    // The product of the rates of all details but Except.
    double OtherRates(const TAbacusFactorDetail* Except) const;

    TInstantPartsOf<TAbacusFactorDetail> FDetails{this, "Details"};
    TInstantString FLevel{this, "Level", 10};
    TInstantFloat FValue{this, "Value"};
    // The level read from the text last seen, for the factor searches that ask on every line.
    // The seen text is held, so its buffer cannot come back with other contents.
    mutable QString FLevelSeen;
    mutable std::optional<TAbacusLevel> FLevelCache;
};

// The level name of the factor tables and the defaults file: the identifier without "lv".
const QString& AbacusLevelText(TAbacusLevel Level);

#pragma once

#include "Common/AbacusObject.h"

class TFolder;

// Which of its three values the user entered for an extra work item.
enum TExtraWorkItemSourceKind { skFactor = 0, skTime = 1, skPrice = 2 };

// A piecework addition of a folder: a percentage of the folder's labour, entered as a factor,
// a time or a price; the other two follow from it.
class TExtraWorkItem : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double Factor READ Factor WRITE SetFactor)
    Q_PROPERTY(bool IsTimeImpacting READ IsTimeImpacting WRITE SetIsTimeImpacting)
    Q_PROPERTY(double Price READ Price WRITE SetPrice)
    Q_PROPERTY(int SourceKind READ SourceKind WRITE SetSourceKind)
    Q_PROPERTY(double SourceValue READ SourceValue)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(double Time READ Time WRITE SetTime)

public:
    // Percent of the folder's labour.
    double Factor() const { return FFactor.Value(); }
    void SetFactor(double Value) { FFactor.SetValue(this, Value); }
    // Whether the addition lengthens the folder's labour time.
    bool IsTimeImpacting() const { return FIsTimeImpacting.Value(); }
    void SetIsTimeImpacting(bool Value) { FIsTimeImpacting.SetValue(this, Value); }
    double Price() const { return FPrice.Value(); }
    void SetPrice(double Value) { FPrice.SetValue(this, Value); }
    int SourceKind() const { return FSourceKind.Value(); }
    void SetSourceKind(int Value) { FSourceKind.SetValue(this, Value); }
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    // Minutes.
    double Time() const { return FTime.Value(); }
    void SetTime(double Value) { FTime.SetValue(this, Value); }

    // The entered value: Factor, Time or Price by SourceKind; 0 for another kind.
    double SourceValue() const;
    // "Text, Kind = value".
    QString Caption() const override;
    // The folder assigned explicitly, else the owner.
    TFolder* Folder() const;
    void SetFolder(TFolder* Folder) { FFolder = Folder; }
    // Derives the two values that were not entered from the one that was, against the
    // folder's level-1 labour minutes and money; nothing without a folder.
    void Recalculate();

private:
    TInstantFloat FFactor{this, "Factor"};
    TInstantBoolean FIsTimeImpacting{this, "IsTimeImpacting"};
    TInstantFloat FPrice{this, "Price"};
    TInstantInteger FSourceKind{this, "SourceKind"};
    TInstantString FText{this, "Text", 100};
    TInstantFloat FTime{this, "Time"};
    TFolder* FFolder = nullptr;
};

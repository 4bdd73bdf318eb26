/*
 * Keeps an assembly kind as a stored object, with its texts and flags in attributes and its code
 * in the inherited Id. Each property goes through a getter and setter pair, and the attribute
 * setters pass the object along with the new value, so write through them and not around them.
 */
#pragma once

#include "Common/AbacusObject.h"

// A kind of assembly; its Id is the assembly code ("00" none).
class TAssemblyType : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
    Q_PROPERTY(bool IsCustom READ IsCustom WRITE SetIsCustom)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)

public:
    // Shows Text, not Title or Description, so changing either of those leaves the caption as it
    // is.
    QString Caption() const override { return FText.Value(); }

    const QString& Code() const { return Id(); }
    // There is no separate code attribute: a new code gives the object a new Id.
    void SetCode(const QString& Value) { SetId(Value); }
    const QString& Description() const { return FDescription.Value(); }
    void SetDescription(const QString& Value) { FDescription.SetValue(this, Value); }
    bool IsActive() const { return FIsActive.Value(); }
    void SetIsActive(bool Value) { FIsActive.SetValue(this, Value); }
    bool IsCustom() const { return FIsCustom.Value(); }
    void SetIsCustom(bool Value) { FIsCustom.SetValue(this, Value); }
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    const QString& Title() const { return FTitle.Value(); }
    void SetTitle(const QString& Value) { FTitle.SetValue(this, Value); }

private:
    TInstantString FDescription{this, "Description", 0};
    TInstantBoolean FIsActive{this, "IsActive"};
    TInstantBoolean FIsCustom{this, "IsCustom"};
    TInstantString FText{this, "Text", 50};
    TInstantString FTitle{this, "Title", 0};
};

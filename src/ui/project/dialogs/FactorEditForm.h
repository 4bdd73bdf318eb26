#pragma once

#include "foundation/forms/CustomEdit.h"

class QLabel;
class TFactor;
class TTrenqoDBGrid;

// The edit form of one business factor: the details whose rates multiply into its value,
// each grid edit posted at once, so that the footer shows the value they make.
class TFactorEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    explicit TFactorEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();

    TFactor* Factor();
    void SetSubject(TInstantObject* Object) override;
    void UpdateControls() override;

    // The level names of the caption, the context names of the context text, by index; empty
    // for none.
    static QString LevelName(int Level);
    static QString ContextTypeName(int ContextType);
    // The position of the context's class among the classes that have a context image; -1
    // when it has none or there is no context.
    static int ContextImageIndex(const TInstantObject* Context);

    QLabel* FolderImage;
    QLabel* FolderTextLabel;
    QLabel* ContextImage;
    QLabel* ContextTextLabel;
    TTrenqoDBGrid* FactorDetailGrid;
    TInstantExposer* DetailExposer;

private:
    void FactorDetailGridEdited();
};

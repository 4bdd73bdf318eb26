#pragma once

#include "foundation/forms/CustomDialog.h"

#include <QList>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TInstantObject;

// A dialog with a check-box list of objects to pick from. The form keeps its own list of the
// objects offered; it owns none of them.
class TCustomPickForm : public TCustomDialogForm
{
    Q_OBJECT

public:
    explicit TCustomPickForm(QWidget* Parent = nullptr);

    const QList<TInstantObject*>& Objects() const { return FObjects; }
    // Unless List is the form's own list: the own list takes List's objects in order; then
    // PrepareObjects and one list item per object.
    void SetObjects(const QList<TInstantObject*>& List);
    // The objects of the ticked items in list order.
    void GetCheckedObjects(QList<TInstantObject*>& List) const;
    void CheckAll();

    virtual void PrepareObjects() {}
    // A persistent object's item shows its caption.
    virtual void InitItem(QListWidgetItem* Item);

    QListWidget* PickListView() const { return FPickListView; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    static TInstantObject* ObjectOfItem(const QListWidgetItem* Item);

private:
    void FillPickList();

    QList<TInstantObject*> FObjects;
    QListWidget* FPickListView;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
};

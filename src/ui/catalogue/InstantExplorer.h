#pragma once

#include "platform/persistence/InstantObject.h"

#include <QSplitter>

#include <vector>

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The explorer of a persistent object: a tree of the object and the objects it holds (its parts)
// and names (its references), beside the attributes of the object selected in the tree. A branch
// is read only when it is opened, so a reference is loaded then and not before, and an object
// graph with cycles can be walked as far as the user goes.
class TInstantExplorer : public QSplitter
{
    Q_OBJECT

public:
    explicit TInstantExplorer(QWidget* Parent = nullptr);

    TInstantObject* Object() const { return FObject.get(); }
    void SetObject(TInstantObject* Object);

    QTreeWidget* Tree() const { return FTree; }
    QTableWidget* Properties() const { return FProperties; }

Q_SIGNALS:
    // The tree's current entry changed.
    void NodeChanged();

private:
    QTreeWidgetItem* AddObjectItem(QTreeWidgetItem* Parent, const QString& Name, TInstantObject* Object);
    // The children of an entry, read on first opening.
    void FillItem(QTreeWidgetItem* Item);
    void FillObjectItem(QTreeWidgetItem* Item, TInstantObject* Object);
    void FillAttributeItem(QTreeWidgetItem* Item, TInstantObject* Owner, int Attribute);
    void ShowAttributes(TInstantObject* Object);
    TInstantObject* ObjectOf(const QTreeWidgetItem* Item) const;

    TInstantPtr<TInstantObject> FObject;
    // Every object shown, held while the tree shows it.
    std::vector<TInstantPtr<TInstantObject>> FShown;
    QTreeWidget* FTree;
    QTableWidget* FProperties;
};

// The text of a simple attribute's value; empty for one that holds objects.
QString InstantAttributeText(const TInstantAttribute& Attribute);

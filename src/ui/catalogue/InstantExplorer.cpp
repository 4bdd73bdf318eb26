/*
 * Walks a persistent object graph one level at a time. SetObject puts a single root entry in the
 * tree, and each first expansion goes through FillItem, which adds the level below. Levels
 * alternate: an object entry lists its object-valued attributes, and an attribute entry lists the
 * objects that attribute holds. Entries carry no pointers, only an index into FShown or an
 * attribute number, so FShown may only grow while the tree stands and the two must be emptied
 * together. Selecting an entry fills the property table with the simple attributes of its object.
 */
#include "ui/catalogue/InstantExplorer.h"

#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The roles of a tree entry: the object it stands for (an index into the shown objects), or the
// attribute of its parent object whose objects it lists; and whether its children are read.
constexpr int ObjectRole = Qt::UserRole + 1;
constexpr int AttributeRole = Qt::UserRole + 2;
constexpr int FilledRole = Qt::UserRole + 3;

// Joins name, class and Id, leaving out what is absent: name "0" with an object of class C and Id
// "17" gives "0: C 17", while an unnamed null gives "nil".
QString ObjectText(const QString& Name, TInstantObject* Object)
{
    const QString What =
        Object ? Object->ClassName() + (Object->Id().isEmpty() ? QString() : u" "_s + Object->Id())
               : u"nil"_s;
    return Name.isEmpty() ? What : Name + u": "_s + What;
}

bool HoldsObjects(const TInstantAttributeMetadata& Metadata)
{
    return Metadata.IsObjectValued();
}

} // namespace

// The type tag decides which class As is asked for, so a new case must pair the tag with its own
// class. A type without a case gives an empty text.
QString InstantAttributeText(const TInstantAttribute& Attribute)
{
    switch (Attribute.AttributeType()) {
    case TInstantAttributeType::String:
        return Attribute.As<TInstantString>().Value();
    case TInstantAttributeType::Memo:
        return Attribute.As<TInstantMemo>().Value();
    case TInstantAttributeType::Integer:
        return QString::number(Attribute.As<TInstantInteger>().Value());
    case TInstantAttributeType::Float:
        // Fifteen significant digits are as many as a double keeps for any decimal, so 0.1 shows
        // as 0.1 and not as 0.10000000000000001.
        return QString::number(Attribute.As<TInstantFloat>().Value(), 'g', 15);
    case TInstantAttributeType::Boolean:
        return Attribute.As<TInstantBoolean>().Value() ? u"True"_s : u"False"_s;
    case TInstantAttributeType::DateTime:
        return Attribute.As<TInstantDateTime>().Value().toString(Qt::ISODate);
    default:
        return {};
    }
}

TInstantExplorer::TInstantExplorer(QWidget* Parent)
    : QSplitter(Qt::Horizontal, Parent)
    , FTree(new QTreeWidget(this))
    , FProperties(new QTableWidget(this))
{
    FTree->setHeaderHidden(true);
    FProperties->setColumnCount(2);
    FProperties->setHorizontalHeaderLabels({u"Property"_s, u"Value"_s});
    FProperties->horizontalHeader()->setStretchLastSection(true);
    FProperties->verticalHeader()->hide();
    FProperties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setStretchFactor(1, 1);
    connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Item) { FillItem(Item); });
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Item) {
        ShowAttributes(Item ? ObjectOf(Item) : nullptr);
        Q_EMIT NodeChanged();
    });
}

void TInstantExplorer::SetObject(TInstantObject* Object)
{
    // Entries go before the objects they index, so a handler run by the clearing cannot look up an
    // index that FShown no longer has.
    FTree->clear();
    FShown.clear();
    FObject = TInstantPtr<TInstantObject>(Object);
    ShowAttributes(nullptr);
    if (!Object)
        return;
    QTreeWidgetItem* Root = AddObjectItem(nullptr, QString(), Object);
    // Selecting the root fills the table and expanding it reads its first level, both through the
    // signals connected in the constructor.
    FTree->setCurrentItem(Root);
    Root->setExpanded(true);
}

// Null for an attribute entry and for a "nil" entry, since neither was given an ObjectRole.
TInstantObject* TInstantExplorer::ObjectOf(const QTreeWidgetItem* Item) const
{
    const QVariant Index = Item->data(0, ObjectRole);
    return Index.isValid() ? FShown.at(Index.toULongLong()).get() : nullptr;
}

// A null Parent makes a top-level entry. A null object still gets its "nil" entry, but no index
// and no arrow, so it stays a leaf.
QTreeWidgetItem* TInstantExplorer::AddObjectItem(QTreeWidgetItem* Parent, const QString& Name,
                                                 TInstantObject* Object)
{
    auto* Item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTree);
    Item->setText(0, ObjectText(Name, Object));
    if (!Object)
        return Item;
    // The index is taken before the object is added: with two objects shown, the third gets 2 and
    // lands at position 2. An object met again gets another entry and index, which is what lets a
    // cycle be opened level by level.
    Item->setData(0, ObjectRole, qulonglong(FShown.size()));
    FShown.emplace_back(Object);
    // The arrow is shown before the children are known; without it a still childless entry could
    // not be opened by the user and would not be filled.
    Item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return Item;
}

void TInstantExplorer::FillItem(QTreeWidgetItem* Item)
{
    if (Item->data(0, FilledRole).toBool())
        return;
    // Reopening a branch thus adds no second set of children, and it keeps the entries first read
    // until SetObject rebuilds the tree.
    Item->setData(0, FilledRole, true);
    // An entry that yields no object is taken for an attribute entry, whose owner is the object
    // one level up.
    if (TInstantObject* Object = ObjectOf(Item))
        FillObjectItem(Item, Object);
    else if (Item->parent())
        FillAttributeItem(Item, ObjectOf(Item->parent()), Item->data(0, AttributeRole).toInt());
    Item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TInstantExplorer::FillObjectItem(QTreeWidgetItem* Item, TInstantObject* Object)
{
    for (int Index = 0; Index < Object->AttributeCount(); ++Index) {
        const TInstantAttribute Attribute = Object->AttributeAt(Index);
        if (!HoldsObjects(Attribute.Metadata()))
            continue;
        auto* Branch = new QTreeWidgetItem(Item, {Attribute.Name()});
        // This is the position among all the attributes, not among the branches: if only
        // attributes 1 and 4 hold objects, the two branches carry 1 and 4, as AttributeAt expects.
        Branch->setData(0, AttributeRole, Index);
        Branch->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

// A single part or reference gives one unnamed entry, even when it is null; a collection gives one
// entry per element, named by its position from "0".
void TInstantExplorer::FillAttributeItem(QTreeWidgetItem* Item, TInstantObject* Owner, int Attribute)
{
    if (!Owner)
        return;
    const TInstantAttribute Member = Owner->AttributeAt(Attribute);
    switch (Member.AttributeType()) {
    case TInstantAttributeType::Part:
        AddObjectItem(Item, QString(), Member.As<TInstantPart>().Value());
        break;
    case TInstantAttributeType::Reference:
        AddObjectItem(Item, QString(), Member.As<TInstantReference>().Value());
        break;
    case TInstantAttributeType::Parts: {
        auto& Parts = Member.As<TInstantParts>();
        for (int Index = 0; Index < Parts.Count(); ++Index)
            AddObjectItem(Item, QString::number(Index), Parts.Items(Index));
        break;
    }
    case TInstantAttributeType::References: {
        auto& References = Member.As<TInstantReferences>();
        for (int Index = 0; Index < References.Count(); ++Index)
            AddObjectItem(Item, QString::number(Index), References.Items(Index));
        break;
    }
    default:
        break;
    }
}

// HoldsObjects divides the attributes between the panes: those it accepts become branches in
// FillObjectItem, the others become rows here, after the Id.
void TInstantExplorer::ShowAttributes(TInstantObject* Object)
{
    FProperties->setRowCount(0);
    if (!Object)
        return;
    const auto AddRow = [this](const QString& Name, const QString& Value) {
        const int Row = FProperties->rowCount();
        FProperties->insertRow(Row);
        FProperties->setItem(Row, 0, new QTableWidgetItem(Name));
        FProperties->setItem(Row, 1, new QTableWidgetItem(Value));
    };
    AddRow(u"Id"_s, Object->Id());
    for (int Index = 0; Index < Object->AttributeCount(); ++Index) {
        const TInstantAttribute Attribute = Object->AttributeAt(Index);
        if (!HoldsObjects(Attribute.Metadata()))
            AddRow(Attribute.Name(), InstantAttributeText(Attribute));
    }
}

/*
 * Shows the suppliers in order of priority and lets the user add, remove and move them. The grid
 * reads from an exposer, which sees the priority list through a small adapter, so a change goes to
 * the priority list first and ShowRow then brings the exposer and the actions up to date.
 * SetPriorities must supply the list before anything can be edited.
 */
#include "ui/project/document/PriorityDialogForm.h"

#include "ui/project/dialogs/CatalogueDoors.h"

#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/Priority.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantObjectList.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The priority list as the exposer's rows: the suppliers in their order.
class TPriorityObjectList : public IInstantObjectList
{
public:
    // Holds only a reference, so the priority list must outlive the adapter.
    explicit TPriorityObjectList(TPriority& Priorities)
        : FPriorities(Priorities)
    {
    }
    int Count() const override { return FPriorities.Count(); }
    TInstantObject* Items(int Index) const override { return FPriorities.Items(Index); }
    void Insert(int Index, TInstantObject* Object) override
    {
        FPriorities.Insert(Index, InstantCast<TSupplier>(Object));
    }
    void Delete(int Index) override { FPriorities.Delete(Index); }
    int IndexOf(const TInstantObject* Object) const override
    {
        // The const is cast away for the sake of the conversion alone; the object is looked up and
        // not changed.
        return FPriorities.IndexOf(InstantCast<TSupplier>(const_cast<TInstantObject*>(Object)));
    }

private:
    TPriority& FPriorities;
};

TPriorityDialogForm::TPriorityDialogForm(QWidget* Parent)
    : TCustomDialogForm(Parent)
    , PriorityGrid(new TTrenqoDBGrid(ClientArea()))
    , OkButton(new QPushButton(u"OK"_s, this))
    , FExposer(new TInstantExposer(this))
    , FPicker(CatalogueDoors().PickSupplier)
{
    setWindowTitle(u"Prioritering"_s);
    resize(420, 380);
    SetHeaderText(u"Materialer, som forekommer fra mere end én leverandør vælges i den rækkefølge, som er "
                  u"angivet her."_s);
    auto* Tools = new QToolBar(ClientArea());
    // Each action is added to the form as well as to the toolbar, so its shortcut works wherever
    // the focus is inside the dialog.
    auto NewAction = [this, Tools](const QString& Caption, const QKeySequence& Key, auto Body) {
        auto* Action = new QAction(Caption, this);
        Action->setShortcut(Key);
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(Action);
        Tools->addAction(Action);
        connect(Action, &QAction::triggered, this, [this, Body] { RunCommand(Body); });
        return Action;
    };
    AddAction = NewAction(u"&Tilføj"_s, QKeySequence(Qt::Key_Insert), [this] { AddActionExecute(); });
    RemoveAction = NewAction(u"&Fjern"_s, QKeySequence(Qt::Key_Delete), [this] { RemoveActionExecute(); });
    MoveUpAction = NewAction(u"Flyt &op"_s, QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { Move(-1); });
    MoveDownAction = NewAction(u"Flyt &ned"_s, QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { Move(1); });
    auto* Layout = new QVBoxLayout(ClientArea());
    Layout->addWidget(Tools);
    Layout->addWidget(PriorityGrid, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->setContentsMargins(8, 4, 8, 8);
    Buttons->addStretch();
    Buttons->addWidget(OkButton);
    FormLayout()->addLayout(Buttons);
    OkButton->setDefault(true);
    SetModalResult(OkButton, mrOk);

    FExposer->SetObjectClass(&TSupplier::staticMetaObject);
    FExposer->SetMode(TInstantExposerMode::Content);
    FExposer->SetReadOnly(true);
    PriorityGrid->AddColumn(u"Id"_s, u"Nummer"_s);
    PriorityGrid->AddColumn(u"CompanyName"_s, u"Firmanavn"_s)->SetWidth(240);
    // Limits the exposer to the fields that the grid has columns for, so the columns are added
    // first.
    FExposer->OnIncludeField = [this](const QString& Name) {
        return PriorityGrid->UsesField(Name);
    };
    PriorityGrid->SetDataSet(FExposer);
}

TPriorityDialogForm::~TPriorityDialogForm()
{
    // The exposer is a child object and is destroyed after the form's own members. It is closed
    // here while the adapter in FList still exists.
    FExposer->Close();
}

// The exposer is closed before its adapter is replaced, as it would otherwise be open on a
// destroyed list. Null is allowed and leaves the grid closed. The dialog does not own the
// priorities.
void TPriorityDialogForm::SetPriorities(TPriority* Priorities)
{
    FExposer->Close();
    FPriorities = Priorities;
    FList = Priorities ? std::make_unique<TPriorityObjectList>(*Priorities) : nullptr;
    FExposer->SetObjects(FList.get());
    if (FList)
        FExposer->Open();
}

void TPriorityDialogForm::UpdateActions()
{
    TCustomDialogForm::UpdateActions();
    const int Count = FPriorities ? FPriorities->Count() : 0;
    // Row numbers count from 0, and -1 stands for no current row. With three suppliers, row 0 can
    // only move down and row 2 only up.
    const int Index = FExposer->Active() && !FExposer->Eof() ? FExposer->RecNo() : -1;
    AddAction->setEnabled(FPriorities && FPicker);
    RemoveAction->setEnabled(Index >= 0);
    MoveUpAction->setEnabled(Index >= 1);
    MoveDownAction->setEnabled(Index >= 0 && Index < Count - 1);
}

void TPriorityDialogForm::AddActionExecute()
{
    if (!FPriorities || !FPicker)
        return;
    const TInstantPtr<TSupplier> Supplier = FPicker(this);
    if (!Supplier)
        return;
    // The new supplier goes in before the current one: at row 1 of three it becomes row 1 and the
    // old one row 2. Without a current row it is added at the end.
    const int Index =
        FPriorities->Count() > 0 && !FExposer->Eof() ? FExposer->RecNo() : FPriorities->Count();
    FPriorities->Insert(Index, Supplier.get());
    ShowRow(Index);
}

void TPriorityDialogForm::RemoveActionExecute()
{
    if (!FPriorities || FExposer->Eof())
        return;
    const int Index = FExposer->RecNo();
    FPriorities->Delete(Index);
    // Keeps the cursor at the same place, or on the new last row: deleting row 2 of three gives 1.
    // An emptied list gives -1, which ShowRow raises to 0.
    ShowRow(std::min(Index, FPriorities->Count() - 1));
}

void TPriorityDialogForm::Move(int Step)
{
    auto* Supplier = InstantCast<TSupplier>(FExposer->CurrentObject());
    if (!FPriorities || !Supplier)
        return;
    // A negative index means that nothing was moved, and then nothing is saved or redrawn.
    // Otherwise the new order is written at once, not first with OK.
    const int Index = Step < 0 ? FPriorities->MoveUp(Supplier) : FPriorities->MoveDown(Supplier);
    if (Index < 0)
        return;
    FPriorities->SaveToFile();
    ShowRow(Index);
}

// The exposer must reread the list before the row is set, since the number refers to the changed
// list.
void TPriorityDialogForm::ShowRow(int Index)
{
    FExposer->Refresh();
    FExposer->SetRecNo(std::max(Index, 0));
    UpdateActions();
}

void TPriorityDialogForm::done(int Result)
{
    if (Result == mrOk && FPriorities)
        FPriorities->SaveToFile();
    TCustomDialogForm::done(Result);
}

/*
 * Edits a module's own fields on the general sheet and its lines in an embedded content view.
 * SetSubject empties the view, lets the base change the subject, then makes the view if needed and
 * points it at the new module's content. Units and UnitName travel as text through the subject
 * exposer's fields, the description directly through the module. The read-only and auto-apply
 * states are forwarded to the view once it exists and copied into it when it is made.
 */
#include "ui/catalogue/ModuleEditForm.h"

#include "ui/project/views/ContentView.h"

#include "Common/Model/catalogue/Module.h"
#include "platform/binding/InstantExposer.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TModuleEditForm::TModuleEditForm(QWidget* Parent)
    : TElementEditForm(Parent)
    , FDescriptionMemo(new QPlainTextEdit(GeneralSheet()))
    , FUnitsEdit(new QLineEdit(GeneralSheet()))
    , FUnitNameEdit(new QLineEdit(GeneralSheet()))
    , FContentSheet(new QWidget)
{
    setWindowTitle(u"Modul"_s);
    resize(520, 420);
    FUnitsEdit->setAlignment(Qt::AlignRight);
    AddRow(NewLabel(u"&Beskrivelse"_s, FDescriptionMemo), FDescriptionMemo);
    AddRow(NewLabel(u"&Mængde"_s, FUnitsEdit), FUnitsEdit);
    AddRow(NewLabel(u"&Enhed"_s, FUnitNameEdit), FUnitNameEdit);
    // The sheet was created without a parent; adding it as a page hands it to the tab widget.
    PageControl()->addTab(FContentSheet, u"Indhold"_s);
}

const QMetaObject* TModuleEditForm::EditedClass()
{
    return &TModule::staticMetaObject;
}

TModule* TModuleEditForm::Module()
{
    return InstantCast<TModule>(GetSubject());
}

TNodeContentViewForm& TModuleEditForm::EnsureContentView()
{
    if (!FContentView) {
        // The unique pointer gives the view up because its parent, FContentSheet, owns it from
        // here; FContentView only refers to it.
        FContentView = CreateForm<TNodeContentViewForm>(FContentSheet).release();
        FContentView->TopPanel()->hide();
        FContentView->SetHideNavigationActions(true);
        FContentView->SetLayoutToolsVisible(false);
        FContentView->SetShowNodeActions(false);
        FContentView->BackPanel()->setFrameShape(QFrame::NoFrame);
        FContentView->HostIn(FContentSheet);
        // SetReadOnly and SetAutoApply may have run before there was a view to forward to, so it
        // takes up the form's current states here.
        FContentView->SetReadOnly(GetReadOnly());
        FContentView->ContentExposer().SetAutoApply(AutoApply());
    }
    return *FContentView;
}

void TModuleEditForm::SetSubject(TInstantObject* Object)
{
    if (Object && Object == GetSubject())
        return;
    // The old content leaves the view before the base changes the subject, so the view does not go
    // on showing a module the form has left. With a null subject it stays in place, empty.
    if (FContentView)
        FContentView->ShowContent(nullptr, nullptr);
    TElementEditForm::SetSubject(Object);
    if (TModule* Shown = Module()) {
        TNodeContentViewForm& View = EnsureContentView();
        View.ShowContent(Shown->GetContent(), Shown);
        View.Refresh();
    }
}

void TModuleEditForm::LoadControls()
{
    TElementEditForm::LoadControls();
    TModule* Shown = Module();
    FDescriptionMemo->setPlainText(Shown ? Shown->Description() : QString());
    // setText also resets the modified flag that SaveControls tests, so loaded texts left
    // untouched are not written back.
    FUnitsEdit->setText(Shown ? SubjectExposer().FieldByName(u"Units"_s).AsString() : QString());
    FUnitNameEdit->setText(Shown ? SubjectExposer().FieldByName(u"UnitName"_s).AsString() : QString());
}

void TModuleEditForm::SaveControls()
{
    if (TModule* Shown = Module()) {
        // A quantity that is no number raises the field's message and keeps the form open.
        if (FUnitsEdit->isModified())
            SubjectExposer().FieldByName(u"Units"_s).SetAsString(FUnitsEdit->text());
        if (FUnitNameEdit->isModified())
            SubjectExposer().FieldByName(u"UnitName"_s).SetAsString(FUnitNameEdit->text());
        // The description has no such test and is written at every save.
        Shown->SetDescription(FDescriptionMemo->toPlainText());
    }
    TElementEditForm::SaveControls();
}

void TModuleEditForm::ApplyChanges()
{
    TElementEditForm::ApplyChanges();
    if (FContentView)
        FContentView->PostEdits();
}

void TModuleEditForm::SetAutoApply(bool Value)
{
    TElementEditForm::SetAutoApply(Value);
    if (FContentView)
        FContentView->ContentExposer().SetAutoApply(Value);
}

void TModuleEditForm::SetReadOnly(bool Value)
{
    TElementEditForm::SetReadOnly(Value);
    FDescriptionMemo->setReadOnly(Value);
    FUnitsEdit->setReadOnly(Value);
    FUnitNameEdit->setReadOnly(Value);
    if (FContentView)
        FContentView->SetReadOnly(Value);
}

/*
 * Lets the user pick, create, copy, edit and delete report layouts. The combo box carries raw
 * pointers into the report's layout list, so the commands refill it through FillLayouts once a
 * layout has been added, renamed or deleted. FillLayouts takes its selection from the report's
 * active layout, which is why SetActiveLayout has to come before it when another layout should be
 * selected. Each command runs inside RunGuarded, followed by ActionsUpdate.
 */
#include "ui/reports/print/ProjectPrintForm.h"

#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "ui/reports/print/ProjectReportForm.h"
#include "ui/reports/print/ProjectReportLayoutEditForm.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

#include <algorithm>

TProjectPrintForm::TProjectPrintForm(QWidget* Parent)
    : TCustomPrintForm(Parent)
{
    auto* Row = new QHBoxLayout;
    LayoutLabel = new QLabel(QStringLiteral("&Layout"), this);
    LayoutEdit = new QComboBox(this);
    LayoutEdit->setEditable(false);
    LayoutEdit->setMinimumContentsLength(24);
    LayoutLabel->setBuddy(LayoutEdit);
    LayoutToolBar = new QToolBar(this);
    // Gives the four commands one wiring. ActionsUpdate follows the slot because adding or
    // deleting a layout can change whether anything is selected.
    const auto AddAction = [this](const QString& Caption, const QKeySequence& Key, auto Slot) {
        auto* Action = LayoutToolBar->addAction(Caption);
        Action->setShortcut(Key);
        connect(Action, &QAction::triggered, this, [this, Slot] {
            RunGuarded([this, Slot] { (this->*Slot)(); });
            ActionsUpdate();
        });
        return Action;
    };
    LayoutNewAction =
        AddAction(QStringLiteral("&Nyt"), QKeySequence(Qt::CTRL | Qt::Key_N), &TProjectPrintForm::NewLayout);
    LayoutCopyAction = AddAction(QStringLiteral("&Kopier"), QKeySequence(Qt::CTRL | Qt::Key_K),
                                 &TProjectPrintForm::CopyLayout);
    LayoutEditAction = AddAction(QStringLiteral("&Rediger"), QKeySequence(Qt::CTRL | Qt::Key_E),
                                 &TProjectPrintForm::EditSelectedLayout);
    LayoutDeleteAction = AddAction(QStringLiteral("&Slet"), QKeySequence(Qt::CTRL | Qt::Key_D),
                                   &TProjectPrintForm::DeleteLayout);
    Row->addWidget(LayoutLabel);
    Row->addWidget(LayoutEdit, 1);
    Row->addWidget(LayoutToolBar);
    ContentLayout()->addLayout(Row);
    CancelButton->setText(QStringLiteral("Luk"));
    // QComboBox emits activated for a choice by the user but not for setCurrentIndex, so
    // FillLayouts can set the selection without coming back through LayoutEditClick.
    connect(LayoutEdit, &QComboBox::activated, this, [this] {
        RunGuarded([this] { LayoutEditClick(); });
        ActionsUpdate();
    });
    ActionsUpdate();
}

TProjectReportForm* TProjectPrintForm::ProjectReportForm() const
{
    // The cast is unchecked: a report set on this dialog must be a TProjectReportForm. Null stays
    // null.
    return static_cast<TProjectReportForm*>(ReportForm());
}

TProjectReportLayout* TProjectPrintForm::SelectedLayout() const
{
    return LayoutEdit->currentIndex() < 0
               ? nullptr
               : static_cast<TProjectReportLayout*>(LayoutEdit->currentData().value<void*>());
}

void TProjectPrintForm::ReportChanged()
{
    FillLayouts();
    ActionsUpdate();
}

void TProjectPrintForm::FillLayouts()
{
    // Cleared before the null check, so that no pointers of a former report stay in the combo box.
    LayoutEdit->clear();
    TProjectReportForm* Form = ProjectReportForm();
    if (!Form)
        return;
    TProjectReportLayouts& Layouts = Form->Layouts();
    std::vector<TProjectReportLayout*> Sorted;
    for (int I = 0; I < Layouts.Count(); ++I)
        Sorted.push_back(&Layouts.Items(I));
    // Only the pointers are sorted; the report's own list keeps its order, and layouts of equal
    // name keep their relative order.
    std::stable_sort(Sorted.begin(), Sorted.end(),
                     [](auto* A, auto* B) { return QString::localeAwareCompare(A->Name, B->Name) < 0; });
    for (TProjectReportLayout* Layout : Sorted)
        LayoutEdit->addItem(Layout->Name, QVariant::fromValue(static_cast<void*>(Layout)));
    // With the active layout at position 2 the index becomes 2; if it is not found among three
    // layouts it becomes 0, and with no layouts -1.
    const int Active = LayoutEdit->findData(QVariant::fromValue(static_cast<void*>(Form->ActiveLayout())));
    LayoutEdit->setCurrentIndex(Active >= 0 ? Active : (LayoutEdit->count() > 0 ? 0 : -1));
}

void TProjectPrintForm::LayoutEditClick()
{
    if (TProjectReportForm* Form = ProjectReportForm())
        Form->SetActiveLayout(SelectedLayout());
}

void TProjectPrintForm::ActionsUpdate()
{
    const bool Selected = SelectedLayout() != nullptr;
    LayoutCopyAction->setEnabled(Selected);
    LayoutEditAction->setEnabled(Selected);
    LayoutDeleteAction->setEnabled(Selected);
    LayoutNewAction->setEnabled(ProjectReportForm() != nullptr);
}

void TProjectPrintForm::NewLayout()
{
    TProjectReportLayout& Layout = ProjectReportForm()->Layouts().Add();
    Layout.Name = QStringLiteral("Nyt layout");
    EditNewLayout(&Layout);
}

void TProjectPrintForm::CopyLayout()
{
    TProjectReportLayout* Source = SelectedLayout();
    if (!Source)
        return;
    TProjectReportLayout& Layout = ProjectReportForm()->Layouts().Add();
    Layout.Assign(*Source);
    Layout.Name = QStringLiteral("Kopi af %1").arg(Source->Name);
    EditNewLayout(&Layout);
}

void TProjectPrintForm::DeleteLayout()
{
    TProjectReportLayout* Layout = SelectedLayout();
    if (!Layout || !UserInteraction().Confirm(QStringLiteral("Slet \"%1\"?").arg(Layout->Name), true))
        return;
    ProjectReportForm()->Layouts().Delete(Layout);
    // The combo box is refilled before saving, so that it no longer offers the deleted layout even
    // if Save throws.
    FillLayouts();
    ProjectReportForm()->Layouts().Save();
}

void TProjectPrintForm::EditSelectedLayout()
{
    EditLayout(SelectedLayout());
}

bool TProjectPrintForm::EditLayout(TProjectReportLayout* Layout)
{
    if (!Layout)
        return false;
    TProjectReportLayoutEditForm Editor(this);
    Editor.SetLayout(Layout);
    if (Editor.exec() != QDialog::Accepted)
        return false;
    // The name may have changed, and with it the sort order. Refilling first keeps the combo box
    // right when Save throws.
    FillLayouts();
    ProjectReportForm()->Layouts().Save();
    return true;
}

void TProjectPrintForm::EditNewLayout(TProjectReportLayout* Layout)
{
    // Set after CopyLayout's Assign, so a copy is unprotected whatever its source is.
    Layout->IsProtected = false;
    TProjectReportLayouts& Layouts = ProjectReportForm()->Layouts();
    bool Saved = false;
    try {
        Saved = EditLayout(Layout);
    } catch (...) {
        // The new layout is in the list but the file could not take it: keep it selected so that
        // nothing the user entered is lost; the error is shown by the caller.
        ProjectReportForm()->SetActiveLayout(Layout);
        FillLayouts();
        throw;
    }
    if (!Saved) {
        Layouts.Delete(Layout);
        FillLayouts();
        return;
    }
    // EditLayout filled the combo box while the former layout was still active; a second fill is
    // needed to select the new one.
    ProjectReportForm()->SetActiveLayout(Layout);
    FillLayouts();
}

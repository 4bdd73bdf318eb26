/*
 * Puts a content page inside an edit dialog. The constructor creates the page, strips its top
 * panel and frame and hosts it in a white panel that fills the dialog's edit area. SetNode hands
 * the page its node and thereby decides whether CanApply holds; the remaining setters pass
 * straight through to the page.
 */
#include "ui/project/views/ContentEditForm.h"

#include "ui/project/views/ContentView.h"

#include "Common/AbacusNode.h"

#include <QFrame>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TNodeContentEditForm::TNodeContentEditForm(QWidget* Parent)
    : TCustomEditForm(Parent)
{
    setWindowTitle(u"Indhold"_s);
    resize(434, 312 + ButtonPanel()->height());
    auto* EditLayout = new QVBoxLayout(EditPanel());
    EditLayout->setContentsMargins(0, 0, 0, 0);
    FContentPanel = new QWidget(EditPanel());
    FContentPanel->setObjectName(u"ContentPanel"_s);
    FContentPanel->setAutoFillBackground(true);
    QPalette White = FContentPanel->palette();
    White.setColor(QPalette::Window, Qt::white);
    FContentPanel->setPalette(White);
    EditLayout->addWidget(FContentPanel);
    // release() ends the smart pointer's ownership: from here the page is held by a plain pointer
    // that this class does not delete, with FContentPanel given as its parent.
    FContentView = CreateForm<TNodeContentViewForm>(FContentPanel).release();
    FContentView->TopPanel()->hide();
    FContentView->SetSimpleMode(false);
    FContentView->SetHideNavigationActions(true);
    FContentView->SetLayoutToolsVisible(false);
    FContentView->BackPanel()->setFrameShape(QFrame::NoFrame);
    FContentView->OnLastRowEntered = [this](TNodeContentViewForm&) {
        AdvanceRequested();
    };
    FContentView->HostIn(FContentPanel);
}

TNodeContentEditForm::~TNodeContentEditForm() = default;

void TNodeContentEditForm::SetNode(TAbacusNode* Node)
{
    // The same node again, or null while none is set, returns before the page is touched, so no
    // refresh happens.
    if (Node == FNode.get())
        return;
    FNode = TInstantPtr<TAbacusNode>(Node);
    FContentView->SetNode(Node);
    FContentView->Refresh();
}

bool TNodeContentEditForm::CanApply()
{
    return FNode != nullptr;
}

void TNodeContentEditForm::ApplyChanges()
{
    // The rows are what the dialog edits: the form's own exposer has no subject to apply, and
    // asking it to would fail on its closed data set and keep the dialog open.
    FContentView->PostEdits();
}

void TNodeContentEditForm::SelectFirst()
{
    FContentView->SelectFirst();
}

void TNodeContentEditForm::SetQuantityMode(bool Value)
{
    FContentView->SetQuantityMode(Value);
}

void TNodeContentEditForm::SetBrowseOnly(bool Value)
{
    FContentView->SetBrowseOnly(Value);
}

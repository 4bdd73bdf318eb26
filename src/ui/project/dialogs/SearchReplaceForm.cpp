/*
 * Joins the search page and the replace page in one modal dialog that its callers share. A caller
 * sets the node and the callbacks, then calls Execute, which blocks until the dialog closes;
 * choosing a node on either page runs GotoNode, which reports it and closes. TSearchReplaceScope
 * owns the dialog and publishes it through TheForm, so Instance answers null outside the life of a
 * scope.
 */
#include "ui/project/dialogs/SearchReplaceForm.h"

#include "ui/project/dialogs/NodeReplaceForm.h"
#include "ui/project/dialogs/NodeSearchForm.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

TSearchReplaceForm* TheForm = nullptr;

} // namespace

TSearchReplaceForm::TSearchReplaceForm(QWidget* Parent)
    : QDialog(Parent)
    , PageControl(new QTabWidget(this))
    , SearchPage(new TNodeSearchForm)
    , ReplacePage(new TNodeReplaceForm)
{
    setWindowTitle(u"Find"_s);
    resize(640, 420);
    // The pages are made without a parent; addTab puts them under the tab widget, which then
    // deletes them with the dialog.
    PageControl->addTab(SearchPage, SearchPage->windowTitle());
    PageControl->addTab(ReplacePage, ReplacePage->windowTitle());
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(PageControl);
    for (TNodeTraverseForm* Page :
         {static_cast<TNodeTraverseForm*>(SearchPage), static_cast<TNodeTraverseForm*>(ReplacePage)})
        Page->OnGotoNode = [this](TAbacusNode* Node) {
            GotoNode(Node);
        };
    // OnAfterReplace is read when a replacement happens, so it can be set or changed at any time
    // after construction.
    ReplacePage->OnReplaced = [this] {
        if (OnAfterReplace)
            OnAfterReplace();
    };
}

TSearchReplaceForm::~TSearchReplaceForm() = default;

TSearchReplaceForm* TSearchReplaceForm::Instance()
{
    return TheForm;
}

TAbacusNode* TSearchReplaceForm::Node() const
{
    return SearchPage->Node();
}

void TSearchReplaceForm::SetNode(TAbacusNode* Node)
{
    SearchPage->SetNode(Node);
    ReplacePage->SetNode(Node);
    ReplacePage->Preview();
}

void TSearchReplaceForm::ShowReplaceTab(bool Value)
{
    PageControl->setTabVisible(PageControl->indexOf(ReplacePage), Value);
}

void TSearchReplaceForm::Execute(bool Replace)
{
    if (Replace && !PageControl->isTabVisible(PageControl->indexOf(ReplacePage)))
        return;
    ReplacePage->Preview();
    PageControl->setCurrentWidget(Replace ? static_cast<QWidget*>(ReplacePage) : SearchPage);
    (Replace ? ReplacePage->SubstNameEdit : SearchPage->SearchTextEdit)->setFocus();
    SearchPage->UpdateActions();
    ReplacePage->UpdateActions();
    exec();
    // The callback belongs to one run: left in place, it would be called for the next caller's
    // choice as well.
    OnSelectNode = nullptr;
}

void TSearchReplaceForm::GotoNode(TAbacusNode* Node)
{
    if (OnSelectNode)
        OnSelectNode(Node);
    accept();
}

TSearchReplaceScope::TSearchReplaceScope()
    : FForm(std::make_unique<TSearchReplaceForm>())
{
    TheForm = FForm.get();
}

TSearchReplaceScope::~TSearchReplaceScope()
{
    // The members are destroyed after this body, so Instance already answers null while the dialog
    // is being taken down.
    TheForm = nullptr;
}

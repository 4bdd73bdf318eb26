/*
 * Shows the price book in an embedded project view set to browse and read-only, and copies chosen
 * lines from it into a folder. The view is built in the constructor, and only if the book then has
 * nodes; otherwise FProjectView and FContentPage stay null, which the focus, selection and copy
 * methods check first. A double-clicked line is passed on through DoChoose, while the width of the
 * explorer is kept in the shared view settings.
 */
#include "ui/catalogue/SubjectPricebookForm.h"

#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"

#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Null until the global objects exist, so HasSubjects can be asked before then.
TProject* PriceBook()
{
    return HasGlobalObjects() ? GlobalObjects().GetPriceBook() : nullptr;
}

TViewSettings& Views()
{
    return GlobalObjects().GetPreferences().GetViewSettings();
}

} // namespace

TSubjectPricebookForm::TSubjectPricebookForm(QWidget* Parent)
    : TSubjectViewForm(Parent)
{
    setWindowTitle(u"Prisbog"_s);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    if (HasSubjects())
        CreateProjectView();
}

void TSubjectPricebookForm::CreateProjectView()
{
    FProjectView = new TProjectViewForm(this);
    layout()->addWidget(FProjectView);
    FContentPage = AttachContentPage(*FProjectView);
    if (TTrenqoGridColumn* Unit = FContentPage->Column(u"DisplayUnitName"_s))
        Unit->SetVisible(true);
    if (TTrenqoGridColumn* Time = FContentPage->Column(u"DisplayLabourTimeLevel0Text"_s))
        Time->SetVisible(false);
    // The splitter treats the two numbers as weights when they don't add up to its width, so 600
    // is no fixed size.
    if (auto* Splitter = FProjectView->findChild<QSplitter*>())
        Splitter->setSizes({Views().GetPricebookExplorerWidth(), 600});
    FProjectView->OnExplorerWidthChanged = [](int Width) {
        Views().FPricebookExplorerWidth = Width;
    };
    FProjectView->SetProject(TInstantPtr<TProject>(PriceBook()));
    FProjectView->SetBrowseMode(true);
    FProjectView->SetHideNodeActions(true);
    FProjectView->SetReadOnly(true);
    // A double click on a line takes it; on a folder it opens the folder.
    TNodeContentViewForm::TChooseNodeEvent Folders = FContentPage->OnChooseNode;
    // The page's own handler is copied before it is replaced; without the copy folders would no
    // longer open.
    FContentPage->OnChooseNode = [this, Folders](TNodeContentViewForm& Sender, TAbacusNode* Node) {
        if (InstantCast<TLine>(Node))
            DoChoose();
        else if (Folders)
            Folders(Sender, Node);
    };
}

bool TSubjectPricebookForm::IsViewFocused()
{
    return FContentPage && FContentPage->ContentGrid()->hasFocus();
}

bool TSubjectPricebookForm::HasSubjects()
{
    TProject* Book = PriceBook();
    return Book && Book->GetNodeCount() > 0;
}

bool TSubjectPricebookForm::HasSelection()
{
    // A selected row isn't enough: the current node must also be a line that has a subject, so a
    // folder doesn't count.
    if (!FContentPage || FContentPage->ContentGrid()->SelectedCount() == 0)
        return false;
    auto* Line = InstantCast<TLine>(FContentPage->CurrentNode());
    return Line && Line->Subject();
}

void TSubjectPricebookForm::DoAddSelectionTo(TFolder* Folder)
{
    if (!FContentPage)
        return;
    FContentPage->CopySelectedLinesTo(Folder);
    // Runs after the copying so that the new lines are reached too; Folder must not be null.
    for (int Index = 0; Index < Folder->GetNodeCount(); ++Index) {
        TAbacusNode* Node = Folder->GetNodes(Index);
        Node->SetQuantity(0);
        if (!Node->GetText().isEmpty())
            Node->SetText(QString());
    }
}

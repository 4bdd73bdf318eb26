// The content page's commands that open an editor or a service for a row: the note, the
// optional extras, finishing a folder into a module, and a product's pages and data sheets
// (ui/project/views/ContentView.h).
#include "ui/project/views/ContentView.h"

#include "ui/project/views/FinishFolderDialog.h"
#include "ui/project/views/NoteEditForm.h"
#include "ui/project/views/ProductInformation.h"

#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

TProduct* ProductOfNode(TAbacusNode* Node)
{
    // A node that is not a line yields null, which the two product commands below take as nothing
    // to do.
    auto* Line = InstantCast<TLine>(Node);
    return Line ? ProductOfSubject(Line->Subject()) : nullptr;
}

} // namespace

void TNodeContentViewForm::NoteActionExecute()
{
    TAbacusNode* Current = CurrentNode();
    if (!Current)
        return;
    // What is being typed is posted before the note opens, and the view is refreshed only when
    // EditNote reports true.
    DoPostEdits();
    if (!EditNote(Current->Note()))
        return;
    RefreshView();
    DoChanged();
}

void TNodeContentViewForm::NodeExtrasActionExecute()
{
    DoPostEdits();
    // InsertLines passes a user setting as the second argument; the command always passes false.
    OfferExtras(SelectedNodes(), false);
}

void TNodeContentViewForm::FinishButtonClick()
{
    auto* Folder = InstantCast<TFolder>(Node());
    // The page does not finish the folder itself: without an OnFinishFolder handler the dialog is
    // not even shown.
    if (!Folder || !OnFinishFolder)
        return;
    auto Dialog = CreateForm<TFinishFolderDialogForm>();
    Dialog->NumberEdit()->setText(Folder->GetNumber());
    if (!Dialog->Execute())
        return;
    // Posted only once the dialog has been accepted, so backing out leaves an open edit as it was,
    // and the handler gets the folder with the row's latest values.
    DoPostEdits();
    OnFinishFolder(*this, Folder, Dialog->NumberEdit()->text(),
                   Dialog->ReplaceAllSimilarFoldersCheckBox()->isChecked());
}

void TNodeContentViewForm::ProductPagesActionExecute()
{
    if (TProduct* Product = ProductOfNode(FocusedNode())) {
        // The optional callback runs before the page is shown, so its owner can still prepare for
        // this product.
        if (OnBeforeShowProductPage)
            OnBeforeShowProductPage(*this, Product);
        ShowProductPage(Product, true);
    }
}

void TNodeContentViewForm::DataSheetsActionExecute()
{
    if (TProduct* Product = ProductOfNode(FocusedNode()))
        OpenDataSheets(Product);
}

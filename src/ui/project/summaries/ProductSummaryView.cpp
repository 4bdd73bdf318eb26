/*
 * Presents the materials of a folder, grouped or plain, and carries out their commands: turning a
 * flag over, exporting, copying to a folder, uploading and opening product pages. The Grouped
 * choice decides both the summary class that is asked for and whether the page's operations are
 * offered. Export and copying start from CollectEntries(), while an upload works on the whole
 * product summary. Changes to the project are announced through Changed() or RaiseChanged().
 */
#include "ui/project/summaries/ProductSummaryView.h"

#include "ui/project/summaries/SummaryReportForms.h"
#include "ui/project/summaries/SummaryTreeView.h"

#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/OrderUpload.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SupplierSummary.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "exchange/workbook/OrderReports.h"
#include "exchange/workbook/WorkBookCSVFilter.h"
#include "exchange/workbook/WorkBookXLSFilter.h"
#include "exchange/workbook/WorkBookXLSXFilter.h"
#include "foundation/Extensibility.h"
#include "foundation/forms/AddressOpener.h"
#include "foundation/forms/FileDialogs.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SoftCheck.h"
#include "ui/project/views/ProductInformation.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

const QString NotionField = u"IncludeNotion"_s;

// Tells whether a click in the cell may turn the flag over: a valid leaf row, the flag's column
// and a product entry. IsValid() comes first because the later tests use the cell's column and
// entry. EditEntry() relies on the type test for its static_cast.
bool IsNotionCell(const TSummaryCell& Cell)
{
    return Cell.IsValid() && !Cell.HasChildren && Cell.Column->FieldName == NotionField &&
           InstantCast<TProductSummaryEntry>(Cell.Entry);
}

// Every product entry at or below Entry, depth first.
void CollectProducts(TAbacusSummaryEntry* Entry, std::vector<TSummaryEntry*>& List)
{
    if (auto* Product = InstantCast<TProductSummaryEntry>(Entry))
        List.push_back(Product);
    for (int I = 0; I < Entry->Count(); ++I)
        CollectProducts(Entry->Entry(I), List);
}

// In the order of SummaryExportKinds.
enum TExportKind { ekXlsx, ekXls, ekLp, ekNsc, ekCsv };

} // namespace

// The position in this list is a contract: the save dialog's filters follow it, and SaveToFile()
// turns the index into a TExportKind. Index 2, for example, is both "lp" and ekLp. A new kind
// needs the same place in the list and the enum, and a case in SaveToFile()'s switch.
const std::vector<TSummaryExportKind>& SummaryExportKinds()
{
    static const std::vector<TSummaryExportKind> Kinds = {{u"Excel"_s, u"xlsx"_s},
                                                          {u"Excel 1997-2003"_s, u"xls"_s},
                                                          {u"LP ordre"_s, u"lp"_s},
                                                          {u"NSC ordre"_s, u"nsc"_s},
                                                          {u"Kommasepareret"_s, u"csv"_s}};
    return Kinds;
}

bool TProductSummaryViewController::EditEntry(const TSummaryCell& Cell)
{
    if (!IsNotionCell(Cell))
        return TSummaryGridViewController::EditEntry(Cell);
    auto* Entry = static_cast<TProductSummaryEntry*>(Cell.Entry);
    // The flag is changed at once, without an editor; InitializeColumns() disables the editor of
    // this column.
    Entry->SetIncludeNotion(!Entry->IncludeNotion());
    Changed();
    return true;
}

bool TProductSummaryViewController::CanEditEntry(const TSummaryCell& Cell)
{
    return TSummaryGridViewController::CanEditEntry(Cell) || IsNotionCell(Cell);
}

TProductSummaryUploader::TProductSummaryUploader(TSummaryGridViewForm* View, TExtension* Extension)
    : TSummaryUploader(View)
{
    if (!Extension)
        throw Exception(u"AOrderUploadExtension is unassigned"_s);
    FName = Extension->Name();
    // The extension's title is what the user knows it by; its name is the bridge's key.
    SetCaption(Extension->Title());
}

// Looks the extension up by name on each call, and raises both when the name is gone and when
// there is no list at all. The message uses the stored caption, as there is then no extension left
// to ask.
TExtension& TProductSummaryUploader::Extension() const
{
    if (TExtensionList* List = Extensions())
        for (TExtension* Each : List->GetOrderUploadExtensions())
            if (Each->Name() == FName)
                return *Each;
    throw Exception(u"Udvidelsen \"%1\" findes ikke længere."_s.arg(Caption()));
}

QImage TProductSummaryUploader::CreateBitmap()
{
    const QImage Icon = Extension().GetIcon16();
    // scaled() ignores the proportions by default, so an icon of any shape fills the 16 by 16
    // square. Without an icon the base class supplies the picture.
    return Icon.isNull() ? TSummaryUploader::CreateBitmap() : Icon.scaled(16, 16);
}

void TProductSummaryUploader::Execute()
{
    auto* Folder = InstantCast<TFolder>(View().Node());
    if (!Folder)
        return;
    // Reuses the view's summary when it is a product summary; otherwise the folder is asked for
    // one, so UploadOrder() gets the same kind of summary either way.
    TInstantPtr<TAbacusSummary> Summary(InstantCast<TProductSummary>(View().GetSummary()));
    if (!Summary)
        Summary = Folder->GetSummary(&TProductSummary::staticMetaObject);
    // The answer is the extension's text: a web address opens, anything else is only shown.
    ShowExtensionAnswer(UploadOrder(Extension(), *Summary, *Folder));
}

TProductSummaryViewForm::TProductSummaryViewForm(bool Grouped, QWidget* Parent)
    : TSubjectSummaryGroupViewForm(&TProductSummaryEntry::staticMetaObject, Parent)
{
    setWindowTitle(u"Materiale Sammenstilling"_s);
    GridHeaderLabel()->setText(u"Materialer"_s);
    FProductPagesAction =
        NewAction(u"&Produktsider..."_s, u"Produktsider"_s, QKeySequence(Qt::SHIFT | Qt::Key_Return),
                  [this] { ProductPagesActionExecute(); });
    GridMenu()->addAction(FProductPagesAction);
    SetGrouped(Grouped);
}

void TProductSummaryViewForm::InitializeColumns()
{
    TTrenqoGridColumn* Notion = GetGrid()->AddColumn(NotionField, u"Bef."_s);
    Notion->setObjectName(u"SummaryGridNotionColumn"_s);
    Notion->SetWidth(36);
    Notion->SetSizable(false);
    Notion->SetDisableEditor(true);
    Column(u"DisplayText"_s)->SetDisableEditor(true);
    for (const QString& Field :
         {u"ListUnitPrice"_s, u"NetUnitPrice"_s, u"CostUnitPrice"_s, u"GrossUnitPrice"_s})
        Column(Field)->SetCustomizable(true);
    for (TTrenqoGridColumn* Each : GetGrid()->Columns())
        if (Each->Tag() > 0)
            Each->SetMinWidth(72);
}

// Supplies the controller that knows the flag column; with the base controller a click there would
// not turn the flag over.
std::unique_ptr<TSummaryGridViewController> TProductSummaryViewForm::CreateController()
{
    return std::make_unique<TProductSummaryViewController>(*this);
}

// Makes one uploader for each order-upload extension, in the list's order. Without extensions the
// result is empty, and the page then hides its upload button.
std::vector<std::unique_ptr<TSummaryUploader>> TProductSummaryViewForm::CreateUploaders()
{
    std::vector<std::unique_ptr<TSummaryUploader>> Uploaders;
    if (TExtensionList* List = Extensions())
        for (TExtension* Extension : List->GetOrderUploadExtensions())
            Uploaders.push_back(std::make_unique<TProductSummaryUploader>(this, Extension));
    return Uploaders;
}

int TProductSummaryViewForm::GetOperations()
{
    // The conditional binds more loosely than |, so the four flags together form the plain view's
    // answer.
    return Grouped() ? 0 : opCopyToFolder | opPrint | opSave | opUpload;
}

void TProductSummaryViewForm::SetupSaveDialog(TSaveFileRequest& Request)
{
    QStringList Filters;
    // The filters go in the order of SummaryExportKinds(), which is what lets SaveToFile() read
    // the dialog's filter index as a kind.
    for (const TSummaryExportKind& Kind : SummaryExportKinds())
        Filters << FileFilterItem(Kind.Description, Kind.Extension);
    Request.Filter = Filters.join(u'|');
    // The node's text is free text and may hold characters that a file name cannot.
    if (Node())
        Request.FileName = MakeValidFileName(Node()->GetText());
}

// Works in three stages: pick the report class, generate its sheets from the view's entries, then
// write them through the filter of the same kind. The two order formats have both a report and a
// filter of their own; the other three share the plain report and differ only in the filter.
void TProductSummaryViewForm::SaveToFile(const QString& FileName, int FilterIndex)
{
    // The range is checked before the cast, since a value outside the enum would match no case and
    // leave Filter null.
    QUORVA_CHECK(FilterIndex >= 0 && FilterIndex < int(SummaryExportKinds().size()), return );
    const auto Kind = TExportKind(FilterIndex);
    std::unique_ptr<TSubjectSummaryReport> Report;
    if (Kind == ekLp)
        Report = std::make_unique<TOrderLP>();
    else if (Kind == ekNsc)
        Report = std::make_unique<TOrderNSC>();
    else
        Report = std::make_unique<TSubjectSummaryReport>();
    Report->Name = Node() ? Node()->GetText() : QString();
    std::vector<TSummaryEntry*> Entries;
    CollectEntries(Entries);
    Report->AssignEntries(Entries);
    // Must precede the sheet count below and WriteTo(), as both depend on the generated sheets.
    Report->Generate();
    // An xls file needs a sheet, and an empty summary makes none: no file is written.
    if (Kind == ekXls && Report->SheetCount() == 0) {
        UserInteraction().ShowMessage(
            u"Sammenstillingen er tom, så der er ikke gemt noget i \"%1\"."_s.arg(FileName));
        return;
    }
    std::unique_ptr<TWorkBookFileFilter> Filter;
    switch (Kind) {
    case ekXlsx:
        Filter = std::make_unique<TWorkBookXLSXFilter>(FileName);
        break;
    case ekXls:
        Filter = std::make_unique<TWorkBookXLSFilter>(FileName);
        break;
    case ekLp:
        Filter = std::make_unique<TOrderLPFilter>(FileName);
        break;
    case ekNsc:
        Filter = std::make_unique<TOrderNSCFilter>(FileName);
        break;
    case ekCsv:
        Filter = std::make_unique<TWorkBookCSVFilter>(FileName);
        break;
    }
    // Only a size error is reworded, with the advice to use xlsx; other exceptions pass through
    // unchanged.
    try {
        Report->WriteTo(*Filter);
    } catch (const EWorkBookSizeError& Error) {
        throw Exception(Error.Message() +
                        u" Gem sammenstillingen som Excel (xlsx), der rummer over en million "
                        u"rækker."_s);
    }
    // Reached only after a complete WriteTo(); when writing throws, the filter is destroyed
    // without being finished.
    Filter->Finish();
}

// Builds a new folder with one line per material, holding the summed quantity, and adds it to the
// view's node. The folder is filled before it is added, so the node receives it complete.
void TProductSummaryViewForm::CopyToFolder(const QString& Title)
{
    if (!Node())
        return;
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    Folder->SetText(Title);
    Folder->SetQuantity(0);
    std::vector<TSummaryEntry*> Entries;
    CollectEntries(Entries);
    for (TSummaryEntry* Each : Entries) {
        auto* Entry = InstantCast<TProductSummaryEntry>(Each);
        // Entries without a product, or whose product has no number, are left out of the copy.
        if (!Entry || !Entry->Product() || Entry->Product()->GetNumber().isEmpty())
            continue;
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Line->SetSubject(Entry->Product());
        Line->SetQuantity(Entry->Quantity());
        Folder->Add(Line.get());
    }
    Node()->Add(Folder.get());
    RaiseChanged();
}

void TProductSummaryViewForm::UpdateActions()
{
    TSubjectSummaryGroupViewForm::UpdateActions();
    TSubject* Subject = FocusedSubject();
    // Needs a focused subject that is a product as well as a service that can show its page.
    FProductPagesAction->setEnabled(Subject && ProductOfSubject(Subject) && CanShowProductPages() &&
                                    HasProductPageService());
}

void TProductSummaryViewForm::ProductPagesActionExecute()
{
    // Looks for the product again, because this method is public and can be called without the
    // action and its enabled state.
    if (TProduct* Product = FocusedSubject() ? ProductOfSubject(FocusedSubject()) : nullptr)
        ShowProductPage(Product, true);
}

std::unique_ptr<TSummaryReportForm> TProductSummaryViewForm::CreateReportForm()
{
    return std::make_unique<TProductSummaryReportForm>();
}

void TProductSummaryViewForm::AfterLoad()
{
    for (const QString& Field : {u"NetPrice"_s, u"CostPrice"_s, u"GrossPrice"_s})
        Column(Field)->SetReadOnly(false);
}

// The supplier summary feeds the group tree; the plain product summary fills the grid directly and
// is the one that an upload can reuse.
const QMetaObject* TProductSummaryViewForm::GetSummaryClass()
{
    return Grouped() ? &TSupplierSummary::staticMetaObject : &TProductSummary::staticMetaObject;
}

// A discount group holds its materials directly, so the base class can list them. A supplier's
// children are groups, so its materials are gathered from all levels below: with two discount
// groups of 3 and 2 materials the grid shows 5 rows.
std::vector<TSummaryEntry*> TProductSummaryViewForm::EntriesOfGroup(TSummaryEntry* Group)
{
    if (!Group || InstantCast<TDiscountGroupSummaryEntry>(Group))
        return TSubjectSummaryGroupViewForm::EntriesOfGroup(Group);
    std::vector<TSummaryEntry*> Products;
    CollectProducts(Group, Products);
    return Products;
}

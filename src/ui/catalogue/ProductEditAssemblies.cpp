// The assemblies of TProductEditForm: the provider bar, the copy or reset of the assemblies, the
// assembly grid with its content, and the embedded content views (declared in ProductEditForm.h).
#include "ui/catalogue/ProductEditForm.h"

#include "ui/catalogue/AssemblyStateImages.h"
#include "ui/catalogue/SubjectLookupForm.h"
#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentView.h"

#include "Common/AbacusFolder.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/utils/Utility.h"
#include "platform/binding/InstantComputedField.h"
#include "platform/binding/InstantExposer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The lock column shows a picture drawn after the cell. Bound to the Boolean itself it would
// show a check box the user could tick, so it is bound to this number, whose text is hidden.
const QString LockStateField = u"LockState"_s;

// The static makes the registration happen once for the program, however many forms are opened. It
// has to come before the grid adds a column bound to the field.
void RegisterLockStateField()
{
    static const bool Registered = [] {
        InstantRegisterComputedField({&TAssembly::staticMetaObject, LockStateField,
                                      QMetaType::fromType<int>(), [](TInstantObject& Object) -> QVariant {
                                          return static_cast<TAssembly&>(Object).IsLocked() ? 1 : 0;
                                      }});
        return true;
    }();
    Q_UNUSED(Registered);
}

// Removes from the end, so no remaining assembly changes its index: with three, the indexes are 2,
// 1 and 0. The loop ends because each removal lowers the count.
void ClearAssemblies(TProduct& Product)
{
    while (Product.GetAssemblyCount() > 0)
        Product.RemoveAssembly(Product.GetAssembly(Product.GetAssemblyCount() - 1));
}

} // namespace

// Builds the provider bar, the assembly grid and the two detail tabs. The content views inside the
// tabs are not made here: PagesChanged creates them when the page is first shown.
void TProductEditForm::CreateAssemblySheet()
{
    FAssemblySheet = new QWidget;
    FAssemblyProviderCheckBox = new QCheckBox(u"&Benyt montager fra emnet"_s, FAssemblySheet);
    FAssemblyProviderNumberEdit = new QLineEdit(FAssemblySheet);
    FAssemblyProviderTextEdit = new QLineEdit(FAssemblySheet);
    FAssemblyProviderTextEdit->setReadOnly(true);
    FAssemblyProviderLookupButton = new QPushButton(u"..."_s, FAssemblySheet);
    FAssemblyProviderLookupButton->setFixedWidth(24);
    FCopyOrClearAssembliesButton = new QPushButton(u"Kopiér montager"_s, FAssemblySheet);
    auto* Bar = new QHBoxLayout;
    Bar->addWidget(FAssemblyProviderCheckBox);
    Bar->addWidget(FAssemblyProviderNumberEdit);
    Bar->addWidget(FAssemblyProviderTextEdit, 1);
    Bar->addWidget(FAssemblyProviderLookupButton);
    Bar->addWidget(FCopyOrClearAssembliesButton);
    // The filter gives this edit its keys: Enter looks the number up and F4 opens the lookup.
    FAssemblyProviderNumberEdit->installEventFilter(this);
    // Enter there looks the number up rather than closing the form; the dialog settles its
    // default button on the focus events, so this follows them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        // Moves between two other controls leave the default button alone. On leaving the edit it
        // becomes the default again, unless the form is read-only.
        if (Now == FAssemblyProviderNumberEdit)
            OkButton()->setDefault(false);
        else if (Old == FAssemblyProviderNumberEdit)
            OkButton()->setDefault(!GetReadOnly());
    });
    // The clicked signal comes from the user and not from setChecked, so UpdateAssemblyState can
    // set the box without running the handler.
    connect(FAssemblyProviderCheckBox, &QCheckBox::clicked, this,
            [this] { RunCommand([this] { AssemblyProviderCheckBoxClick(); }); });
    connect(FAssemblyProviderLookupButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { AssemblyProviderLookupButtonClick(); }); });
    connect(FCopyOrClearAssembliesButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { CopyOrClearAssembliesButtonClick(); }); });

    FAssemblyPanel = new QWidget(FAssemblySheet);
    FAssemblyGrid = new TTrenqoDBGrid(FAssemblyPanel);
    FAssemblyGrid->AddColumn(u"AssemblyCode"_s, u"Kode"_s)->SetWidth(60);
    TTrenqoGridColumn* Caption = FAssemblyGrid->AddColumn(u"AssemblyTypeCaption"_s, u"Montageform"_s);
    Caption->SetWidth(200);
    // A discontinued assembly keeps its row and gets a suffix: "Indbygget" reads "Indbygget
    // (udgået)". Both parts go into one arg call, so a percent sign in the caption is not taken
    // for a placeholder.
    Caption->OnGetText = [this](TTrenqoGridColumn&, const QModelIndex& Node, const QString& Text) {
        auto* Assembly = static_cast<TAssembly*>(FAssemblyGrid->ObjectOf(Node));
        return Assembly && Assembly->GetIsDeleted() ? u"%1 (%2)"_s.arg(Text, u"udgået"_s) : Text;
    };
    FAssemblyGrid->AddColumn(u"DataProviderShortName"_s, u"Kilde"_s)->SetWidth(80);
    FAssemblyGrid->AddColumn(u"ArticlePrice"_s, u"Materialepris"_s)->SetDisplayFormat(u",0.00"_s);
    FAssemblyGrid->AddColumn(u"OperationTimeText"_s, u"Operationstid"_s);
    // The field must be known before the column below is bound to it.
    RegisterLockStateField();
    TTrenqoGridColumn* Lock = FAssemblyGrid->AddColumn(LockStateField, QString());
    Lock->SetWidth(24);
    // Hides the 1 or 0 behind the column; AssemblyGridAfterDrawCell paints the lock instead.
    Lock->OnGetText = [](TTrenqoGridColumn&, const QModelIndex&, const QString&) {
        return QString();
    };
    FAssemblyGrid->AfterDrawCell = [this](TTrenqoCustomGrid&, QPainter& Canvas, const QRect& Rect,
                                          const QModelIndex& Node, int) {
        AssemblyGridAfterDrawCell(Canvas, Rect, Node);
    };
    FAssemblyExposer->SetObjectClass(&TAssembly::staticMetaObject);
    FAssemblyExposer->SetMode(TInstantExposerMode::Content);
    FAssemblyExposer->SetContainerName(u"Assemblies"_s);
    FAssemblyExposer->SetSorted(true);
    // Codes are compared as text, character by character, so "10" comes before "9".
    FAssemblyExposer->OnCompare = [](TInstantObject* Left, TInstantObject* Right) {
        return static_cast<TAssembly*>(Left)->AssemblyCode().compare(
            static_cast<TAssembly*>(Right)->AssemblyCode());
    };
    // Before the scroll the assembly being left is still the current one, so its preview level is
    // saved to it here. Done after the scroll, the level would land on the newly selected
    // assembly.
    FAssemblyExposer->BeforeScroll = [this](TInstantExposer&) {
        SaveAssemblyPreviewLevel();
    };
    // Now the new assembly is current, and its level and content replace those of the former one.
    FAssemblyExposer->AfterScroll = [this](TInstantExposer&) {
        RunGuarded([this] { ShowAssemblyContent(); });
    };
    FAssemblyGrid->SetDataSet(FAssemblyExposer);
    FAssemblyLockAction = new QAction(u"Lås"_s, this);
    FAssemblyUnlockAction = new QAction(u"Lås op"_s, this);
    FAssemblyDeleteAction = new QAction(u"Marker som udgået"_s, this);
    FAssemblyUndeleteAction = new QAction(u"Genindfør"_s, this);
    auto* Menu = new QMenu(this);
    Menu->addActions({FAssemblyLockAction, FAssemblyUnlockAction});
    Menu->addSeparator();
    Menu->addActions({FAssemblyDeleteAction, FAssemblyUndeleteAction});
    FAssemblyGrid->SetPopupMenu(Menu);
    // Pairs each menu action with its method, so that one loop can connect them all through
    // RunCommand. A new command needs an entry here and a place in the menu above.
    const std::pair<QAction*, void (TProductEditForm::*)()> Commands[] = {
        {FAssemblyLockAction, &TProductEditForm::AssemblyLockActionExecute},
        {FAssemblyUnlockAction, &TProductEditForm::AssemblyUnlockActionExecute},
        {FAssemblyDeleteAction, &TProductEditForm::AssemblyDeleteActionExecute},
        {FAssemblyUndeleteAction, &TProductEditForm::AssemblyUndeleteActionExecute}};
    for (const auto& [Action, Command] : Commands)
        connect(Action, &QAction::triggered, this,
                [this, Command] { RunCommand([this, Command] { (this->*Command)(); }); });

    auto* Details = new QTabWidget(FAssemblyPanel);
    FAssemblyContentSheet = new QWidget;
    FAssemblyOptionalSheet = new QWidget;
    Details->addTab(FAssemblyContentSheet, u"Indhold"_s);
    // The optional tab has a page around its sheet, because the preview box stands above the
    // content view and the view gets the sheet to itself.
    auto* OptionalPage = new QWidget;
    FOptionalContentPreviewLevelEdit = new QComboBox(OptionalPage);
    // The order must match TOptionalContentPreviewLevel: the index of the box is cast to that type
    // on saving and set from it on showing.
    FOptionalContentPreviewLevelEdit->addItems(
        {u"Anbefalet"_s, u"Påkrævet"_s, u"Unødvendig"_s, u"Som master"_s});
    auto* OptionalLayout = new QVBoxLayout(OptionalPage);
    OptionalLayout->setContentsMargins(0, 0, 0, 0);
    auto* Preview = new QHBoxLayout;
    Preview->addWidget(new QLabel(u"Forhåndsvisning"_s, OptionalPage));
    Preview->addWidget(FOptionalContentPreviewLevelEdit);
    Preview->addStretch(1);
    OptionalLayout->addLayout(Preview);
    OptionalLayout->addWidget(FAssemblyOptionalSheet, 1);
    Details->addTab(OptionalPage, u"Valgfri tillæg"_s);
    auto* Splitter = new QSplitter(Qt::Vertical, FAssemblyPanel);
    Splitter->addWidget(FAssemblyGrid);
    Splitter->addWidget(Details);
    (new QVBoxLayout(FAssemblyPanel))->addWidget(Splitter);
    FAssemblyPanel->layout()->setContentsMargins(0, 0, 0, 0);

    auto* Layout = new QVBoxLayout(FAssemblySheet);
    Layout->addLayout(Bar);
    Layout->addWidget(FAssemblyPanel, 1);
    PageControl()->addTab(FAssemblySheet, u"Montager"_s);
}

// Sets the provider bar from what the product holds, whereas AssemblyProviderCheckBoxClick follows
// the tick alone. The product's own assembly grid is hidden while a provider is in use.
void TProductEditForm::UpdateAssemblyState()
{
    TProduct* Shown = Product();
    const bool Provider = Shown && Shown->HasAssemblyProvider();
    FAssemblyProviderCheckBox->setChecked(Provider);
    FAssemblyProviderNumberEdit->setEnabled(Provider);
    FAssemblyProviderLookupButton->setEnabled(Provider);
    FAssemblyProviderNumberEdit->setBackgroundRole(Provider ? QPalette::Base : QPalette::Button);
    FAssemblyProviderNumberEdit->setText(Shown ? Shown->AssemblyProviderNumber() : QString());
    // The provider may be null, and then the text beside the number is left empty.
    TProduct* Source = Shown ? Shown->AssemblyProvider() : nullptr;
    FAssemblyProviderTextEdit->setText(Source ? Source->GetText() : QString());
    FAssemblyPanel->setVisible(!Provider);
    // The button offers a reset only for a product with assemblies and no provider. With a
    // provider, or with no assemblies at all, it reads "Kopiér montager".
    const bool Reset = Shown && Shown->GetAssemblyCount() > 0 && !Provider;
    FCopyOrClearAssembliesButton->setText(Reset ? u"Nulstil montager"_s : u"Kopiér montager"_s);
}

void TProductEditForm::AssemblyProviderCheckBoxClick()
{
    // Prepares the controls for the user's choice without writing to the product. A provider is
    // set when a number goes through WriteAssemblyProviderNumber.
    const bool Checked = FAssemblyProviderCheckBox->isChecked();
    FAssemblyProviderNumberEdit->setEnabled(Checked);
    FAssemblyProviderLookupButton->setEnabled(Checked);
    FAssemblyProviderNumberEdit->setBackgroundRole(Checked ? QPalette::Base : QPalette::Button);
    FAssemblyPanel->setVisible(!Checked);
    // The next step after ticking is to enter a number, so the focus goes straight there.
    if (Checked)
        FAssemblyProviderNumberEdit->setFocus();
}

void TProductEditForm::WriteAssemblyProviderNumber(const QString& Number)
{
    const THourglass Busy;
    // The number is written through the subject's exposer field, and UpdateAssemblyState then
    // reads the number and the provider's text back from the product.
    SubjectExposer().FieldByName(u"AssemblyProviderNumber"_s).SetAsString(Number);
    UpdateAssemblyState();
    // With the number selected, the next typing replaces it.
    FAssemblyProviderNumberEdit->selectAll();
}

// Both ways start from the text in the number edit. With SearchAtOnce the lookup is asked to find
// that text directly; otherwise it opens with the text filled in as the search.
void TProductEditForm::OpenProviderLookup(bool SearchAtOnce)
{
    TProductLookupForm Lookup(this);
    const QString Text = FAssemblyProviderNumberEdit->text().trimmed();
    bool Chosen = false;
    if (SearchAtOnce) {
        Chosen = Lookup.LookupSubject(Text);
    } else {
        Lookup.SetSearchText(Text);
        Chosen = Lookup.Execute();
    }
    // The lookup is a local object, so its product is read before the method returns. A cancelled
    // lookup, or one without a product, leaves the present provider as it is.
    if (Chosen && Lookup.Product())
        WriteAssemblyProviderNumber(Lookup.Product()->GetNumber());
}

void TProductEditForm::AssemblyProviderNumberEditEnter()
{
    const QString Text = FAssemblyProviderNumberEdit->text().trimmed();
    TProduct* Shown = Product();
    // The search gets the product's project, or null when no product is shown. The result is held
    // in a pointer of its own while its number is read.
    const TInstantPtr<TElement> Found = FindSingleElement(Text, Shown ? Shown->GetProject() : nullptr);
    // The cast gives null both when no element was found and when the one found is not a product.
    // Either way the lookup continues with the same text. On a match the number comes from the
    // product, not from what was typed.
    if (auto* Provider = InstantCast<TProduct>(Found.get()))
        WriteAssemblyProviderNumber(Provider->GetNumber());
    else
        OpenProviderLookup(true);
}

void TProductEditForm::AssemblyProviderLookupButtonClick()
{
    // The button opens the lookup without searching, as F4 does in the number edit.
    OpenProviderLookup(false);
}

void TProductEditForm::CopyOrClearAssembliesButtonClick()
{
    // This pointer holds the product while the form lets go of it below, and ShowAgain needs it to
    // put the product back.
    TInstantPtr<TProduct> Shown(Product());
    if (!Shown || GetReadOnly())
        return;
    // Pending edits are applied first, while the form is still connected to the product.
    Apply();
    // The data sets and the subject are taken off, so grids and fields don't follow the list while
    // its assemblies are replaced or removed one by one.
    DetachDataSets();
    TElementEditForm::SetSubject(nullptr);
    // The subject is set before the data sets are attached, so that they open on the product; link
    // state and controls come last as they reflect the result. The qualified call runs the base
    // class's SetSubject directly.
    const auto ShowAgain = [this, &Shown] {
        TElementEditForm::SetSubject(Shown.get());
        AttachDataSets();
        UpdateLinkState();
        UpdateControls();
    };
    try {
        const THourglass Busy;
        // With a provider the product is detached from it; otherwise its own assemblies are
        // removed, and with none present the loop does nothing.
        if (Shown->HasAssemblyProvider())
            Shown->DetachAssemblyProvider();
        else
            ClearAssemblies(*Shown);
        // A global product is stored here at once; one that is not global is changed without a
        // store in this method.
        if (Shown->IsGlobal())
            Shown->Store();
    } catch (...) {
        // The form must not be left empty after a failure, so the product is shown again before
        // the exception goes on to the caller.
        ShowAgain();
        throw;
    }
    ShowAgain();
}

TAssembly* TProductEditForm::CurrentAssembly() const
{
    // The cast relies on the object class given to the exposer in CreateAssemblySheet. Null while
    // the exposer is inactive.
    return FAssemblyExposer->Active() ? static_cast<TAssembly*>(FAssemblyExposer->CurrentObject()) : nullptr;
}

// A discontinued assembly's picture sits at the right end of its type, a locked one's in the
// lock column.
void TProductEditForm::AssemblyGridAfterDrawCell(QPainter& Canvas, const QRect& Rect,
                                                 const QModelIndex& Node)
{
    auto* Assembly = static_cast<TAssembly*>(FAssemblyGrid->ObjectOf(Node));
    TTrenqoGridColumn* Column = FAssemblyGrid->ColumnAt(Node.column());
    if (!Assembly || !Column)
        return;
    // A cell belongs to one column, so at most one of the two is true and a single picture is
    // drawn. An assembly both locked and discontinued gets its two pictures in two separate cells.
    const bool Discontinued = Column->FieldName() == u"AssemblyTypeCaption" && Assembly->GetIsDeleted();
    const bool Locked = Column->FieldName() == LockStateField && Assembly->IsLocked();
    if (!Discontinued && !Locked)
        return;
    const QPixmap& Image =
        AssemblyStateImage(Locked ? TAssemblyStateImage::Locked : TAssemblyStateImage::Discontinued);
    // The picture is centred in the cell first, which also settles its height. A discontinued one
    // then moves right: in a cell from x 0 and 200 wide, the right edge is 199, so a picture 16
    // wide covers 182 to 197.
    QRect Place(QPoint(), Image.size());
    Place.moveCenter(Rect.center());
    if (Discontinued)
        Place.moveRight(Rect.right() - 2);
    Canvas.drawPixmap(Place, Image);
}

void TProductEditForm::AssemblyLockActionExecute()
{
    if (TAssembly* Assembly = CurrentAssembly()) {
        Assembly->SetIsLocked(true);
        // The assembly was changed directly, so the exposer has to read it again for LockState and
        // the picture to follow.
        FAssemblyExposer->Refresh();
    }
}

void TProductEditForm::AssemblyUnlockActionExecute()
{
    if (TAssembly* Assembly = CurrentAssembly()) {
        Assembly->SetIsLocked(false);
        // As for locking, the refresh makes the lock column show the new state.
        FAssemblyExposer->Refresh();
    }
}

void TProductEditForm::AssemblyDeleteActionExecute()
{
    TAssembly* Assembly = CurrentAssembly();
    if (!Assembly)
        return;
    // The assembly stays in the product and is marked with a time. One already marked keeps its
    // first time.
    if (!Assembly->GetIsDeleted())
        Assembly->SetDeleteTime(QDateTime::currentDateTime());
    FAssemblyExposer->Refresh();
}

void TProductEditForm::AssemblyUndeleteActionExecute()
{
    TAssembly* Assembly = CurrentAssembly();
    if (!Assembly)
        return;
    // A default QDateTime is null, and setting it takes the mark away again.
    if (Assembly->GetIsDeleted())
        Assembly->SetDeleteTime(QDateTime());
    FAssemblyExposer->Refresh();
}

// Writes the box back to the assembly that is current at the moment, which is why BeforeScroll
// calls it. ShowAssemblyContent disables the box when there is no assembly or the form is
// read-only, and a disabled box is not saved.
void TProductEditForm::SaveAssemblyPreviewLevel()
{
    TAssembly* Assembly = CurrentAssembly();
    if (!Assembly || !FOptionalContentPreviewLevelEdit->isEnabled() || GetReadOnly())
        return;
    const auto Level =
        TAssembly::TOptionalContentPreviewLevel(FOptionalContentPreviewLevelEdit->currentIndex());
    // An equal level is not written, so merely moving through the grid changes no assembly.
    if (Level != Assembly->OptionalContentPreviewLevel())
        Assembly->SetOptionalContentPreviewLevel(Level);
}

// One set-up serves three views: content, optional content and supplementals. Optional shows the
// active column and the actions for active, approved and locked; Supplemental hides the quantity.
// The supplementals view passes true for both.
TNodeContentViewForm* TProductEditForm::CreateContentView(QWidget* Sheet, bool Optional, bool Supplemental)
{
    TNodeContentViewForm* View = CreateForm<TNodeContentViewForm>(Sheet).release();
    View->TopPanel()->hide();
    View->SetHideNavigationActions(true);
    View->SetLayoutToolsVisible(false);
    View->SetShowNodeActions(false);
    // The editor shows operation times, not the labour's list price or the later time levels.
    const std::pair<const char16_t*, bool> Columns[] = {{u"DisplayLabourListPrice", false},
                                                        {u"DisplayLabourTimeLevel1Text", false},
                                                        {u"DisplayLabourTimeLevel2Text", false},
                                                        {u"DisplayLabourTimeLevel0Text", true},
                                                        {u"IsActive", Optional},
                                                        {u"DisplayQuantity", !Supplemental}};
    // A field for which the view has no column is passed over.
    for (const auto& [Field, Shown] : Columns)
        if (TTrenqoGridColumn* Column = View->Column(QString::fromUtf16(Field)))
            Column->SetVisible(Shown);
    if (Optional) {
        View->ContentGrid()->SetShowFooter(false);
        View->SetShowActiveActions(true);
        View->SetShowApprovedActions(true);
        View->SetShowLockedActions(true);
    }
    View->BackPanel()->setFrameShape(QFrame::NoFrame);
    View->HostIn(Sheet);
    // Read-only state and automatic applying are copied from the form as they are at the moment of
    // creation.
    View->SetReadOnly(GetReadOnly());
    View->ContentExposer().SetAutoApply(AutoApply());
    return View;
}

// A view is created the first time its page is shown, and the pointer test keeps later visits from
// making another.
void TProductEditForm::PagesChanged()
{
    QWidget* Page = PageControl()->currentWidget();
    // The two assembly views are made together, so testing the first one answers for both, here
    // and in ShowAssemblyContent.
    if (Page == FAssemblySheet && !FAssemblyContentView) {
        FAssemblyContentView = CreateContentView(FAssemblyContentSheet, false, false);
        FAssemblyOptionalContentView = CreateContentView(FAssemblyOptionalSheet, true, false);
        // Earlier scrolls had no views to fill, so the current assembly is shown now.
        ShowAssemblyContent();
    } else if (Page == FSupplementalsSheet && !FSupplementalContentView) {
        FSupplementalContentView = CreateContentView(FSupplementalsSheet, true, true);
        TProduct* Shown = Product();
        // The supplementals belong to the product and not to an assembly, so they are shown here
        // and don't follow the assembly grid.
        FSupplementalContentView->ShowContent(Shown ? Shown->SupplementalContent() : nullptr, Shown);
        FSupplementalContentView->Refresh();
    }
}

void TProductEditForm::ShowAssemblyContent()
{
    TAssembly* Assembly = CurrentAssembly();
    // The preview box exists from the start, so it is set even while the views do not. Without an
    // assembly it falls back to the first entry.
    FOptionalContentPreviewLevelEdit->setCurrentIndex(Assembly ? int(Assembly->OptionalContentPreviewLevel())
                                                               : 0);
    FOptionalContentPreviewLevelEdit->setEnabled(Assembly && !GetReadOnly());
    if (!FAssemblyContentView)
        return;
    // A null content with a null assembly replaces what the former assembly showed.
    FAssemblyContentView->ShowContent(Assembly ? Assembly->GetContent() : nullptr, Assembly);
    FAssemblyOptionalContentView->ShowContent(Assembly ? Assembly->OptionalContent() : nullptr, Assembly);
    FAssemblyContentView->Refresh();
    FAssemblyOptionalContentView->Refresh();
}

bool TProductEditForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FAssemblyProviderNumberEdit) {
        if (Event->type() == QEvent::KeyPress) {
            auto* Key = static_cast<QKeyEvent*>(Event);
            // Key_Return is the main key and Key_Enter the one on the keypad.
            if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
                RunCommand([this] { AssemblyProviderNumberEditEnter(); });
                // Returning true ends the event here, so the dialog doesn't see the Enter as well.
                return true;
            }
            // F4 counts only without modifiers, so that Alt+F4 still reaches the window.
            if (Key->key() == Qt::Key_F4 && Key->modifiers() == Qt::NoModifier) {
                RunCommand([this] { OpenProviderLookup(false); });
                return true;
            }
        }
    } else if (Watched == FProductImage && Event->type() == QEvent::MouseButtonRelease) {
        // Reacts to the release of whichever mouse button was pressed on the picture.
        RunCommand([this] { ProductImageClick(); });
        return true;
    }
    // All other events, including other keys in the number edit, go on to the base class.
    return TElementEditForm::eventFilter(Watched, Event);
}

/*
 * Leads the user through pages held in a tab control whose tabs are hidden. The two buttons,
 * GoToPage and GoToLastPage all pass through SetPageIndex, which renews the button caption and
 * header when the index differs, then calls PageChanged and sets which buttons are enabled.
 * AfterConstruction shows the first page and replaces the placeholder header texts; Next on the
 * last page calls Finish and closes the form.
 */
#include "foundation/forms/CustomWizard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString NextCaption = u"&Næste >"_s;
const QString FinishCaption = u"&Afslut"_s;

} // namespace

TWizardSheet::TWizardSheet(const QString& Caption, const QString& Hint, QWidget* Parent)
    : QWidget(Parent)
    , FCaption(Caption)
    , FHint(Hint)
{
}

TCustomWizardForm::TCustomWizardForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
    , FBackButton(new QPushButton(u"< &Tilbage"_s, FooterPanel()))
    , FHintLabel(new QLabel(u"Page Hint"_s, HeaderPanel()))
    , FPageControl(new QTabWidget(ClientArea()))
    , FStartSheet(new TWizardSheet(QString(), QString()))
{
    setWindowTitle(u"Wizard"_s);
    resize(386, 267);
    QFont Bold = HeaderLabel()->font();
    Bold.setBold(true);
    HeaderLabel()->setFont(Bold);
    HeaderLabel()->setWordWrap(false);
    HeaderLabel()->setText(u"Page Caption"_s);
    // The header shows the caption with the hint below it.
    auto* Texts = new QVBoxLayout;
    Texts->setSpacing(2);
    HeaderPanel()->layout()->removeWidget(HeaderLabel());
    Texts->addWidget(HeaderLabel());
    Texts->addWidget(FHintLabel, 1);
    // The cast is unchecked: it relies on the base form giving the header panel a QHBoxLayout, as
    // the insertion of the back button does for the footer.
    static_cast<QHBoxLayout*>(HeaderPanel()->layout())->addLayout(Texts, 1);
    FBackButton->setFixedSize(75, 25);
    static_cast<QHBoxLayout*>(FooterPanel()->layout())->insertWidget(1, FBackButton);
    // This drops all connections of the button's signals, so it must come before Next is
    // connected; with the modal result mrNone as well, a click moves on instead of closing the
    // form.
    OkButton()->disconnect();
    OkButton()->setText(NextCaption);
    SetModalResult(OkButton(), mrNone);
    connect(OkButton(), &QPushButton::clicked, this, [this] { RunCommand([this] { Next(); }); });
    connect(FBackButton, &QPushButton::clicked, this, [this] { RunCommand([this] { Back(); }); });
    auto* Layout = new QVBoxLayout(ClientArea());
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FPageControl);
    FPageControl->setDocumentMode(true);
    FPageControl->addTab(FStartSheet, QString());
    FPageControl->tabBar()->hide();
}

void TCustomWizardForm::AfterConstruction()
{
    TCustomConfirmForm::AfterConstruction();
    // Virtual calls reach a derived form's overrides here, which they would not from the
    // constructor. The start sheet became current when it was added, so this call normally finds
    // the index unchanged and leaves the header alone; hence the separate header update.
    SetPageIndex(0);
    UpdatePageHeader();
}

TWizardSheet* TCustomWizardForm::AddPage(const QString& Caption, const QString& Hint)
{
    auto* Sheet = new TWizardSheet(Caption, Hint);
    FPageControl->addTab(Sheet, Caption);
    return Sheet;
}

void TCustomWizardForm::GetNextCaption(QString& Caption)
{
    // With three pages, index 2 gives the finish caption and indexes 0 and 1 the next one.
    Caption = IsLastPage() ? FinishCaption : NextCaption;
}

void TCustomWizardForm::SetPageIndex(int Index)
{
    if (Index != GetPageIndex()) {
        FPageControl->setCurrentIndex(Index);
        QString Caption;
        GetNextCaption(Caption);
        OkButton()->setText(Caption);
        UpdatePageHeader();
    }
    // These two run even when the index stays the same, so an override of PageChanged must bear
    // repeated calls for one page.
    PageChanged();
    UpdateActions();
}

void TCustomWizardForm::UpdatePageHeader()
{
    const TWizardSheet* Page = GetActivePage();
    HeaderLabel()->setText(Page ? Page->Caption() : QString());
    FHintLabel->setText(Page ? Page->Hint() : QString());
}

void TCustomWizardForm::Next()
{
    if (IsLastPage()) {
        // Finish can already read mrOk as the result; if it throws, done() is not reached and the
        // form is not closed here.
        setResult(mrOk);
        Finish();
        done(mrOk);
        return;
    }
    SetPageIndex(GetPageIndex() + 1);
    FocusActivePage();
}

void TCustomWizardForm::Back()
{
    if (IsFirstPage())
        return;
    SetPageIndex(GetPageIndex() - 1);
    FocusActivePage();
}

void TCustomWizardForm::FocusActivePage()
{
    QWidget* Page = GetActivePage();
    if (!Page)
        return;
    // The page itself takes the focus first, as a fallback for a page without a child that accepts
    // Tab. The search below follows the order of the child objects, not the tab order.
    Page->setFocus();
    for (QWidget* Child : Page->findChildren<QWidget*>()) {
        if (Child->focusPolicy() & Qt::TabFocus) {
            Child->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TCustomWizardForm::UpdateActions()
{
    TCustomConfirmForm::UpdateActions();
    // An override of CanGoBack can forbid going back but cannot allow it on page 0.
    FBackButton->setEnabled(CanGoBack() && GetPageIndex() > 0);
    OkButton()->setEnabled(CanGoNext());
}

void TCustomWizardForm::SetTabsVisible(bool Value)
{
    FPageControl->tabBar()->setVisible(Value);
    FPageControl->setCurrentWidget(FStartSheet);
}

void TCustomWizardForm::GoToPage(TWizardSheet* Sheet)
{
    if (Sheet)
        SetPageIndex(FPageControl->indexOf(Sheet));
}

void TCustomWizardForm::GoToLastPage()
{
    SetPageIndex(GetPageCount() - 1);
}

TWizardSheet* TCustomWizardForm::GetActivePage() const
{
    // Null when there is no current tab or it is not a TWizardSheet, so callers must test the
    // result.
    return qobject_cast<TWizardSheet*>(FPageControl->currentWidget());
}

int TCustomWizardForm::GetPageIndex() const
{
    return FPageControl->currentIndex();
}

int TCustomWizardForm::GetPageCount() const
{
    return FPageControl->count();
}

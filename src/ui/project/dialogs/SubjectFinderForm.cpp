/*
 * Wraps the installed search view in a dialog and decides which selections may be confirmed. The
 * host sets options, accepted kinds and assembly type; UpdateActions then enables OK according to
 * Accepted, and the host reads SelectedSubject, SelectedElement or SelectedResult. Without an
 * installed view the dialog has only its title, and the methods that use the view test for it. The
 * panel width and the maximized state are kept in the view settings of the preferences.
 */
#include "ui/project/dialogs/SubjectFinderForm.h"

#include "ui/project/dialogs/SubjectSearchView.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/AssemblyType.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

TViewSettings& Views()
{
    return GlobalObjects().GetPreferences().GetViewSettings();
}

} // namespace

TSubjectFinderForm::TSubjectFinderForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
{
    setWindowTitle(u"Find emne"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    SetHeaderText(u"Find emne i det globale emne kartotek"_s);
    auto* Layout = new QVBoxLayout(ClientArea());
    FTitleLabel = new QLabel(u"Søg efter emne"_s, ClientArea());
    QFont Bold = FTitleLabel->font();
    Bold.setBold(true);
    FTitleLabel->setFont(Bold);
    Layout->addWidget(FTitleLabel);
    FSearchView = MakeSubjectSearchView(ClientArea());
    if (!FSearchView)
        return;
    Layout->addWidget(FSearchView->Widget(), 1);
    // Enter in the search text searches; elsewhere it takes the selection.
    FSearchView->OnSearchEnter = [this] {
        OkButton()->setDefault(false);
    };
    FSearchView->OnSearchExit = [this] {
        OkButton()->setDefault(true);
    };
    // A width reported before the dialog is visible is not kept, as it would replace the stored
    // width before showEvent has applied it.
    FSearchView->OnNavigationResize = [this] {
        if (isVisible())
            Views().FSubjectFinderExplorerWidth = FSearchView->NavigationWidth();
    };
    SetOptions(0);
    if (Views().FSubjectFinderIsMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// The view goes before the widgets that hold it.
TSubjectFinderForm::~TSubjectFinderForm() = default;

// The text search, bit 1, is always offered. foGroupTrees gives 1 | 2 | 4 = 7, foLabourGroups
// gives 1 | 8 = 9, and both together give 15.
void TSubjectFinderForm::SetOptions(int Options)
{
    int Modes = 1;
    if (Options & foGroupTrees)
        Modes |= 2 | 4;
    if (Options & foLabourGroups)
        Modes |= 8;
    if (FSearchView)
        FSearchView->SetOfferedModes(Modes);
}

void TSubjectFinderForm::SetAssemblyType(TAssemblyType* Type)
{
    FAssemblyType = Type;
}

void TSubjectFinderForm::SetTitle(const QString& Title)
{
    FTitleLabel->setText(Title);
}

void TSubjectFinderForm::SetSearchMode(int Mode)
{
    if (FSearchView)
        FSearchView->SetSearchMode(Mode);
}

void TSubjectFinderForm::SizeToScreen()
{
    const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    const QRect Area = Screen->availableGeometry();
    // Multiplying before dividing keeps the integer arithmetic exact to the pixel: an area of 1920
    // x 1040 gives 1344 x 728, and a navigation panel of 336.
    resize(Area.width() * 7 / 10, Area.height() * 7 / 10);
    move(Area.center() - rect().center());
    if (FSearchView)
        FSearchView->SetNavigationWidth(width() / 4);
}

TSubject* TSubjectFinderForm::SelectedSubject() const
{
    return FSearchView ? FSearchView->FocusedSubject() : nullptr;
}

TElement* TSubjectFinderForm::SelectedElement() const
{
    TSubject* Subject = SelectedSubject();
    if (auto* Assembly = InstantCast<TAssembly>(Subject))
        return Assembly->Element();
    return InstantCast<TElement>(Subject);
}

TSubject* TSubjectFinderForm::SelectedResult() const
{
    TSubject* Subject = SelectedSubject();
    if (auto* Element = InstantCast<TElement>(Subject); Element && FAssemblyType)
        return Element->FindAssembly(FAssemblyType->Code());
    return Subject;
}

// With no kinds set, OK is enabled even when nothing is selected. Otherwise the result is judged
// before the element: with akProduct | akAssembly = 5 and an assembly type set, a product that has
// such an assembly counts as an assembly, and 5 & 4 lets it through.
bool TSubjectFinderForm::Accepted() const
{
    if (FAcceptedKinds == 0)
        return true;
    if (InstantCast<TAssembly>(SelectedResult()))
        return FAcceptedKinds & akAssembly;
    TElement* Element = SelectedElement();
    if (auto* Product = InstantCast<TProduct>(Element); Product && (FAcceptedKinds & akProduct))
        return !FAssemblyType || Product->FindAssembly(FAssemblyType->Code());
    if (InstantCast<TLabour>(Element))
        return FAcceptedKinds & akLabour;
    return false;
}

void TSubjectFinderForm::UpdateActions()
{
    OkButton()->setEnabled(Accepted());
}

// Reading the group trees waits until the dialog is first shown. Later shows skip both steps, so
// the trees are not read again and the panel keeps its width.
void TSubjectFinderForm::showEvent(QShowEvent* Event)
{
    TCustomConfirmForm::showEvent(Event);
    if (FSearchView && !std::exchange(FShown, true)) {
        FSearchView->ReadNavigation();
        FSearchView->SetNavigationWidth(Views().GetSubjectFinderExplorerWidth());
    }
}

// Acts on the first activation only. The exchange stands last in the condition, so other events,
// and the loss of activation, do not use up that one chance. A subject that already has the cursor
// keeps it; otherwise the user can type a search at once.
void TSubjectFinderForm::changeEvent(QEvent* Event)
{
    TCustomConfirmForm::changeEvent(Event);
    if (Event->type() != QEvent::ActivationChange || !isActiveWindow() || std::exchange(FActivated, true))
        return;
    if (FSearchView && !FSearchView->FocusedSubject()) {
        FSearchView->Widget()->setFocus();
        FSearchView->FocusSearchText();
    }
}

void TSubjectFinderForm::done(int Result)
{
    // Saved for every result, so a cancelled search also remembers the window state, and read
    // before the base class closes the dialog.
    Views().FSubjectFinderIsMaximized = isMaximized();
    TCustomConfirmForm::done(Result);
}

/*
 * Asks the server for updates, lists them and installs them while the dialog stays open. Execute
 * checks first and opens the dialog only when there is something to offer; the OK button then
 * calls DoUpdate, and a second click closes. FResult decides which of the two the button does, and
 * FBusy locks buttons and closing during the run. A new copy of the program is applied only after
 * the dialog has closed.
 */
#include "updates/forms/WebUpdateForm.h"

#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/rtl/Exceptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TWebUpdateForm::TWebUpdateForm(const QString& UpdateUrl, const QString& UpdFileName, QWidget* Parent)
    : TCustomConfirmForm(Parent)
    , FUpdate(UpdateUrl, UpdFileName)
    , FInfoLabel(new QLabel(u"Følgende opdateringer er tilgængelige."_s, ClientArea()))
    , FUpdateView(new QTreeWidget(ClientArea()))
    , FHintLabel(
          new QLabel(u"Klik på Udfør for at hente og installere disse opdateringer nu."_s, ClientArea()))
    , FProgressBar(new QProgressBar(ClientArea()))
{
    setWindowTitle(u"Opdatering"_s);
    SetHeaderText(u"Opdatering"_s);
    auto* Layout = new QVBoxLayout(ClientArea());
    Layout->addWidget(FInfoLabel);
    Layout->addWidget(FUpdateView);
    Layout->addWidget(FHintLabel);
    Layout->addWidget(FProgressBar);
    FUpdateView->setHeaderLabels({u"Navn"_s, u"Status"_s});
    FUpdateView->setColumnWidth(0, 280);
    FUpdateView->setColumnWidth(1, 100);
    FUpdateView->setRootIsDecorated(false);
    FProgressBar->setRange(0, 100);
    FProgressBar->hide();
    OkButton()->setText(u"Udfør"_s);
    OkButton()->setDefault(true);
    CancelButton()->setText(u"Annuller"_s);
    // OK runs the update first; only afterwards ("Afslut") does it close the dialog.
    OkButton()->disconnect();
    // Without a modal result the click does not close the dialog by itself; the handler below
    // calls done when it is time.
    SetModalResult(OkButton(), mrNone);
    connect(OkButton(), &QPushButton::clicked, this, [this] {
        RunCommand([this] {
            // A failed run leaves FResult at 2, so the next click closes with mrOk instead of
            // trying again, and Execute then returns true.
            if (FResult == 0)
                DoUpdate();
            else
                done(mrOk);
        });
    });
}

void TWebUpdateForm::SetProxy(const QString& Server, int Port, const QString& UserName,
                              const QString& Password)
{
    FUpdate.SetProxy(Server, Port, UserName, Password);
}

bool TWebUpdateForm::Execute()
{
    bool Confirmed = false;
    try {
        if (FUpdate.CheckForUpdates()) {
            FillList();
            Confirmed = TCustomConfirmForm::Execute();
        }
    } catch (...) {
        // The downloaded list is deleted on both ways out, here and after the normal end.
        FUpdate.DeleteDownloadedList();
        throw;
    }
    // Has to come before ApplySelfUpdate, which does not return, so clean-up after it would not
    // run.
    FUpdate.DeleteDownloadedList();
    if (Confirmed && !FUpdate.PendingReplacement().isEmpty())
        ApplySelfUpdate(FUpdate.PendingReplacement(), true);
    return Confirmed;
}

void TWebUpdateForm::FillList()
{
    FUpdateView->clear();
    for (int Index = 0; Index < FUpdate.Packages().Count(); ++Index) {
        const TUpdate& Package = FUpdate.Packages()[Index];
        // The view owns the item; row order equals package order, which DoUpdate relies on to
        // refresh the states by index.
        new QTreeWidgetItem(FUpdateView, {Package.Name, UpdateStateText(Package.State)});
    }
}

void TWebUpdateForm::DoUpdate()
{
    // Set before the first processEvents, which could otherwise let a second click or a close
    // request in while packages are installed.
    FBusy = true;
    FResult = 0;
    FProgressBar->setValue(0);
    FProgressBar->show();
    UpdateButtons();
    const auto Repaint = [this] {
        for (int Index = 0; Index < FUpdate.Packages().Count(); ++Index)
            if (QTreeWidgetItem* Item = FUpdateView->topLevelItem(Index))
                Item->setText(1, UpdateStateText(FUpdate.Packages()[Index].State));
        QApplication::processEvents();
    };
    QString Failure;
    try {
        FUpdate.DoUpdate(Repaint, [this](int Percent) {
            FProgressBar->setValue(Percent);
            QApplication::processEvents();
        });
        FResult = 1;
    } catch (const std::exception& Error) {
        FResult = 2;
        Failure = QString::fromUtf8(Error.what());
    }
    // Shows the final states, also after a failure, and still under FBusy because it processes
    // events.
    Repaint();
    FBusy = false;
    static const QString Results[] = {u"Opdatering er ikke udført"_s, u"Opdatering er udført"_s,
                                      u"Opdatering mislykkedes"_s};
    FHintLabel->setText(Results[FResult] + u". Klik på Afslut for at fortsætte."_s);
    UpdateButtons();
    if (!Failure.isEmpty())
        UserInteraction().ShowError(Failure);
}

void TWebUpdateForm::UpdateButtons()
{
    if (FResult != 0)
        OkButton()->setText(u"Afslut"_s);
    OkButton()->setEnabled(!FBusy);
    CancelButton()->setEnabled(!FBusy && FResult == 0);
}

void TWebUpdateForm::closeEvent(QCloseEvent* Event)
{
    if (FBusy)
        Event->ignore();
    else
        TCustomConfirmForm::closeEvent(Event);
}

void TWebUpdateForm::reject()
{
    if (!FBusy)
        TCustomConfirmForm::reject();
}

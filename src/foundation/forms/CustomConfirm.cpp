/*
 * Adds a bottom button row to the header dialog and runs it modally. The constructor appends a
 * bevel and the footer to the layout the base has already filled, so they sit below the client
 * area. The buttons carry the modal results, and Execute turns the result that closed the dialog
 * into a boolean.
 */
#include "foundation/forms/CustomConfirm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCustomConfirmForm::TCustomConfirmForm(QWidget* Parent)
    : TCustomDialogForm(Parent)
    , FFooterPanel(new QWidget(this))
    , FOkButton(new QPushButton(u"OK"_s, FFooterPanel))
    , FCancelButton(new QPushButton(u"Annuller"_s, FFooterPanel))
{
    setWindowTitle(u"Bekræft"_s);
    auto* Bevel = new QFrame(this);
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    Bevel->setFixedHeight(2);
    FFooterPanel->setFixedHeight(37);
    auto* Footer = new QHBoxLayout(FFooterPanel);
    Footer->setContentsMargins(8, 6, 5, 6);
    Footer->setSpacing(4);
    // The stretch takes the spare width, which pushes both buttons to the right edge.
    Footer->addStretch();
    for (QPushButton* Button : {FOkButton, FCancelButton}) {
        Button->setFixedSize(75, 25);
        Footer->addWidget(Button);
    }
    FOkButton->setDefault(true);
    SetModalResult(FOkButton, mrOk);
    SetModalResult(FCancelButton, mrCancel);
    SetCancelButton(FCancelButton);
    FormLayout()->addWidget(Bevel);
    FormLayout()->addWidget(FFooterPanel);
}

bool TCustomConfirmForm::Execute()
{
    BeforeExecute();
    const int Result = exec();
    AfterExecute();
    return Result == mrOk;
}

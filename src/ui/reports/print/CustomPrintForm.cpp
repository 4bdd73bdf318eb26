/*
 * Puts a modal dialog around a report form that it only points to and never deletes, so the form
 * must outlive its use here. Clicks go to the form's Preview or Print; only a print that returns
 * true accepts the dialog, and that result is what Execute hands back.
 */
#include "ui/reports/print/CustomPrintForm.h"

#include "Common/Trenqo/Controls/RunGuarded.h"
#include "ui/reports/print/CustomReportForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCustomPrintForm::TCustomPrintForm(QWidget* Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Udskriv"));
    auto* Layout = new QVBoxLayout(this);
    FContentLayout = new QVBoxLayout;
    Layout->addLayout(FContentLayout);
    auto* Buttons = new QHBoxLayout;
    PreviewButton = new QPushButton(QStringLiteral("&Vis udskrift"), this);
    PrintButton = new QPushButton(QStringLiteral("Udskriv"), this);
    PrintButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Annuller"), this);
    Buttons->addStretch();
    Buttons->addWidget(PreviewButton);
    Buttons->addWidget(PrintButton);
    Buttons->addWidget(CancelButton);
    Layout->addLayout(Buttons);
    // Preview and Print can throw, and Qt does not support exceptions leaving a slot, hence
    // RunGuarded around both handlers.
    connect(PreviewButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { PreviewClick(); }); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { PrintClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TCustomPrintForm::SetReportForm(TCustomReportForm* Form)
{
    // Setting the same form again does not trigger ReportChanged. Null is allowed and leaves
    // preview and print without effect.
    if (Form == FReportForm)
        return;
    FReportForm = Form;
    ReportChanged();
}

bool TCustomPrintForm::Execute()
{
    return exec() == QDialog::Accepted;
}

void TCustomPrintForm::PreviewClick()
{
    if (FReportForm)
        FReportForm->Preview();
}

void TCustomPrintForm::PrintClick()
{
    // A cancelled printer choice or a print that could not start keeps the dialog open.
    if (FReportForm && FReportForm->Print(this))
        accept();
}

TSummaryPrintForm::TSummaryPrintForm(QWidget* Parent)
    : TCustomPrintForm(Parent)
{
    setWindowTitle(QStringLiteral("Udskriv sammenstilling"));
    // The base constructor has already created the content layout, so the label lands above the
    // buttons.
    ContentLayout()->addWidget(
        new QLabel(QStringLiteral("Den viste sammenstilling vil blive udskrevet."), this));
}

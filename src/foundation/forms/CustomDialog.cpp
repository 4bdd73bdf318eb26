/*
 * Builds a column of white header, thin bevel and client area, on which further dialogs are built.
 * Construction has two steps: the constructor makes the widgets, and AfterConstruction then calls
 * the virtual UpdateControls, whose overrides need a fully constructed object. Execute shows the
 * result modally.
 */
#include "foundation/forms/CustomDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCustomDialogForm::TCustomDialogForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FFormLayout(new QVBoxLayout(this))
    , FHeaderPanel(new QWidget(this))
    , FHeaderImage(new QLabel(FHeaderPanel))
    , FHeaderLabel(new QLabel(u"Tekst"_s, FHeaderPanel))
    , FHeaderBevel(new QFrame(this))
    , FClientArea(new QWidget(this))
{
    resize(354, 241);
    FFormLayout->setContentsMargins(0, 0, 0, 0);
    FFormLayout->setSpacing(0);
    FHeaderPanel->setFixedHeight(49);
    FHeaderPanel->setAutoFillBackground(true);
    // A changed copy is set on the panel; with auto-fill on, its Window colour is what gets
    // painted as the background.
    QPalette White = FHeaderPanel->palette();
    White.setColor(QPalette::Window, Qt::white);
    FHeaderPanel->setPalette(White);
    auto* Header = new QHBoxLayout(FHeaderPanel);
    Header->setContentsMargins(11, 8, 9, 8);
    Header->setSpacing(13);
    FHeaderImage->setFixedSize(32, 32);
    FHeaderImage->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    FHeaderLabel->setWordWrap(true);
    FHeaderLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    Header->addWidget(FHeaderImage, 0, Qt::AlignTop);
    Header->addWidget(FHeaderLabel, 1);
    FHeaderBevel->setFrameShape(QFrame::HLine);
    FHeaderBevel->setFrameShadow(QFrame::Sunken);
    FHeaderBevel->setFixedHeight(2);
    FFormLayout->addWidget(FHeaderPanel);
    FFormLayout->addWidget(FHeaderBevel);
    // Only the client area stretches, so it takes the extra height, and rows a descendant appends
    // land below it.
    FFormLayout->addWidget(FClientArea, 1);
}

void TCustomDialogForm::AfterConstruction()
{
    TTrenqoForm::AfterConstruction();
    UpdateControls();
}

bool TCustomDialogForm::Execute()
{
    return exec() == mrOk;
}

void TCustomDialogForm::SetHeaderText(const QString& Text)
{
    FHeaderLabel->setText(Text);
}

/*
 * Shows the effective description of the current node in a read-only text box. The constructor
 * builds the widgets once; after that, NodeChanged only replaces the text.
 */
#include "ui/project/views/DescriptionView.h"

#include "Common/AbacusFolder.h"

#include <QFrame>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TNodeDescriptionViewForm::TNodeDescriptionViewForm(QWidget* Parent)
    : TNodeViewForm(Parent)
{
    setWindowTitle(u"Beskrivelse"_s);
    TopPanel()->hide();
    auto* Layout = new QVBoxLayout(ClientPanel());
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* DescriptionPanel = new QFrame(ClientPanel());
    DescriptionPanel->setObjectName(u"DescriptionPanel"_s);
    DescriptionPanel->setAutoFillBackground(true);
    QPalette Palette = DescriptionPanel->palette();
    // Window colours the panel and Base the text box. Both get the tooltip colour and share this
    // palette, so the text and the margin around it look like one surface.
    Palette.setColor(QPalette::Window, Palette.color(QPalette::ToolTipBase));
    Palette.setColor(QPalette::Base, Palette.color(QPalette::ToolTipBase));
    DescriptionPanel->setPalette(Palette);
    Layout->addWidget(DescriptionPanel);
    auto* PanelLayout = new QVBoxLayout(DescriptionPanel);
    PanelLayout->setContentsMargins(4, 4, 4, 4);
    FDescriptionEdit = new QTextEdit(DescriptionPanel);
    FDescriptionEdit->setObjectName(u"DescriptionEdit"_s);
    FDescriptionEdit->setReadOnly(true);
    FDescriptionEdit->setAcceptRichText(false);
    FDescriptionEdit->setFrameShape(QFrame::NoFrame);
    FDescriptionEdit->setPalette(Palette);
    // Liberation Mono has the metrics of Courier New.
    QFont Typewriter(u"Liberation Mono"_s, 9);
    Typewriter.setStyleHint(QFont::TypeWriter);
    FDescriptionEdit->setFont(Typewriter);
    PanelLayout->addWidget(FDescriptionEdit);
}

// A node that is not a TAbacusFolder empties the box, so the text of the folder shown before does
// not stay. The description is set as plain text, so any markup in it appears as typed.
void TNodeDescriptionViewForm::NodeChanged()
{
    TNodeViewForm::NodeChanged();
    auto* Folder = InstantCast<TAbacusFolder>(Node());
    FDescriptionEdit->setPlainText(Folder ? Folder->GetEffectiveDescription() : QString());
}

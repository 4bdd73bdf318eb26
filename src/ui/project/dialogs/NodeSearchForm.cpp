/*
 * Specialises the shared walking page for text search: its inputs go above the inherited controls,
 * an empty text keeps the run button disabled, and the base runs the search agent made here over
 * the root it has picked.
 */
#include "ui/project/dialogs/NodeSearchForm.h"

#include "ui/project/dialogs/TraverseAnswers.h"

#include "Common/AbacusAgent.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TNodeSearchForm::TNodeSearchForm(QWidget* Parent)
    : TNodeTraverseForm(Parent)
    , SearchTextEdit(new QLineEdit(this))
    , CaseSensitiveCheckBox(new QCheckBox(u"F&orskel på store og små bogstaver"_s, this))
{
    setWindowTitle(u"Søg"_s);
    RunButton->setText(u"&Find"_s);
    // This page leaves the comment column out, so only the other answer columns show.
    AnswerGrid->setColumnHidden(TTraverseAnswerModel::acComment, true);
    auto* Inputs = new QFormLayout;
    auto* Label = new QLabel(u"&Søg efter"_s, this);
    Label->setBuddy(SearchTextEdit);
    Inputs->addRow(Label, SearchTextEdit);
    Inputs->addRow(CaseSensitiveCheckBox);
    // The cast relies on the base constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, Inputs);
    connect(SearchTextEdit, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
}

bool TNodeSearchForm::CanRun()
{
    // The text is not trimmed, so a single space can be searched for.
    return TNodeTraverseForm::CanRun() && !SearchTextEdit->text().isEmpty();
}

std::unique_ptr<TAbacusNodeAgent> TNodeSearchForm::CreateAgent(TAbacusNode* Root)
{
    return std::make_unique<TAbacusSearchAgent>(
        Root, SearchTextEdit->text(),
        CaseSensitiveCheckBox->isChecked() ? TAbacusSearchAgent::soMatchCase : 0);
}

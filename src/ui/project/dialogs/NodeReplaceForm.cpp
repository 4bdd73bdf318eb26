/*
 * Lets the user load, create or edit a substitution basis, lists what it would change below a
 * node, and then carries it out. Preview and Replace share the base form's Run: FPreviewing makes
 * CreateAgent add the trial-run option and lets FillAnswers fill the list. Changing the basis or a
 * check box starts a new preview, unless FUpdateCount holds it back. During a run the agent may
 * come back through ConfirmConversion to ask which subjects to convert.
 */
#include "ui/project/dialogs/NodeReplaceForm.h"

#include "ui/project/dialogs/SubjectConvertPickForm.h"
#include "ui/project/dialogs/TraverseAnswers.h"

#include "Common/Agents/Substitution.h"
#include "Common/Agents/SubstitutionAgent.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/Preferences.h"
#include "foundation/forms/CustomEdit.h"
#include "foundation/forms/FileDialogs.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TNodeReplaceForm::TNodeReplaceForm(QWidget* Parent)
    : TNodeTraverseForm(Parent)
    , SubstNameEdit(new QLineEdit(this))
    , OpenAction(new QAction(u"Å&ben"_s, this))
    , NewAction(new QAction(u"&Nyt"_s, this))
    , EditAction(new QAction(u"&Rediger"_s, this))
    , ReverseCheckBox(new QCheckBox(u"Udfør &omvendt"_s, this))
    , DeleteCheckBox(new QCheckBox(u"&Tillad sletninger"_s, this))
    , SaveButton(new QPushButton(u"&Gem..."_s, ControlPanel))
{
    setWindowTitle(u"Erstat"_s);
    RunButton->setText(u"&Udfør"_s);
    AnswerModel->SetCommentCaption(u"Erstatning"_s);
    SubstNameEdit->setReadOnly(true);
    // Set before the toggled signals are connected below, so no preview runs while the form is
    // being built.
    DeleteCheckBox->setChecked(true);
    OpenAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    NewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    EditAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    auto* Basis = new QHBoxLayout;
    Basis->addWidget(SubstNameEdit, 1);
    for (QAction* Action : {OpenAction, NewAction, EditAction}) {
        // The shortcuts work while the focus is in this form or one of its children, which also
        // requires the action to be added to the form itself.
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(Action);
        auto* Button = new QToolButton(this);
        Button->setDefaultAction(Action);
        Basis->addWidget(Button);
    }
    auto* Inputs = new QFormLayout;
    auto* Label = new QLabel(u"&Grundlag"_s, this);
    Label->setBuddy(SubstNameEdit);
    Inputs->addRow(Label, Basis);
    Inputs->addRow(ReverseCheckBox);
    Inputs->addRow(DeleteCheckBox);
    // The cast relies on the base form using a QVBoxLayout. The inputs go in at the top, above
    // what the base has placed there.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, Inputs);
    ControlLayout->insertWidget(ControlLayout->count() - 1, SaveButton);
    // Makes a slot from a member function: the handler runs guarded, and the actions are updated
    // afterwards. Both values are captured by copy because the slot outlives this constructor.
    const auto Guarded = [this](void (TNodeReplaceForm::*Handler)()) {
        return [this, Handler] {
            RunGuarded([this, Handler] { (this->*Handler)(); });
            UpdateActions();
        };
    };
    connect(OpenAction, &QAction::triggered, this, Guarded(&TNodeReplaceForm::OpenActionExecute));
    connect(NewAction, &QAction::triggered, this, Guarded(&TNodeReplaceForm::NewActionExecute));
    connect(EditAction, &QAction::triggered, this, Guarded(&TNodeReplaceForm::EditActionExecute));
    connect(SaveButton, &QPushButton::clicked, this, Guarded(&TNodeReplaceForm::SaveButtonClick));
    connect(ReverseCheckBox, &QCheckBox::toggled, this, Guarded(&TNodeReplaceForm::ReverseChanged));
    connect(DeleteCheckBox, &QCheckBox::toggled, this, Guarded(&TNodeReplaceForm::Preview));
    UpdateActions();
}

TNodeReplaceForm::~TNodeReplaceForm() = default;

void TNodeReplaceForm::SetSubstitution(TInstantPtr<TSubstitution> Value)
{
    FSubstitution = std::move(Value);
    SubstNameEdit->setText(FSubstitution ? FSubstitution->Caption() : QString());
    Preview();
    // Preview returns early while updates are held back, so the actions are refreshed here as
    // well.
    UpdateActions();
}

void TNodeReplaceForm::OpenSubstitution(const QString& FileName)
{
    // The basis in use goes only once the new one has loaded.
    TInstantPtr<TSubstitution> Loaded = InstantCreate<TSubstitution>();
    try {
        Loaded->LoadFromFile(FileName);
    } catch (const EAbort&) {
        // An abort passes on unchanged. Other failures are wrapped below so that the message names
        // the file.
        throw;
    } catch (const Exception& Error) {
        throw Exception(u"\"%1\" kan ikke indlæses: %2"_s.arg(FileName, Error.Message()));
    }
    SetSubstitution(std::move(Loaded));
}

void TNodeReplaceForm::OpenActionExecute()
{
    QFileDialog Dialog(this, {}, GlobalObjects().GetPreferences().PathSubst());
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setDefaultSuffix(u"sub"_s);
    Dialog.setNameFilters({u"Erstatningsgrundlag (*.sub)"_s, u"Dovrik 98 Erstatningsgrundlag (*.pms)"_s});
    if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty())
        OpenSubstitution(Dialog.selectedFiles().first());
}

void TNodeReplaceForm::NewActionExecute()
{
    TInstantPtr<TSubstitution> Created = InstantCreate<TSubstitution>();
    Created->SetFileName(SNewSubstitutionBasis.toString());
    // The basis in use is replaced only when the edit is accepted; otherwise the new one is
    // dropped.
    if (TCustomEditForm::EditObject(Created.get(), false))
        SetSubstitution(std::move(Created));
}

void TNodeReplaceForm::EditActionExecute()
{
    if (!FSubstitution)
        return;
    TCustomEditForm::EditObject(FSubstitution.get(), false);
    // The basis is edited in place, so the preview is renewed whatever the editor returned.
    Preview();
}

void TNodeReplaceForm::SaveAnswers(const QString& FileName)
{
    QSaveFile File(FileName);
    // QSaveFile replaces the target at commit, so a failed write leaves an existing file as it
    // was. The conditions run in order and stop at the first failure.
    if (!File.open(QIODevice::WriteOnly) || File.write(AnswerModel->AsText().toUtf8()) < 0 || !File.commit())
        throw Exception(u"\"%1\" kan ikke gemmes: %2"_s.arg(FileName, File.errorString()));
}

void TNodeReplaceForm::SaveButtonClick()
{
    if (const std::optional<TSaveFileChoice> Choice =
            AskSaveFile(this, {.Filter = FileFilterItem(u"Tekstfiler"_s, u"txt"_s)}))
        SaveAnswers(Choice->FileName);
}

void TNodeReplaceForm::ReverseChanged()
{
    {
        // Unticking the deletions box below emits toggled, which would start a preview of its own.
        // The raised count suppresses it, and the block ends before the single preview that
        // follows.
        const QScopedValueRollback<int> Updating(FUpdateCount, FUpdateCount + 1);
        if (ReverseCheckBox->isChecked())
            DeleteCheckBox->setChecked(false);
        // Turning reverse off again enables the deletions box but does not tick it.
        DeleteCheckBox->setEnabled(!ReverseCheckBox->isChecked());
    }
    Preview();
}

void TNodeReplaceForm::Preview()
{
    if (FUpdateCount > 0)
        return;
    // The rollback resets the flag even when the run throws, so a later Replace cannot turn into a
    // trial run.
    const QScopedValueRollback<bool> Previewing(FPreviewing, true);
    AnswerModel->Clear();
    Run();
    UpdateActions();
}

void TNodeReplaceForm::Replace()
{
    // FPreviewing is false here, so this run makes the changes. The preview at the end then shows
    // what the basis would still replace.
    Run();
    if (OnReplaced)
        OnReplaced();
    Preview();
}

bool TNodeReplaceForm::CanRun()
{
    // A basis alone is not enough: the preview must also have listed something to replace.
    return TNodeTraverseForm::CanRun() && FSubstitution && AnswerModel->rowCount() > 0;
}

void TNodeReplaceForm::UpdateActions()
{
    TNodeTraverseForm::UpdateActions();
    // New and edited bases need the substitution editor, once one is registered.
    const bool Editor = TCustomEditForm::HasEditForm(&TSubstitution::staticMetaObject);
    NewAction->setEnabled(Editor);
    EditAction->setEnabled(Editor && FSubstitution);
    SaveButton->setEnabled(AnswerModel->rowCount() > 0);
}

std::unique_ptr<TAbacusNodeAgent> TNodeReplaceForm::CreateAgent(TAbacusNode* Root)
{
    if (!FSubstitution)
        return nullptr;
    // A preview with the default check boxes combines soTrialRun and soAllowDeletions; the real
    // run then has soAllowDeletions alone.
    int Options = 0;
    if (FPreviewing)
        Options |= soTrialRun;
    if (ReverseCheckBox->isChecked())
        Options |= soReverse;
    if (DeleteCheckBox->isChecked())
        Options |= soAllowDeletions;
    std::unique_ptr<TAbacusSubstitutionAgent> Agent = FSubstitution->CreateAgent(Root, Options);
    // Only this agent type has the confirmation callback; others run without it. The callback
    // captures the form, so the agent must not outlive it.
    if (auto* Business = dynamic_cast<TSubstitutionAgent*>(Agent.get()))
        Business->SetOnConfirm([this](TSubstitutionAgent&, TSubjectList& Subjects, bool& Confirmed) {
            ConfirmConversion(Subjects, Confirmed);
        });
    return Agent;
}

void TNodeReplaceForm::FillAnswers(TAbacusNodeAgent& Agent)
{
    // A real run adds no answers, so the previewed list stays until Replace makes a new preview.
    if (FPreviewing)
        TNodeTraverseForm::FillAnswers(Agent);
}

void TNodeReplaceForm::ConfirmConversion(TSubjectList& Subjects, bool& Confirmed)
{
    // With no subjects to choose among, a plain yes or no question is enough.
    if (Subjects.empty()) {
        Confirmed = UserInteraction().Confirm(u"Udfør erstatning?"_s, true);
        return;
    }
    auto Pick = CreateForm<TSubjectConvertPickForm>(this);
    QList<TInstantObject*> Offered;
    for (const TInstantPtr<TSubject>& Subject : Subjects)
        Offered.append(Subject.get());
    Pick->SetObjects(Offered);
    // All subjects start ticked, so accepting the form unchanged converts every one offered.
    Pick->CheckAll();
    // Changing the catalogue's own subjects needs a catalogue the installation lets change.
    Pick->IgnoreAllCheckBox->setEnabled(!GlobalObjects().GetPreferences().DatabaseReadOnly());
    if (!Pick->Execute()) {
        Confirmed = false;
        return;
    }
    if (Pick->IgnoreAllCheckBox->isChecked() && Pick->IgnoreAllCheckBox->isEnabled()) {
        // The list belongs to the caller, and emptying it leaves no subject to convert. Confirmed
        // is not touched here, so the value passed in stands.
        Subjects.clear();
        return;
    }
    QList<TInstantObject*> Ticked;
    Pick->GetCheckedObjects(Ticked);
    // Unticked subjects are removed from the caller's list: of three offered with two ticked, two
    // remain. The cast gives the pointer the type held in Ticked, so the two can be compared.
    std::erase_if(Subjects, [&Ticked](const TInstantPtr<TSubject>& Subject) {
        return !Ticked.contains(static_cast<TInstantObject*>(Subject.get()));
    });
}

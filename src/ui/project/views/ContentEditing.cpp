// Editing on the content page: the subject-error handler of the row being edited, moving on
// with Enter and Tab, and taking the previous row's number.
#include "ui/project/views/ContentView.h"

#include "ui/project/dialogs/MissingAssembly.h"
#include "ui/project/views/ContentGrid.h"

#include "Common/AbacusSubjectNode.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Element.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/Preferences.h"
#include "platform/rtl/Exceptions.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The subjects a user may pick for an ambiguous number: an element's assemblies stand in for
// the element, since a line in a project takes an assembly; a number typed with an assembly
// code offers each element's assembly of that code.
TSubjectList ChoosableSubjects(const ESubjectAmbiguous& Error)
{
    // Candidates that are not elements pass through unchanged; an element is replaced by one coded
    // assembly, by all its assemblies, or stays itself when it has none.
    TSubjectList Subjects;
    for (const TInstantPtr<TSubject>& Candidate : Error.Candidates()) {
        auto* Element = InstantCast<TElement>(Candidate.get());
        if (!Element) {
            Subjects.push_back(Candidate);
            continue;
        }
        const QString Number = Element->GetNumber();
        // The typed number must be strictly longer than the element's, so that a code is left
        // over: "1234AB" against element "1234" leaves "AB" to resolve. If no assembly has that
        // code, control falls through and all of the element's assemblies are offered.
        if (Error.Number().size() > Number.size() && Error.Number().startsWith(Number))
            if (TAssembly* Coded = Element->ResolveAssembly(Error.Number().mid(Number.size()))) {
                Subjects.emplace_back(Coded);
                continue;
            }
        const int Count = Element->GetAssemblyCount();
        // Without this an element that has no assemblies would drop out of the choice altogether.
        if (Count == 0)
            Subjects.push_back(Candidate);
        for (int Index = 0; Index < Count; ++Index)
            Subjects.emplace_back(Element->GetAssembly(Index));
    }
    return Subjects;
}

QString ChoiceText(TSubject* Subject)
{
    return u"%1 %2"_s.arg(Subject->GetDisplayNumber(), Subject->Caption());
}

} // namespace

// At most one line carries this page's handler: the former line is released before the new one is
// taken. A node that is no line, or the line already handled, returns early and leaves the
// installed handler as it is.
void TNodeContentViewForm::InstallErrorHandler(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    if (!Line || Line == FHandledLine)
        return;
    RemoveErrorHandler();
    FHandledLine = Line;
    // The handler is stored outside the page, so it holds a QPointer, which turns null when the
    // page is destroyed; a late error then does nothing here.
    TAbacusSubjectNode::SetSubjectErrorHandler(
        Line, [Self = QPointer<TNodeContentViewForm>(this)](TAbacusSubjectNode& Sender,
                                                            const Exception& Error, bool& Handled) {
            if (Self)
                Self->ResolveSubjectError(Sender, Error, Handled);
        });
}

void TNodeContentViewForm::RemoveErrorHandler()
{
    if (FHandledLine)
        TAbacusSubjectNode::SetSubjectErrorHandler(FHandledLine, {});
    FHandledLine = nullptr;
}

// Picks a remedy by the error's type. Handled becomes true only when a remedy has settled the
// subject at once; handing over to the shopper leaves it false, so that path ends in the abort
// below like a refusal.
void TNodeContentViewForm::ResolveSubjectError(TAbacusSubjectNode& Node, const Exception& Error,
                                               bool& Handled)
{
    Handled = false;
    // A number that is not taken stays in the editor as it was typed, to be corrected.
    const QString Typed = FGrid->CommittedText();
    const bool SubjectError = dynamic_cast<const EAssemblyNotFound*>(&Error) ||
                              dynamic_cast<const ESubjectAmbiguous*>(&Error) ||
                              dynamic_cast<const ESubjectNotFound*>(&Error);
    if (SubjectError && !ShowNodeActions() && HasSubjectShopper()) {
        // An editor's page resolves every subject error in the shopper.
        ShopperForSubjectError(Typed, nullptr);
    } else if (const auto* Missing = dynamic_cast<const EAssemblyNotFound*>(&Error)) {
        Handled = FixMissingAssembly(Node, *Missing);
        if (!Handled)
            ReopenNumberEditor(Typed);
    } else if (const auto* Ambiguous = dynamic_cast<const ESubjectAmbiguous*>(&Error)) {
        if (HasSubjectShopper())
            ShopperForSubjectError(Ambiguous->Number(), &Ambiguous->Candidates());
        else
            Handled = ChooseCandidate(Node, *Ambiguous);
    } else if (const auto* NotFound = dynamic_cast<const ESubjectNotFound*>(&Error)) {
        Handled =
            ResolveNotFound(Node, NotFound->Number(), GlobalObjects().GetPreferences().SearchOfflineFirst());
    } else {
        // Any other kind of error leaves here with Handled false and without the abort, so it
        // stays with whoever raised it.
        return;
    }
    // The flag tells MoveOn to skip one move, and EAbort breaks off the operation that raised the
    // error.
    if (!Handled) {
        FNumberRefused = true;
        throw EAbort();
    }
}

bool TNodeContentViewForm::FixMissingAssembly(TAbacusSubjectNode& Node, const EAssemblyNotFound& Error)
{
    const TInstantPtr<TSubject> Chosen = ChooseMounting(Error.Element(), Error.AssemblyType(), false);
    if (Chosen)
        Node.SetSubject(Chosen.get());
    return Chosen != nullptr;
}

// Returns the subject settled in the dialog, or null when the dialog is not accepted.
// KeepAssemblies takes the reuse and new options away, but only from an element that already has
// assemblies; FixMissingAssembly passes false and keeps both.
TInstantPtr<TSubject> TNodeContentViewForm::ChooseMounting(TElement* Element, TAssemblyType* Type,
                                                           bool KeepAssemblies)
{
    TMissingAssemblyForm Form(this);
    Form.AfterConstruction();
    Form.SetProject(Project());
    Form.SetSubject(Element);
    Form.SetAssemblyType(Type);
    if (KeepAssemblies && Element && Element->GetAssemblyCount() > 0) {
        Form.DisableOption(TMissingAssemblyForm::moReuse);
        Form.DisableOption(TMissingAssemblyForm::moNew);
    }
    TInstantNotificationSuspender Quiet;
    // The result is taken into a counted pointer before Form, a local object, is destroyed.
    return Form.Execute() ? TInstantPtr<TSubject>(Form.GetResult()) : nullptr;
}

bool TNodeContentViewForm::ChooseCandidate(TAbacusSubjectNode& Node, const ESubjectAmbiguous& Error)
{
    const TSubjectList Subjects = ChoosableSubjects(Error);
    QStringList Texts;
    for (const TInstantPtr<TSubject>& Subject : Subjects) {
        // Equal texts (a project's own copy beside the catalogue's) are told apart by number.
        const QString Text = ChoiceText(Subject.get());
        QString Unique = Text;
        // The answer is mapped back by its text, so each text must occur once. Three subjects
        // reading "100 Cable" become "100 Cable", "100 Cable (2)" and "100 Cable (3)", as the
        // counter rises until the text is free.
        for (int Copy = 2; Texts.contains(Unique); ++Copy)
            Unique = u"%1 (%2)"_s.arg(Text).arg(Copy);
        Texts << Unique;
    }
    QString Choice = Texts.value(0);
    const qsizetype Index = UserInteraction().Choose(
                                u"Vælg emne"_s, u"Vælg emne for \"%1\""_s.arg(Error.Number()), Texts, Choice)
                                ? Texts.indexOf(Choice)
                                : -1;
    // A dismissed dialog and a text that is not in the list both end up as -1.
    if (Index < 0) {
        CancelRowLater();
        return false;
    }
    // Texts was filled in the order of Subjects, so one index serves both.
    Node.SetSubject(Subjects[std::size_t(Index)].get());
    return true;
}

void TNodeContentViewForm::ReopenNumberEditor(const QString& Number)
{
    // The editor is closing while the number is posted; it opens again once that is over.
    FGrid->ReopenEditor(FGrid->SectionOf(Column(u"Number"_s)), Number);
}

void TNodeContentViewForm::CancelRowLater()
{
    // The zero timer lets the running post unwind before the row is cancelled. By then the edit
    // may already have ended, hence the second look at the state; passing this as context drops
    // the call if the page goes first.
    QTimer::singleShot(0, this, [this] {
        if (FExposer.Active() && FExposer.IsEditing())
            FExposer.Cancel();
    });
}

void TNodeContentViewForm::MoveOn()
{
    // Reading the flag also clears it, so one refused number holds back one move and the next
    // Enter or Tab works again.
    if (std::exchange(FNumberRefused, false) || !FExposer.Active())
        return;
    const QModelIndex Current = FGrid->currentIndex();
    const QModelIndex Next = FGrid->NextStop(Current);
    const bool Inserting = FExposer.State() == TInstantDataSetState::Insert;
    // A row counts as new while it is being inserted, and also when InsertLines put a single line
    // in the new row's place and marked it in FRowAsNew.
    const bool New = Inserting || (FRowAsNew && CurrentNode() == FRowAsNew);
    // For a new row a stop on another row does not count: leaving its last cell has to start a
    // further new row instead of walking into the existing ones.
    if (Next.isValid() && !(New && Next.row() != Current.row())) {
        FGrid->setCurrentIndex(Next);
        return;
    }
    if (FGrid->VerticalWrapThrough() && !New) {
        FExposer.CheckBrowseMode();
        return;
    }
    // A finished new row, or the end of the last row: a new row follows, unless the new row
    // is still empty.
    if ((!New && !CanEdit()) || (Inserting && !FRowModified) || !MayChangeRows())
        return;
    FRowAsNew = nullptr;
    // Noted while the finished row is still current. With five records and RecNo 2, Following is
    // 3, so the new row goes in ahead of record 3; with RecNo 4 it is 5, which is not below the
    // count, so the row is appended.
    const int Following = FExposer.RecNo() + 1;
    FExposer.CheckBrowseMode();
    if (Following < FExposer.RecordCount()) {
        FExposer.SetRecNo(Following);
        FExposer.Insert();
    } else {
        FExposer.Append();
    }
    FGrid->setCurrentIndex(FGrid->NodeOfRecord(FExposer.RecNo(), FGrid->SectionOf(Column(u"Number"_s))));
}

void TNodeContentViewForm::PostOrDropRow()
{
    if (!FExposer.Active() || !FExposer.IsEditing())
        return;
    // An inserted row in which nothing was changed is dropped, so that no empty line is posted.
    if (FExposer.State() == TInstantDataSetState::Insert && !FRowModified)
        FExposer.Cancel();
    else
        FExposer.Post();
}

void TNodeContentViewForm::TakePreviousNumber()
{
    const QModelIndex Current = FGrid->currentIndex();
    // Works only from the first shown column, and the top row has no predecessor to take from.
    if (!Current.isValid() || Current.column() != FGrid->FirstShownSection() || Current.row() == 0)
        return;
    auto* Previous = InstantCast<TLine>(FGrid->ObjectOf(Current.siblingAtRow(Current.row() - 1)));
    TSubject* Subject = Previous ? Previous->Subject() : nullptr;
    QString Number;
    if (auto* Product = InstantCast<TProduct>(Subject))
        Number = Product->GetNumber();
    else if (auto* Assembly = InstantCast<TAssembly>(Subject))
        Number = Assembly->Element() ? Assembly->Element()->GetNumber() : QString();
    if (Number.isEmpty())
        return;
    FGrid->edit(Current);
    // The number goes into the editor and not into the row, so it can still be corrected and is
    // committed like typed text.
    if (auto* Editor = qobject_cast<QLineEdit*>(FGrid->Editor())) {
        Editor->setText(Number);
        Editor->setCursorPosition(int(Number.size()));
    }
}

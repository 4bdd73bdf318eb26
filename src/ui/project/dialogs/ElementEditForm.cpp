/*
 * Extends the subject edit form with alias, text and category rows and a log page. LoadControls
 * fills them from the element, SaveControls hands the edits marked as modified to the element's
 * setters, and ValidateChanges refuses a number already in use in the project. The overrides call
 * the base form's version too, and they all allow for there being no element.
 */
#include "ui/project/dialogs/ElementEditForm.h"

#include "Common/Model/catalogue/Element.h"
#include "Common/Model/project/Project.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// QLineEdit applies the limit to text set by code as well, so a longer stored value is shown cut
// to MaxLength.
QLineEdit* NewEdit(QWidget* Parent, int MaxLength)
{
    auto* Edit = new QLineEdit(Parent);
    Edit->setMaxLength(MaxLength);
    return Edit;
}

// Writes Text through Setter when the user changed the edit.
template <class TSetter>
void SaveEdit(const QLineEdit* Edit, TSetter&& Setter)
{
    // setText clears the modified flag, so a field that was only loaded is not written back, not
    // even when it was shown cut.
    if (Edit->isModified())
        Setter(Edit->text());
}

} // namespace

TElementEditForm::TElementEditForm(QWidget* Parent)
    : TSubjectEditForm(Parent)
{
    setWindowTitle(u"Element"_s);
    QWidget* Sheet = GeneralSheet();
    AliasEdit = NewEdit(Sheet, 30);
    TextEdit = NewEdit(Sheet, 50);
    CategoryEdit = NewEdit(Sheet, 3);
    AliasLabel = NewLabel(u"&Alias"_s, AliasEdit);
    TextLabel = NewLabel(u"&Tekst"_s, TextEdit);
    CategoryLabel = NewLabel(u"&Kategori"_s, CategoryEdit);
    AddRow(AliasLabel, AliasEdit);
    AddRow(TextLabel, TextEdit);
    AddRow(CategoryLabel, CategoryEdit);
    connect(CategoryEdit, &QLineEdit::textEdited, this, [this](const QString& Text) {
        // setText moves the cursor to the end, so its place is read first and put back: "a" typed
        // before "BC" leaves it at 1, after the "A".
        const int Cursor = CategoryEdit->cursorPosition();
        CategoryEdit->setText(Text.toUpper());
        CategoryEdit->setCursorPosition(Cursor);
    });
    LogSheet = new QWidget;
    LogMemo = new QPlainTextEdit(LogSheet);
    LogMemo->setReadOnly(true);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* LogLayout = new QVBoxLayout(LogSheet);
    LogLayout->addWidget(LogMemo);
    const int LogIndex = PageControl()->addTab(LogSheet, u"Log"_s);
    // The page exists and is filled by LoadControls; only its tab is hidden, so showing the tab is
    // enough to reveal the log.
    PageControl()->tabBar()->setTabVisible(LogIndex, false);
}

const QMetaObject* TElementEditForm::EditedClass()
{
    return &TElement::staticMetaObject;
}

// Looks the subject up anew at each call, so callers test the result instead of storing it across
// a change of subject.
TElement* TElementEditForm::Element()
{
    return InstantCast<TElement>(GetSubject());
}

QString TElementEditForm::NumberText()
{
    TElement* Edited = Element();
    return Edited ? Edited->GetDisplayNumber() : QString();
}

void TElementEditForm::LoadControls()
{
    TSubjectEditForm::LoadControls();
    TElement* Edited = Element();
    if (!Edited)
        return;
    AliasEdit->setText(Edited->GetAlias());
    TextEdit->setText(Edited->Text());
    CategoryEdit->setText(Edited->GetCategory());
    LogMemo->setPlainText(Edited->ChangeLog());
}

void TElementEditForm::SaveControls()
{
    if (TElement* Edited = Element()) {
        SaveEdit(AliasEdit, [Edited](const QString& Text) { Edited->SetAlias(Text); });
        SaveEdit(TextEdit, [Edited](const QString& Text) { Edited->SetText(Text); });
        SaveEdit(CategoryEdit, [Edited](const QString& Text) { Edited->SetCategory(Text); });
    }
    // The element's own fields are set before the base form saves its part.
    TSubjectEditForm::SaveControls();
}

void TElementEditForm::UpdateControls()
{
    TSubjectEditForm::UpdateControls();
    // Comes after the base call, so the category stays editable whatever the base form decided.
    CategoryEdit->setEnabled(true);
    // Scrolls to the last lines of the log.
    LogMemo->moveCursor(QTextCursor::End);
}

void TElementEditForm::ValidateChanges()
{
    TSubjectEditForm::ValidateChanges();
    TElement* Edited = Element();
    // An element outside a project has nothing to conflict with and passes.
    TProject* Project = Edited ? Edited->GetProject() : nullptr;
    QString Conflict;
    // The exception's text names the conflicting subject that the project reported in Conflict.
    if (Project && Project->HasLocalNumberConflict(Edited, Conflict))
        throw Exception(Format(SSubjectExists, Conflict));
}

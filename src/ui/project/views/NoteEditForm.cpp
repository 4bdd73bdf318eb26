/*
 * Edits one note in a modal dialog. ShowNote ties the note to the exposer and fills the controls,
 * with FLoading telling that filling apart from typing. Severity and text then go into the
 * exposer's fields on every change, while the name/value list stays in its table until OK.
 * OkActionExecute is the single way to accept, used by Delete too; CancelActionExecute is the
 * single way to give up, used by reject as well.
 */
#include "ui/project/views/NoteEditForm.h"

#include "ui/project/views/ContentImages.h"

#include "Common/AbacusNote.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantField.h"
#include "platform/rtl/Exceptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Indexed by severity number in the constructor's loop, so the order has to follow the enumeration
// from seInternal to seError.
const QString SeverityTexts[] = {u"Intern"_s, u"Påmindelse"_s, u"Information"_s, u"Advarsel"_s, u"Fejl"_s};

// A cell that was never filled has no item at all; it reads as empty text.
QString CellText(const QTableWidget& Table, int Row, int Column)
{
    const QTableWidgetItem* Item = Table.item(Row, Column);
    return Item ? Item->text() : QString();
}

} // namespace

TNoteEditForm::TNoteEditForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FExposer(new TInstantExposer(this))
{
    setWindowTitle(u"Note"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    resize(300, 250);
    setAutoFillBackground(true);
    QPalette Palette = palette();
    Palette.setColor(QPalette::Window, ColorFromBgr(0x80FFFF));
    setPalette(Palette);
    FExposer->SetObjectClass(&TAbacusNote::staticMetaObject);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(6, 6, 6, 6);
    auto* TopPanel = new QHBoxLayout;
    auto* TypeLabel = new QLabel(u"&Type"_s, this);
    TopPanel->addWidget(TypeLabel);
    FSeverityEdit = new QComboBox(this);
    FSeverityEdit->setObjectName(u"SeverityEdit"_s);
    // ShowNote selects by position while the change handler reads the item's data, so the entry at
    // position N has to carry severity N. A gap or another order would show one severity and store
    // a different one.
    for (int Severity = seInternal; Severity <= seError; ++Severity)
        FSeverityEdit->addItem(TContentImages::Severity(Severity), SeverityTexts[Severity], Severity);
    TypeLabel->setBuddy(FSeverityEdit);
    TopPanel->addWidget(FSeverityEdit, 1);
    Layout->addLayout(TopPanel);

    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(u"PageControl"_s);
    // Created without a parent: addTab hands it to the tab widget, which owns it from then on. The
    // same goes for the table below.
    FNoteEdit = new QTextEdit;
    FNoteEdit->setObjectName(u"NoteEdit"_s);
    FNoteEdit->setAcceptRichText(false);
    FNoteEdit->setFrameShape(QFrame::NoFrame);
    FNoteEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FNoteEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FNoteEdit->setLineWrapMode(QTextEdit::NoWrap);
    FPageControl->addTab(FNoteEdit, u"Besked"_s);
    FPropertiesEditor = new QTableWidget(0, 2);
    FPropertiesEditor->setObjectName(u"PropertiesEditor"_s);
    FPropertiesEditor->setHorizontalHeaderLabels({u"Navn"_s, u"Værdi"_s});
    FPropertiesEditor->horizontalHeader()->setStretchLastSection(true);
    FPropertiesEditor->verticalHeader()->hide();
    FPageControl->addTab(FPropertiesEditor, u"Værdier"_s);
    Layout->addWidget(FPageControl, 1);

    FStatusPanel = new QWidget(this);
    auto* StatusLayout = new QHBoxLayout(FStatusPanel);
    StatusLayout->setContentsMargins(0, 0, 0, 0);
    FCompletedCheckBox = new QCheckBox(u"&Færddiggjort"_s, FStatusPanel);
    FCompletedCheckBox->setObjectName(u"CompletedCheckBox"_s);
    FCompletedCheckBox->setEnabled(false);
    StatusLayout->addWidget(FCompletedCheckBox);
    Layout->addWidget(FStatusPanel);

    FOkAction = NewAction(u"OK"_s, QKeySequence(Qt::CTRL | Qt::Key_Return), &TNoteEditForm::OkActionExecute);
    // Replaces the one shortcut NewAction has set, so that Ctrl works with both of Qt's codes,
    // Return and Enter.
    FOkAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    FCancelAction =
        NewAction(u"Annuller"_s, QKeySequence(Qt::Key_Escape), &TNoteEditForm::CancelActionExecute);
    FDeleteAction =
        NewAction(u"&Slet"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete), &TNoteEditForm::DeleteActionExecute);
    // Cancel gets no button; its action is reached by its shortcut.
    for (QAction* Shown : {FDeleteAction, FOkAction}) {
        auto* Button = new QToolButton(this);
        Button->setDefaultAction(Shown);
        Button->setObjectName(Shown == FOkAction ? u"OkButton"_s : u"DeleteButton"_s);
        TopPanel->addWidget(Button);
    }

    // Connected once the box is filled, since adding the first entry already changes the current
    // index.
    connect(FSeverityEdit, &QComboBox::currentIndexChanged, this, [this](int Index) {
        RunCommand([this, Index] { WriteField(u"Severity"_s, FSeverityEdit->itemData(Index)); });
    });
    // The whole text is written on each change, not only when the focus leaves.
    connect(FNoteEdit, &QTextEdit::textChanged, this,
            [this] { RunCommand([this] { WriteField(u"Text"_s, FNoteEdit->toPlainText()); }); });
}

TNoteEditForm::~TNoteEditForm() = default;

// The action is added to the form itself, so its shortcut works even without a button, as for
// Cancel. Handlers are run through RunCommand, like the other commands of the dialog.
QAction* TNoteEditForm::NewAction(const QString& Caption, const QKeySequence& Shortcut,
                                  void (TNoteEditForm::*Handler)())
{
    auto* Action = new QAction(Caption, this);
    Action->setShortcut(Shortcut);
    addAction(Action);
    connect(Action, &QAction::triggered, this,
            [this, Handler] { RunCommand([this, Handler] { (this->*Handler)(); }); });
    return Action;
}

// Without a note the controls show an empty text and the reminder severity.
void TNoteEditForm::ShowNote(TAbacusNote* Note)
{
    FLoading = true;
    // Showing the same note again leaves the exposer as it is and only refills the controls.
    if (Note != FExposer->Subject()) {
        FExposer->Close();
        FExposer->SetSubject(Note);
        FExposer->Open();
    }
    FSeverityEdit->setCurrentIndex(Note ? int(Note->Severity()) : int(seReminder));
    FNoteEdit->setPlainText(Note ? Note->Text() : QString());
    // Typing goes on where the text ends.
    FNoteEdit->moveCursor(QTextCursor::End);
    FCompletedCheckBox->setChecked(Note && Note->IsCompleted());
    FPropertiesEditor->setRowCount(0);
    if (Note)
        for (const QString& Property : Note->Properties()) {
            // Split at the first equals sign: "Size=a=b" gives the name "Size" and the value
            // "a=b". An entry without the sign becomes a name with an empty value.
            const qsizetype Equals = Property.indexOf(u'=');
            const int Row = FPropertiesEditor->rowCount();
            FPropertiesEditor->insertRow(Row);
            FPropertiesEditor->setItem(Row, 0,
                                       new QTableWidgetItem(Equals < 0 ? Property : Property.left(Equals)));
            FPropertiesEditor->setItem(
                Row, 1, new QTableWidgetItem(Equals < 0 ? QString() : Property.mid(Equals + 1)));
        }
    // The values are written back on OK, but there is no way to reach their page.
    FPageControl->tabBar()->hide();
    FPageControl->setCurrentWidget(FNoteEdit);
    FStatusPanel->hide();
    FLoading = false;
}

// Takes a change from a control into the exposer's field. Nothing is written while ShowNote fills
// the controls, nor when the exposer is closed or has no object.
void TNoteEditForm::WriteField(const QString& Name, const QVariant& Value)
{
    if (FLoading || !FExposer->Active() || !FExposer->CurrentObject())
        return;
    TInstantField& Field = FExposer->FieldByName(Name);
    // An equal value is not set again, so choosing the severity the note already has leaves the
    // field alone.
    if (Field.Value() != Value)
        Field.SetValue(Value);
}

// Names are trimmed and values kept as typed. The comparison is case-sensitive and runs on the
// trimmed names: " Size" and "Size" collide, "size" and "Size" do not.
QStringList TNoteEditForm::EditedProperties() const
{
    QStringList Properties;
    QSet<QString> Names;
    for (int Row = 0; Row < FPropertiesEditor->rowCount(); ++Row) {
        const QString Name = CellText(*FPropertiesEditor, Row, 0).trimmed();
        const QString Value = CellText(*FPropertiesEditor, Row, 1);
        // Rows left wholly empty are dropped without a message.
        if (Name.isEmpty() && Value.isEmpty())
            continue;
        if (Name.isEmpty())
            throw Exception(u"En værdi skal have et navn. Skriv navnet i kolonnen \"Navn\"."_s);
        if (Names.contains(Name))
            throw Exception(u"Navnet \"%1\" findes allerede. Giv hver værdi sit eget navn."_s.arg(Name));
        Names.insert(Name);
        Properties << Name + u'=' + Value;
    }
    return Properties;
}

void TNoteEditForm::OkActionExecute()
{
    // The values are checked first: a refused list keeps the dialog open with what was typed.
    const QStringList Properties = EditedProperties();
    // The cast holds because ShowNote is the one place that sets the subject, and it takes a
    // TAbacusNote. With no subject the dialog just closes as OK.
    if (auto* Note = static_cast<TAbacusNote*>(FExposer->Subject())) {
        FExposer->CheckBrowseMode();
        // The list bypasses the exposer's fields and goes straight to the note, only when it
        // differs. Order counts: the same entries in another sequence are a change.
        if (Properties != Note->Properties())
            Note->SetProperties(Properties);
    }
    done(mrOk);
}

// The name/value list needs no undoing, as it reaches the note only on OK.
void TNoteEditForm::CancelActionExecute()
{
    if (FExposer->Active())
        FExposer->Cancel();
    done(mrCancel);
}

// QDialog comes here when the window is closed from its title bar, so that path has to cancel the
// exposer as well. CancelActionExecute ends with done, which does not call reject again.
void TNoteEditForm::reject()
{
    RunCommand([this] { CancelActionExecute(); });
}

void TNoteEditForm::DeleteActionExecute()
{
    if (FExposer->Active() && FExposer->CurrentObject()) {
        // The field is set directly here, not through WriteField, so editing is started first.
        if (!FExposer->IsEditing())
            FExposer->Edit();
        FExposer->FieldByName(u"Text"_s).SetValue(QString());
    }
    // Clearing raises textChanged; the flag keeps that from writing the field a second time.
    FLoading = true;
    FNoteEdit->clear();
    FLoading = false;
    // With no rows left EditedProperties has nothing to refuse, so a bad name in the list cannot
    // stop the deletion.
    FPropertiesEditor->setRowCount(0);
    OkActionExecute();
}

void TNoteEditForm::keyPressEvent(QKeyEvent* Event)
{
    const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    // In the text itself Enter has to start a new line, so it closes the dialog only when the
    // focus is elsewhere.
    if (Enter && Event->modifiers() == Qt::NoModifier && !FNoteEdit->hasFocus()) {
        RunCommand([this] { OkActionExecute(); });
        return;
    }
    TTrenqoForm::keyPressEvent(Event);
}

// Delete closes through OK too, so true can also mean that the note was emptied.
bool EditNote(TAbacusNote* Note)
{
    auto Form = CreateForm<TNoteEditForm>();
    Form->ShowNote(Note);
    return Form->exec() == mrOk;
}

#include "ui/project/document/FilePickerDialogForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString NameOf(const QString& Line)
{
    return Line.section(u'=', 0, 0);
}

// Everything after the first "=" is the value: "a=b=c" has the name "a" and the value "b=c". A
// line without "=" has an empty value.
QString ValueOf(const QString& Line)
{
    return Line.section(u'=', 1);
}

// The files a value names: one, or several separated by ";".
QStringList FilesOf(const QString& Value)
{
    QStringList Files;
    for (const QString& File : Value.split(u';'))
        if (const QString Name = File.trimmed(); !Name.isEmpty())
            Files << Name;
    return Files;
}

// An entry is chosen when the selection holds every file it names, each compared exactly.
bool IsChosen(const QString& Value, const QStringList& Chosen)
{
    const QStringList Files = FilesOf(Value);
    // all_of is true for an empty list, so the first test is what keeps an entry that names no
    // file unticked.
    return !Files.isEmpty() && std::all_of(Files.begin(), Files.end(),
                                           [&Chosen](const QString& File) { return Chosen.contains(File); });
}

} // namespace

TFilePickerDialogForm::TFilePickerDialogForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FileListBox(new QListWidget(this))
    , OkButton(new QPushButton(u"OK"_s, this))
    , CancelButton(new QPushButton(u"Annuller"_s, this))
{
    setWindowTitle(u"Vælg filer"_s);
    resize(320, 360);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(OkButton);
    Buttons->addWidget(CancelButton);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FileListBox, 1);
    Layout->addLayout(Buttons);
    OkButton->setDefault(true);
    SetModalResult(OkButton, mrOk);
    SetModalResult(CancelButton, mrCancel);
    SetCancelButton(CancelButton);
    connect(FileListBox, &QListWidget::itemChanged, this, &TFilePickerDialogForm::ItemChanged);
}

void TFilePickerDialogForm::SetCandidates(const QStringList& Lines)
{
    FCandidates = Lines;
    FillList();
}

void TFilePickerDialogForm::SetSelection(const QString& Selection)
{
    FSelection = Selection;
    FillList();
}

bool TFilePickerDialogForm::Execute()
{
    return exec() == mrOk;
}

void TFilePickerDialogForm::FillList()
{
    // Setting a check state emits itemChanged. Without this flag, ItemChanged would overwrite
    // FSelection from a half-filled list.
    FFilling = true;
    const QStringList Chosen = FilesOf(FSelection);
    FileListBox->clear();
    for (const QString& Line : FCandidates) {
        auto* Item = new QListWidgetItem(NameOf(Line), FileListBox);
        Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
        Item->setCheckState(IsChosen(ValueOf(Line), Chosen) ? Qt::Checked : Qt::Unchecked);
    }
    if (FileListBox->count() > 0)
        FileListBox->setCurrentRow(0);
    FFilling = false;
}

void TFilePickerDialogForm::ItemChanged(QListWidgetItem*)
{
    if (FFilling)
        return;
    // Each file once, where two entries name the same.
    QStringList Files;
    // With "A=x;y" and "B=y" both ticked, the result is "x;y".
    for (int I = 0; I < FileListBox->count() && I < FCandidates.size(); ++I)
        if (FileListBox->item(I)->checkState() == Qt::Checked)
            for (const QString& File : FilesOf(ValueOf(FCandidates[I])))
                if (!Files.contains(File))
                    Files << File;
    FSelection = Files.join(u';');
}

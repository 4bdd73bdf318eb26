#include "foundation/forms/FileDialogs.h"

#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/rtl/Format.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString SReplaceFile = u"Filen \"%s\" findes allerede.\rVil du erstatte den?"_s;

// The extension each entry of Filter names first, in the entries' order.
QStringList FilterExtensions(const QString& Filter)
{
    const QStringList Parts = Filter.split(u'|');
    QStringList Extensions;
    for (qsizetype Index = 1; Index < Parts.size(); Index += 2)
        Extensions << Parts[Index].section(u';', 0, 0).section(u'.', 1);
    return Extensions;
}

bool KeepsExtension(const TSaveFileRequest& Request, const QString& FileName)
{
    return HasFileExtension(FileName) && (!Request.TakesExtension || Request.TakesExtension(FileName));
}

// Qt's own dialog puts the new filter's extension in place of whatever follows the name's last
// dot when the user picks another filter, so that "Etape 2.1" would become "Etape 2.xlsx": a
// name without an extension of its own is given back as it stood. A native dialog has no such
// widgets and is left to itself.
void KeepNamesWithoutExtension(QFileDialog& Dialog, const TSaveFileRequest& Request)
{
    auto* Types = Dialog.findChild<QComboBox*>(u"fileTypeCombo"_s);
    auto* Typed = Dialog.findChild<QLineEdit*>(u"fileNameEdit"_s);
    if (!Types || !Typed)
        return;
    // The combo box changes its index before the dialog hears of the change.
    auto Before = std::make_shared<QString>();
    QObject::connect(Types, &QComboBox::currentIndexChanged, Typed,
                     [Typed, Before] { *Before = Typed->text(); });
    QObject::connect(&Dialog, &QFileDialog::filterSelected, Typed, [Typed, Before, &Request] {
        if (!Before->isEmpty() && !KeepsExtension(Request, *Before))
            Typed->setText(*Before);
    });
}

} // namespace

QStringList QtFileFilters(const QString& Filter)
{
    const QStringList Parts = Filter.split(u'|');
    QStringList Entries;
    for (qsizetype Index = 0; Index + 1 < Parts.size(); Index += 2) {
        QString Description = Parts[Index];
        // The description names its patterns in brackets already; Qt reads them from there.
        if (const qsizetype Bracket = Description.lastIndexOf(u" ("_s); Bracket >= 0)
            Description.truncate(Bracket);
        Entries << Description + u" ("_s + QString(Parts[Index + 1]).replace(u';', u' ') + u')';
    }
    return Entries;
}

bool HasFileExtension(const QString& FileName)
{
    const QString Name = QFileInfo(FileName).fileName();
    const qsizetype Dot = Name.lastIndexOf(u'.');
    if (Dot < 0)
        return false;
    const QStringView Extension = QStringView(Name).mid(Dot + 1);
    if (Extension.isEmpty() || Extension.size() > 4)
        return false;
    bool Letter = false;
    for (const QChar C : Extension) {
        const bool IsLetter = (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
        if (!IsLetter && !(C >= u'0' && C <= u'9'))
            return false;
        Letter = Letter || IsLetter;
    }
    return Letter;
}

std::optional<TSaveFileChoice> AskSaveFile(QWidget* Parent, const TSaveFileRequest& Request)
{
    QFileDialog Dialog(Parent, {}, Request.Folder);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog would ask for the name as typed, before its extension is added: the question
    // is asked below, for the name that is written.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList Filters = QtFileFilters(Request.Filter);
    const QStringList Extensions = FilterExtensions(Request.Filter);
    Dialog.setNameFilters(Filters);
    KeepNamesWithoutExtension(Dialog, Request);
    if (!Request.FileName.isEmpty())
        Dialog.selectFile(Request.FileName);
    while (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty()) {
        const int Index = int(qMax<qsizetype>(Filters.indexOf(Dialog.selectedNameFilter()), 0));
        QString FileName = Dialog.selectedFiles().first();
        if (!KeepsExtension(Request, FileName) && Index < Extensions.size())
            FileName += u'.' + Extensions.at(Index);
        if (!QFileInfo::exists(FileName) ||
            UserInteraction().Confirm(Format(SReplaceFile, QFileInfo(FileName).fileName()), false))
            return TSaveFileChoice{FileName, Index};
        Dialog.selectFile(FileName);
    }
    return std::nullopt;
}

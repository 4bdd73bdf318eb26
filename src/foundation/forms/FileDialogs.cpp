#include "foundation/forms/FileDialogs.h"

#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/rtl/Format.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString SReplaceFile = u"Filen \"%s\" findes allerede.\rVil du erstatte den?"_s;
const QString SNoFolder =
    u"Mappen \"%s\" findes ikke.\rVælg en mappe, der findes, eller skriv navnet uden \"/\"."_s;

// The extensions each entry of a filter offers, in the entries' order.
using TOfferedExtensions = std::vector<QStringList>;

// What the patterns "*.ext" of each entry name; a wildcard after the dot offers no extension.
TOfferedExtensions OfferedExtensions(const QString& Filter)
{
    const QStringList Parts = Filter.split(u'|');
    TOfferedExtensions Offered;
    for (qsizetype Index = 1; Index < Parts.size(); Index += 2) {
        QStringList Extensions;
        for (const QString& Pattern : Parts[Index].split(u';', Qt::SkipEmptyParts)) {
            const QString Extension = Pattern.section(u'.', 1);
            if (!Extension.isEmpty() && !Extension.contains(u'*') && !Extension.contains(u'?'))
                Extensions << Extension;
        }
        Offered.push_back(Extensions);
    }
    return Offered;
}

// The entry whose extension FileName's name ends in: Chosen when it offers it, else the first
// that does; -1 when none does.
int OfferingEntry(const TOfferedExtensions& Offered, const QString& FileName, int Chosen)
{
    const QString Name = QFileInfo(FileName).fileName();
    const auto Offers = [&Name](const QStringList& Extensions) {
        return std::any_of(Extensions.begin(), Extensions.end(), [&Name](const QString& Extension) {
            return Name.endsWith(u'.' + Extension, Qt::CaseInsensitive);
        });
    };
    if (Chosen >= 0 && Chosen < int(Offered.size()) && Offers(Offered[size_t(Chosen)]))
        return Chosen;
    const auto Found = std::find_if(Offered.begin(), Offered.end(), Offers);
    return Found == Offered.end() ? -1 : int(Found - Offered.begin());
}

// The file the dialog's answer names, and the entry whose format it is written in.
TSaveFileChoice ChoiceOf(const TOfferedExtensions& Offered, QString FileName, int Chosen)
{
    if (const int Entry = OfferingEntry(Offered, FileName, Chosen); Entry >= 0)
        return {FileName, Entry};
    if (Chosen < int(Offered.size()) && !Offered[size_t(Chosen)].isEmpty()) {
        // "Stue." becomes "Stue.xlsx", not "Stue..xlsx".
        if (!FileName.endsWith(u'.'))
            FileName += u'.';
        FileName += Offered[size_t(Chosen)].first();
    }
    return {FileName, Chosen};
}

// Qt's own dialog puts the new filter's extension in place of whatever follows the name's last
// dot when the user picks another filter, so that "Stue 1.sal" would become "Stue 1.xlsx": a
// name without an extension that a filter offers is given back as it stood. A native dialog has
// no such widgets and is left to itself.
void KeepNamesWithoutOfferedExtension(QFileDialog& Dialog, const TOfferedExtensions& Offered)
{
    auto* Types = Dialog.findChild<QComboBox*>(u"fileTypeCombo"_s);
    auto* Typed = Dialog.findChild<QLineEdit*>(u"fileNameEdit"_s);
    if (!Types || !Typed)
        return;
    // The combo box changes its index before the dialog hears of the change.
    auto Before = std::make_shared<QString>();
    QObject::connect(Types, &QComboBox::currentIndexChanged, Typed,
                     [Typed, Before] { *Before = Typed->text(); });
    QObject::connect(&Dialog, &QFileDialog::filterSelected, Typed, [Typed, Before, Offered] {
        if (!Before->isEmpty() && OfferingEntry(Offered, *Before, -1) < 0)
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

std::optional<TSaveFileChoice> AskSaveFile(QWidget* Parent, const TSaveFileRequest& Request)
{
    QFileDialog Dialog(Parent, {}, Request.Folder);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog would ask for the name as typed, before its extension is added: the question
    // is asked below, for the name that is written.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList Filters = QtFileFilters(Request.Filter);
    const TOfferedExtensions Offered = OfferedExtensions(Request.Filter);
    Dialog.setNameFilters(Filters);
    KeepNamesWithoutOfferedExtension(Dialog, Offered);
    if (!Request.FileName.isEmpty())
        Dialog.selectFile(Request.FileName);
    while (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty()) {
        const int Chosen = int(qMax<qsizetype>(Filters.indexOf(Dialog.selectedNameFilter()), 0));
        const TSaveFileChoice Choice = ChoiceOf(Offered, Dialog.selectedFiles().first(), Chosen);
        const QFileInfo File(Choice.FileName);
        // A "/" in the name typed names a folder; the writer would fail in it.
        if (!File.absoluteDir().exists()) {
            UserInteraction().ShowError(Format(SNoFolder, File.absolutePath()));
            continue;
        }
        if (!File.exists() || UserInteraction().Confirm(Format(SReplaceFile, File.fileName()), false))
            return Choice;
        Dialog.selectFile(Choice.FileName);
    }
    return std::nullopt;
}

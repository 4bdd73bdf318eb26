#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// A filter text of pairs "Description|*.a;*.b" as the file dialogs of Qt take it: one entry per
// pair, its patterns between brackets and separated by blanks.
QStringList QtFileFilters(const QString& Filter);

// Whether what follows the last dot of FileName's name is an extension: one to four ASCII
// letters or digits, at least one of them a letter (".xlsx", ".sub"; not " 12", "1" or "2.1").
bool HasFileExtension(const QString& FileName);

// What a save dialog offers.
struct TSaveFileRequest
{
    // Pairs "Description (*.ext)|*.ext" joined by "|" (FileFilterItem); each entry's extension
    // is the one its pattern names.
    QString Filter{};
    // The folder the dialog opens in; empty for the dialog's own choice.
    QString Folder{};
    // The name proposed, as a file name: a name made from a text goes through MakeValidFileName.
    QString FileName{};
    // Whether the extension a name has is one the dialog's formats take: a name whose extension
    // is refused gets the chosen filter's added. Unset, every extension stands.
    std::function<bool(const QString& FileName)> TakesExtension{};
};

// The file to write and the position of the filter chosen for it.
struct TSaveFileChoice
{
    QString FileName;
    int FilterIndex = 0;
};

// The program's one way of asking for a file to write. A name without an extension (or with one
// that TakesExtension refuses) gets the chosen filter's; a name with one is kept as typed. An
// existing file is replaced only once the user has said yes for the name that will be written;
// no takes the user back to the dialog. Empty when the user cancels.
std::optional<TSaveFileChoice> AskSaveFile(QWidget* Parent, const TSaveFileRequest& Request);

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// A filter text of pairs "Description|*.a;*.b" as the file dialogs of Qt take it: one entry per
// pair, its patterns between brackets and separated by blanks.
QStringList QtFileFilters(const QString& Filter);

// What a save dialog offers.
struct TSaveFileRequest
{
    // Pairs "Description (*.ext)|*.ext" joined by "|" (FileFilterItem); each entry offers the
    // extensions its patterns name, the first of them its own.
    QString Filter{};
    // The folder the dialog opens in; empty for the dialog's own choice.
    QString Folder{};
    // The name proposed, as a file name: a name made from a text goes through MakeValidFileName.
    QString FileName{};
};

// The file to write and the position of the filter whose format it is to be written in.
struct TSaveFileChoice
{
    QString FileName;
    int FilterIndex = 0;
};

// The program's one way of asking for a file to write. The format is the chosen filter's: a name
// gets that filter's extension added, unless it ends in an extension that one of the filters
// offers (in any case), which stands and makes that filter's format the one to write (the chosen
// filter's when it offers it too). Any other text after a dot is part of the name ("Stue 1.sal"
// becomes "Stue 1.sal.xlsx"). A name in a folder that is not there is refused with a message, as
// is an existing file until the user has said yes for the name that will be written; either
// takes the user back to the dialog. Empty when the user cancels.
std::optional<TSaveFileChoice> AskSaveFile(QWidget* Parent, const TSaveFileRequest& Request);

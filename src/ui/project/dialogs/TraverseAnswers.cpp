/*
 * Turns a list of nodes with messages into rows for a table view and into semicolon-separated
 * text. The texts are read from a node once, when its item is built, so both forms work on stored
 * strings and a later change to the node does not show in them. The rows are replaced only as a
 * whole list.
 */
#include "ui/project/dialogs/TraverseAnswers.h"

#include "Common/AbacusNode.h"

using namespace Qt::StringLiterals;

namespace {

QString CsvField(const QString& Field)
{
    // Line breaks force quoting too, since a bare one would split the row. Inner quotes are
    // doubled: a;"b" becomes "a;""b""".
    if (!Field.contains(u';') && !Field.contains(u'"') && !Field.contains(u'\n') && !Field.contains(u'\r'))
        return Field;
    return u'"' + QString(Field).replace(u"\""_s, u"\"\""_s) + u'"';
}

} // namespace

// Node must not be null: the initialisers call it through the parameter, which hides the member of
// the same name.
TTraverseAnswerItem::TTraverseAnswerItem(TAbacusNode* Node, QString Comment)
    : Node(Node)
    , Number(Node->GetDisplayNumber())
    , Text(Node->Caption())
    , Location(Node->Location())
    , Comment(std::move(Comment))
{
}

TTraverseAnswerModel::TTraverseAnswerModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void TTraverseAnswerModel::SetAnswers(std::vector<TTraverseAnswerItem> Answers)
{
    // The swap must stay between the two reset calls, so that views drop indexes into the old
    // rows.
    beginResetModel();
    FAnswers = std::move(Answers);
    endResetModel();
}

QString TTraverseAnswerModel::AsText() const
{
    QString Text;
    for (const TTraverseAnswerItem& Answer : FAnswers)
        Text += CsvField(Answer.Number) + u';' + CsvField(Answer.Text) + u';' + CsvField(Answer.Location) +
                u';' + CsvField(Answer.Comment) + u"\r\n"_s;
    return Text;
}

int TTraverseAnswerModel::rowCount(const QModelIndex& Parent) const
{
    // The table is flat, so a valid parent, which is a cell, has no children.
    return Parent.isValid() ? 0 : int(FAnswers.size());
}

int TTraverseAnswerModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : acCount;
}

QVariant TTraverseAnswerModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= int(FAnswers.size()))
        return {};
    // Must come before the role filter below, which returns nothing for other roles than display.
    if (Role == Qt::TextAlignmentRole && Index.column() == acNumber)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (Role != Qt::DisplayRole)
        return {};
    const TTraverseAnswerItem& Answer = FAnswers[std::size_t(Index.row())];
    switch (Index.column()) {
    case acNumber:
        return Answer.Number;
    case acText:
        return Answer.Text;
    case acLocation:
        return Answer.Location;
    case acComment:
        return Answer.Comment;
    default:
        return {};
    }
}

QVariant TTraverseAnswerModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    // The three captions match columns 0 to 2; from acComment (3) on, the replaceable caption is
    // used.
    static const QString Captions[] = {u"Nummer"_s, u"Tekst"_s, u"Mappe"_s};
    return Section < acComment ? Captions[Section] : FCommentCaption;
}

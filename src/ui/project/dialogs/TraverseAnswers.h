#pragma once

#include "Common/AbacusNode.h"
#include "platform/persistence/InstantObject.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// One result of a walk over the project: the node and the walk's message for it, with the
// texts the answer grid shows taken once.
struct TTraverseAnswerItem
{
    explicit TTraverseAnswerItem(TAbacusNode* Node, QString Comment = {});

    TInstantPtr<TAbacusNode> Node;
    QString Number;
    QString Text;
    QString Location;
    QString Comment;
};

// The answers as rows of "Nummer", "Tekst", "Mappe" and the comment column.
class TTraverseAnswerModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn { acNumber, acText, acLocation, acComment, acCount };

    explicit TTraverseAnswerModel(QObject* Parent = nullptr);

    void SetAnswers(std::vector<TTraverseAnswerItem> Answers);
    void Clear() { SetAnswers({}); }
    const std::vector<TTraverseAnswerItem>& Answers() const { return FAnswers; }
    void SetCommentCaption(const QString& Caption) { FCommentCaption = Caption; }
    // The rows as lines of ";"-separated fields, a field holding ";" or a quote quoted.
    QString AsText() const;

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    std::vector<TTraverseAnswerItem> FAnswers;
    QString FCommentCaption = QStringLiteral("Bemærkning");
};

/*
 * Builds a path's text from its nodes' captions, leaving slashes inside a caption unescaped.
 */
#include "Common/AbacusPath.h"

#include "Common/AbacusNode.h"

#include <QStringList>

QString TAbacusPath::Text() const
{
    QStringList Captions;
    for (const TAbacusNode* Node : FNodes)
        Captions.append(Node->Caption());
    return Captions.join(QLatin1Char('/'));
}

#include "Common/Trenqo/Controls/StandardIcons.h"

#include <QHash>
#include <QIcon>

const QIcon& StandardIcon(const QStyle& Style, QStyle::StandardPixmap Pixmap)
{
    // Keyed by the style's name: a style that replaces another may live at its address.
    static QHash<QString, QHash<int, QIcon>> Icons;
    QHash<int, QIcon>& OfStyle = Icons[Style.name()];
    auto Found = OfStyle.find(int(Pixmap));
    if (Found == OfStyle.end())
        Found = OfStyle.insert(int(Pixmap), Style.standardIcon(Pixmap));
    return *Found;
}

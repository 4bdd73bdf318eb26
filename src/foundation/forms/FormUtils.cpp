#include "foundation/forms/FormUtils.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStyle>

void SetControlEnabled(QWidget* Control, bool Enabled)
{
    Control->setEnabled(Enabled);
    // A spin box is an edit with arrows; grids, trees and buttons keep their own colours.
    const bool Shaded = qobject_cast<QLineEdit*>(Control) || qobject_cast<QAbstractSpinBox*>(Control) ||
                        qobject_cast<QListView*>(Control) || qobject_cast<QComboBox*>(Control);
    if (!Shaded)
        return;
    QPalette Palette = Control->palette();
    Palette.setColor(QPalette::Base,
                     Control->style()->standardPalette().color(Enabled ? QPalette::Base : QPalette::Button));
    Control->setPalette(Palette);
}

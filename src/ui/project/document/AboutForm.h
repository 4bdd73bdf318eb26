#pragma once

#include "foundation/forms/CustomDialog.h"

#include <QDateTime>

class QLabel;
class QPushButton;

// The date of Time in the long date format, with ", " and the short time after it unless the
// time is midnight exactly.
QString FormatAboutDate(const QDateTime& Time);

// "Om" + the product name: the program's version and the catalogue's version and update time.
class TAboutForm : public TCustomDialogForm
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* Parent = nullptr);

    // The versions and the catalogue's time as they are now.
    void UpdateTexts();
    // The catalogue's system record in its edit form; confirmed, the texts are read again.
    void EditButtonClick();

    QLabel* ProgramVersionText;
    QLabel* DatabaseVersionText;
    QLabel* DatabaseTimeText;
    QPushButton* CloseButton;
    // Enabled while the catalogue has a system record and its edit form is registered.
    QPushButton* EditButton;
};

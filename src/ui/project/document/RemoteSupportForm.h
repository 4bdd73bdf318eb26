#pragma once

#include "foundation/forms/CustomConfirm.h"

// "Fjernsupport": after calling the support line, the user starts the remote connection, whose
// page at the support site opens in the user's browser. Its address and the header are
// settings of the installation; without an address nothing can be started.
class TRemoteSupportForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    explicit TRemoteSupportForm(QWidget* Parent = nullptr);

protected:
    // The start button opens the page; a page that cannot be opened keeps the dialog open.
    void done(int Result) override;

private:
    QString FAddress;
};

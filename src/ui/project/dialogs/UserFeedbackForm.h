#pragma once

#include "foundation/forms/CustomConfirm.h"

class QLineEdit;
class QPlainTextEdit;

// "Feedback": a wish or a proposal sent as a mail to the maker through the infrastructure
// extension of the bridge; the program itself sends no mail.
class TUserFeedbackForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    explicit TUserFeedbackForm(QWidget* Parent = nullptr);

    void UpdateActions() override;
    // The mail's body: title, comment and sender, each block after two CR LF pairs.
    QString Body() const;

    QLineEdit* TitleEdit;
    QPlainTextEdit* CommentEdit;
    QLineEdit* NameEdit;
    QLineEdit* EmailEdit;

protected:
    // "Indsend" sends first; a failed send keeps the dialog open with its contents.
    void done(int Result) override;

private:
    bool Send();
};

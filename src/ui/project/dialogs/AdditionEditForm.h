#pragma once

#include "ui/project/dialogs/ElementEditForm.h"

// The edit form of an addition: the element's fields without the alias, and the percentages
// it adds to the article price and the labour of the node before it.
class TAdditionEditForm : public TElementEditForm
{
    Q_OBJECT

public:
    explicit TAdditionEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();

    void LoadControls() override;
    void SaveControls() override;

    QLabel* ArticlePercentLabel;
    QLineEdit* ArticlePercentEdit;
    QLabel* LabourPercentLabel;
    QLineEdit* LabourPercentEdit;

private:
    // The percentage edits and the fields they show.
    std::vector<std::pair<QLineEdit*, QString>> PercentFields() const;
};

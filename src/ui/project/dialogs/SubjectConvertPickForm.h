#pragma once

#include "foundation/forms/CustomPick.h"

class QCheckBox;

// "Omdan emner": which catalogue subjects a replacement inside their content turns into local
// subjects, or none: then the replacement is made in the catalogue subjects themselves.
class TSubjectConvertPickForm : public TCustomPickForm
{
    Q_OBJECT

public:
    explicit TSubjectConvertPickForm(QWidget* Parent = nullptr);

    // "Nummer" and "Tekst".
    void InitItem(QListWidgetItem* Item) override;
    void UpdateActions() override;

    QCheckBox* IgnoreAllCheckBox;
};

#pragma once

#include "ui/project/views/NodeView.h"

class QTextEdit;

// The page "Beskrivelse": the description that applies to the shown folder, its own or the
// nearest one it inherits, in a typewriter font so that texts laid out with blanks line up.
class TNodeDescriptionViewForm : public TNodeViewForm
{
    Q_OBJECT

public:
    explicit TNodeDescriptionViewForm(QWidget* Parent = nullptr);

    QTextEdit* DescriptionEdit() const { return FDescriptionEdit; }

protected:
    void NodeChanged() override;

private:
    QTextEdit* FDescriptionEdit;
};

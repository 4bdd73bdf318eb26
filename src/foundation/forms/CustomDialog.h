#pragma once

#include "foundation/forms/TrenqoForm.h"

class QFrame;
class QLabel;
class QVBoxLayout;

// The base of about a dozen dialogs: a white header strip with an image and a word-wrapped
// text above the form's client area.
class TCustomDialogForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TCustomDialogForm(QWidget* Parent = nullptr);

    // The inherited construction, then UpdateControls.
    void AfterConstruction() override;
    // Shown modally; true when closed with OK.
    virtual bool Execute();
    void SetHeaderText(const QString& Text);
    virtual void UpdateControls() {}

    QWidget* HeaderPanel() const { return FHeaderPanel; }
    QLabel* HeaderImage() const { return FHeaderImage; }
    QLabel* HeaderLabel() const { return FHeaderLabel; }
    // Where descendants put their controls.
    QWidget* ClientArea() const { return FClientArea; }

protected:
    QVBoxLayout* FormLayout() const { return FFormLayout; }

private:
    QVBoxLayout* FFormLayout;
    QWidget* FHeaderPanel;
    QLabel* FHeaderImage;
    QLabel* FHeaderLabel;
    QFrame* FHeaderBevel;
    QWidget* FClientArea;
};

#pragma once

class QWidget;

// Enables or disables Control; an edit, a list box or a combo box also shows the window colour
// while enabled and the button face while disabled, so that a greyed field reads as closed.
void SetControlEnabled(QWidget* Control, bool Enabled);

#pragma once

#include <QString>

// Numbers as the dialogs show and take them. Percentages: the rate itself followed by "%" (a rate of 25
// shows as "25,00%").
QString PercentText(double Rate, bool Thousands = false);
// The number of a percentage as typed or shown: without its trailing "%".
QString PercentNumber(const QString& Text);
// A typed price or percentage in the user's notation (0 for nothing); a text that is no number
// raises the number parser's message.
double NumberOf(const QString& Text);

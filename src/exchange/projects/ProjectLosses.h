#pragma once

#include <QStringList>

class TProject;

// What of a project the formats that carry less than the whole project would not give back,
// each as a short Danish phrase for the message that tells the user; none when the file would
// give the project back as it is. A phrase stands for every case of its kind, in the order
// first met.

// The exchange format (the transport mirror without prices): notes, folder factors, units and
// settings, the lines' own prices and switches, the local subjects' values beyond number, text
// and price, the mountings' texts, times and contents, the project's own settings, and which
// lines followed the catalogue where the project has a local copy of the same number.
QStringList ExchangeFormatLosses(TProject& Project);

// The older product's record files: notes, the lines' own texts, prices and switches, extras,
// folder factors and every folder value but text, units and quantity, the project's own
// settings, local subjects no line uses or whose record reads back as another kind, texts longer
// than their fields and quantities of more than two decimals.
QStringList LegacyFormatLosses(TProject& Project);

#pragma once

#include <QString>

class TCatalogueSource;

// Writes the text of a catalogue like Source with ProductCount products (at least Source's own),
// for the benchmarks: Source's products come first, and each further product copies one of them
// in turn, articles included, under a number of its own (the copied product's first seven
// digits and a new six-digit short number). Everything else is Source's.
void WriteScaledCatalogue(const TCatalogueSource& Source, int ProductCount, const QString& CatalogueFolder,
                          const QString& UserFolder);

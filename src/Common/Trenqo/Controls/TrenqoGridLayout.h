#pragma once

#include "platform/registry/Registry.h"

#include <QString>

class TTrenqoCustomGrid;

// A grid's own layout store under a registry key: the header's state (order, widths, sort)
// as the binary value "Header", and the fields of the visible columns as the text value
// "Visible" (one per line), which decides visibility also when the columns have changed since.
// Saving replaces what the key held; registry failures raise Exception with the reason.
void SaveGridLayout(const TTrenqoCustomGrid& Grid, TRegistryRoot Root, const QString& Key);
// Nothing happens when the key does not exist.
void LoadGridLayout(TTrenqoCustomGrid& Grid, TRegistryRoot Root, const QString& Key);

#pragma once

#include <QString>

class TInstantObject;

// The units and unit name of a content folder, read and written through the business folder's
// stored attributes. Units of 0 read as 1, and a folder without units states its quantities for
// one unit.
double ContentUnits(const TInstantObject& Folder);
void SetContentUnits(TInstantObject& Folder, double Units);
QString ContentUnitName(const TInstantObject& Folder);
void SetContentUnitName(TInstantObject& Folder, const QString& Name);

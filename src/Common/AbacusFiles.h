#pragma once

#include "platform/persistence/InstantStream.h"

#include <QString>

class TInstantObject;

// Reads Object from the file in the given stream format; the file is closed in every case.
void LoadObjectFromFile(const QString& FileName, TInstantObject* Object, TInstantStreamFormat Format);
// Writes Object to the file through a temporary file that replaces it only when complete.
void SaveObjectToFile(const QString& FileName, TInstantObject* Object, TInstantStreamFormat Format);

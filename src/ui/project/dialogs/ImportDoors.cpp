/*
 * Keeps the program's one set of import doors for callers.
 */
#include "ui/project/dialogs/ImportDoors.h"

TImportDoors& ImportDoors()
{
    static TImportDoors Doors;
    return Doors;
}

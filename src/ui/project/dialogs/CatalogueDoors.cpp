/*
 * Holds the program's single set of doors, created at the first call.
 */
#include "ui/project/dialogs/CatalogueDoors.h"

TCatalogueDoors& CatalogueDoors()
{
    static TCatalogueDoors Doors;
    return Doors;
}

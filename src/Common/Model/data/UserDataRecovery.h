#pragma once

#include <QString>

#include <vector>

class TInstantSQLiteConnector;

// What one table of a damaged user database gave.
struct TCarriedTable
{
    // The class whose table it is ("TSupplier").
    QString ClassName;
    int Carried = 0;
    // Rows the damaged file holds that could not be read; -1 when the file cannot tell how many.
    int Unreadable = 0;
};

// Carries what can still be read of a damaged user database into the new one built in its
// place: every table of the new one's model, row by row in rowid order, past damaged pages,
// in one transaction. A carried row takes the place of a row of the new database with the
// same Id (a supplier the catalogue brought): the user's agreement is what was lost.
class TUserDataRecovery
{
public:
    // Damaged is read through a copy of its own in the temporary folder and never changed.
    TUserDataRecovery(QString Damaged, TInstantSQLiteConnector& Target);

    // One entry per table. Raises, having carried nothing, when the damaged file cannot be
    // opened at all or the rows cannot be stored. The rows are written under the target's
    // objects: objects it has loaded before do not see them.
    std::vector<TCarriedTable> Carry();

private:
    QString FDamaged;
    TInstantSQLiteConnector& FTarget;
};

#pragma once

#include <QString>

class TSubject;

// What one run of copying catalogue subjects into a project (the freezer) offers the project
// while it makes the local copies: the copies made so far, the content of a new copy frozen in
// the same run, and the user's choice for a number that is already used locally.
class TLocalizer
{
public:
    // Option bits.
    // The content of new local copies is left as it is, and lines of elements are not entered.
    static constexpr int loLeaveContent = 1;
    // Products that are copied keep their link to the catalogue.
    static constexpr int loKeepCatalogueLink = 2;

    virtual ~TLocalizer() = default;

    virtual int Options() const = 0;
    // The copy made in this run for Number (exact); none yet.
    virtual TSubject* FindNamedSubject(const QString& Number) const = 0;
    virtual void AddNamedSubject(const QString& Number, TSubject* Subject) = 0;
    // Freezes the lines of the content of a new local copy (unless the options leave it).
    virtual void FreezeContent(TSubject* Copy) = 0;
    // The conflict action chosen for Number; 0 when there is no conflict.
    virtual int GetConflictAction(const QString& Number) const = 0;
};

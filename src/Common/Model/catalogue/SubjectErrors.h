#pragma once

#include "Common/Model/catalogue/Subject.h"
#include "platform/rtl/Exceptions.h"

class TAssemblyType;
class TElement;

// The base of the business errors that callers tell apart.
class EBusinessError : public Exception
{
public:
    using Exception::Exception;
};

// A number that names no subject: "Emne "<number>" findes ikke"".
class ESubjectNotFound : public EBusinessError
{
public:
    explicit ESubjectNotFound(const QString& Number);

    const QString& Number() const { return FNumber; }

private:
    QString FNumber;
};

// A number that names several subjects; the candidates let the user pick one.
class ESubjectAmbiguous : public ESubjectNotFound
{
public:
    ESubjectAmbiguous(const QString& Number, const TSubjectList& Candidates);

    const TSubjectList& Candidates() const { return FCandidates; }
    void SetCandidates(const TSubjectList& Candidates) { FCandidates = Candidates; }

private:
    TSubjectList FCandidates;
};

// An element without the assembly of the type asked for; the message names the element's
// number followed by the type's code.
class EAssemblyNotFound : public ESubjectNotFound
{
public:
    // Raises Exception instead when either is missing.
    EAssemblyNotFound(TElement* Element, TAssemblyType* AssemblyType);

    TElement* Element() const { return FElement.get(); }
    TAssemblyType* AssemblyType() const { return FAssemblyType.get(); }

private:
    TInstantPtr<TElement> FElement;
    TInstantPtr<TAssemblyType> FAssemblyType;
};

/*
 * Builds the errors for a number that finds no subject, several subjects or no assembly. Each
 * passes its number to ESubjectNotFound, which forms the message and keeps the number; a handler
 * for that class also catches the other two, so narrower handlers must come first.
 */
#include "Common/Model/catalogue/SubjectErrors.h"

#include "Common/Model/catalogue/AssemblyType.h"
#include "Common/Model/catalogue/Element.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Format.h"

using namespace Qt::StringLiterals;

ESubjectNotFound::ESubjectNotFound(const QString& Number)
    : EBusinessError(Format(SSubjectNotFound, Number))
    , FNumber(Number)
{
}

ESubjectAmbiguous::ESubjectAmbiguous(const QString& Number, const TSubjectList& Candidates)
    : ESubjectNotFound(Number)
    , FCandidates(Candidates)
{
}

namespace {
// The number of the message; refuses what the message cannot be made of.
QString AssemblyNumber(TElement* Element, TAssemblyType* AssemblyType)
{
    // This runs while the base is being initialised, so a null argument ends in a plain Exception
    // that handlers for EBusinessError do not catch.
    if (!Element)
        throw Exception(u"EAssemblyNotFound: Element unassigned"_s);
    if (!AssemblyType)
        throw Exception(u"EAssemblyNotFound: AssemblyType unassigned"_s);
    // Number "123" with type Id "4" gives "1234".
    return Element->GetNumber() + AssemblyType->Id();
}
} // namespace

EAssemblyNotFound::EAssemblyNotFound(TElement* Element, TAssemblyType* AssemblyType)
    : ESubjectNotFound(AssemblyNumber(Element, AssemblyType))
    , FElement(Element)
    , FAssemblyType(AssemblyType)
{
}

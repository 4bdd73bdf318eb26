// An element's assemblies, found by their codes.
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Element.h"

#include "platform/persistence/InstantPart.h"

using namespace Qt::StringLiterals;

int TElement::GetAssemblyCount()
{
    const TInstantParts* Parts = GetAssemblyParts();
    return Parts ? Parts->Count() : 0;
}

TAssembly* TElement::GetAssembly(int Index)
{
    TInstantParts* Parts = GetAssemblyParts();
    // The static cast requires that the assembly parts hold nothing but TAssembly objects; Index
    // must lie below GetAssemblyCount().
    return Parts ? static_cast<TAssembly*>(Parts->Items(Index)) : nullptr;
}

TAssembly* TElement::FindAssembly(const QString& Code)
{
    for (int I = 0, Count = GetAssemblyCount(); I < Count; ++I)
        if (TAssembly* Assembly = GetAssembly(I);
            Assembly->AssemblyCode().compare(Code, Qt::CaseInsensitive) == 0)
            return Assembly;
    return nullptr;
}

TAssembly* TElement::ResolveAssembly(const QString& Code)
{
    // An assembly really coded "00" wins. Otherwise "00" finds a lone assembly "10", but nothing
    // when "10" and "20" are both there.
    if (TAssembly* Found = FindAssembly(Code))
        return Found;
    return Code == u"00" && GetAssemblyCount() == 1 ? GetAssembly(0) : nullptr;
}

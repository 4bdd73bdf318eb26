#include "exchange/projects/ProjectFilers.h"

#include "exchange/projects/NativeProjectFiler.h"
#include "exchange/projects/XMLProjectFiler.h"

void RegisterProjectFilers()
{
    RegisterProjectFiler<TNativeProjectFiler>(TProjectFilerRow::Standard, TNativeProjectFiler::StandardMode);
    RegisterProjectFiler<TNativeProjectFiler>(TProjectFilerRow::Piecework,
                                              TNativeProjectFiler::PieceworkMode);
    RegisterProjectFiler<TXMLProjectFiler>(TProjectFilerRow::Open);
}

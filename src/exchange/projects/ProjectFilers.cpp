#include "exchange/projects/ProjectFilers.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "exchange/projects/NativeProjectFiler.h"
#include "exchange/projects/XMLProjectFiler.h"

using namespace Qt::StringLiterals;

void RegisterProjectFilers()
{
    RegisterProjectFiler<TNativeProjectFiler>(TProjectFilerRow::Standard, TNativeProjectFiler::StandardMode);
    RegisterProjectFiler<TNativeProjectFiler>(TProjectFilerRow::Piecework,
                                              TNativeProjectFiler::PieceworkMode);
    RegisterProjectFiler<TXMLProjectFiler>(TProjectFilerRow::Open);
    // The price book beside the program is a project in the standard format.
    TGlobalObjects::SetPriceBookLoader([](const QString& FileName) {
        auto PriceBook = InstantCreate<TProject>();
        PriceBook->LoadFromFile(false, FileName, u".prj"_s);
        return PriceBook;
    });
}

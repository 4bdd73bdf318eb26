/*
 * Ties the project formats to their rows in the filer registry and hands the global objects the
 * function that loads a price book. Registration runs once from top to bottom; the price book
 * function is only stored here and runs when it is called with a file name.
 */
#include "exchange/projects/ProjectFilers.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "exchange/projects/CaddyProjectFiler.h"
#include "exchange/projects/CsvProjectFiler.h"
#include "exchange/projects/ExchangeProjectFilers.h"
#include "exchange/projects/LegacyProjectFiler.h"
#include "exchange/projects/NativeProjectFiler.h"
#include "exchange/projects/SpreadsheetProjectFilers.h"
#include "exchange/projects/TransportObjects.h"
#include "exchange/projects/XMLProjectFiler.h"

using namespace Qt::StringLiterals;

void RegisterProjectFilers()
{
    // One filer class serves this row and the next; the mode passed along is what tells them
    // apart.
    RegisterProjectFiler<TNativeProjectFiler>(TProjectFilerRow::Standard, TNativeProjectFiler::StandardMode);
    RegisterProjectFiler<TNativeProjectFiler>(TProjectFilerRow::Piecework,
                                              TNativeProjectFiler::PieceworkMode);
    RegisterProjectFiler<TXMLProjectFiler>(TProjectFilerRow::Open);
    // The exchange format is built on the transport mirror, so the mirror's classes are registered
    // ahead of its row.
    TTransportObject::RegisterClasses();
    RegisterProjectFiler<TPxfProjectFiler>(TProjectFilerRow::Exchange);
    RegisterProjectFiler<TJsonProjectFiler>(TProjectFilerRow::Json);
    RegisterProjectFiler<TCsvProjectFiler>(TProjectFilerRow::Csv);
    RegisterProjectFiler<TLegacyProjectFiler>(TProjectFilerRow::Legacy);
    RegisterProjectFiler<TLegacyExProjectFiler>(TProjectFilerRow::LegacyEx);
    RegisterProjectFiler<TExcelXmlProjectFiler>(TProjectFilerRow::ExcelXml);
    RegisterProjectFiler<TExcelProjectFiler>(TProjectFilerRow::Excel);
    RegisterProjectFiler<TCaddyProjectFiler>(TProjectFilerRow::Caddy);
    // The price book beside the program is a project in the standard format.
    TGlobalObjects::SetPriceBookLoader([](const QString& FileName) {
        auto PriceBook = InstantCreate<TProject>();
        // The extension is passed explicitly and does not depend on how FileName ends.
        PriceBook->LoadFromFile(false, FileName, u".prj"_s);
        return PriceBook;
    });
}

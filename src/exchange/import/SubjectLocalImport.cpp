#include "exchange/import/SubjectLocalImport.h"

#include "exchange/import/DecimalTexts.h"

#include <QLocale>

using namespace Qt::StringLiterals;

TSubjectLocalTabularProfile::TSubjectLocalTabularProfile()
{
    Columns().AddColumn(QString(), u"(Udelad)"_s, TTabularColumn::None, 0, 0);
    Columns().AddColumn(u"Number"_s, u"Nummer"_s, TTabularColumn::Text, 3, 0);
    Columns().AddColumn(u"Text"_s, u"Tekst"_s, TTabularColumn::Text, 5, 0);
    Columns().AddColumn(u"Unit"_s, u"Enhed"_s, TTabularColumn::Text, 2, 4);
    Columns().AddColumn(u"Price"_s, u"Pris"_s, TTabularColumn::Decimal, 0, 0);
    Columns().AddColumn(u"SupplierId"_s, u"Leverandør"_s, TTabularColumn::Text, 0, 0);
    Columns().AddColumn(u"DiscountCode"_s, u"Rabatgruppe"_s, TTabularColumn::Text, 0, 0);
}

std::unique_ptr<TSubjectUpdate> TSubjectLocalImporter::CreateObject(TTabularReader& Reader)
{
    auto Update = std::make_unique<TSubjectUpdate>();
    Update->Number = Reader.GetValue(u"Number"_s);
    Update->Text = Reader.GetValue(u"Text"_s);
    Update->UnitName = Reader.GetValue(u"Unit"_s);
    Update->Price = ParseLocalPrice(Reader.GetValue(u"Price"_s));
    // The products and articles the wizard writes show when they were imported.
    Update->UpdateTime = ImportTime();
    Update->SupplierId = Reader.GetValue(u"SupplierId"_s).trimmed();
    Update->DiscountCode = Reader.GetValue(u"DiscountCode"_s).trimmed();
    return Update;
}

double ParseLocalPrice(const QString& Text)
{
    QString Number = Text.trimmed();
    if (Number.isEmpty())
        return 0;
    if (!NeedsDecimalPoint(Number)) {
        Number.remove(u'.');
        Number.replace(u',', u'.');
    }
    bool Ok = false;
    const double Value = QLocale::c().toDouble(Number, &Ok);
    return Ok ? Value : 0;
}

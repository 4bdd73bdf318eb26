#pragma once

#include <QString>

// Turns the workbook JSON that the program's xlsx export writes into an xlsx file.
class TWorkbookConverter
{
public:
    // The conversion name the export asks for.
    static constexpr auto ConversionName = "workbook-json:excel-xlsx";

    // Writes Target from the workbook JSON in Source: whole or not at all (a temporary file
    // beside Target is renamed over it). Empty on success, else the reason in Danish.
    static QString Convert(const QString& Source, const QString& Target);
};

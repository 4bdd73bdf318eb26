#pragma once

#include "Common/Model/project/Folder.h"
#include "exchange/import/TabularImporter.h"
#include "exchange/import/TabularProfile.h"

// The target fields of rows pasted into a folder, with the extra rules of its automatic mapping.
class TFolderTabularProfile : public TTabularProfile
{
public:
    TFolderTabularProfile();

    // Outline numbers (1, 1.1, 2) make a number column; a lone unit column becomes the text,
    // a lone quantity column the number.
    void AutoMapHook(TTabularPreview& Preview) override;
};

// One new folder per row, in no database until the wizard adds it.
class TFolderImporter : public TTabularImporter<TInstantPtr<TFolder>>
{
public:
    using TTabularImporter::TTabularImporter;
    TInstantPtr<TFolder> CreateObject(TTabularReader& Reader) override;
};

// Whether every cell that is not empty is an outline number (digits and points, no point at
// either end, none doubled), and one is.
bool IsOutlineNumberColumn(const QStringList& Cells);
// The quantity of a row: "0" is 0; otherwise without the locale's thousands separators and
// read with its decimal separator; 1 for an empty or unconvertible text. A text without a comma
// that is no number grouped in threes after its points ("12.5", "0.125") is read with the point
// as decimal separator, whatever the locale.
double ParseFolderQuantity(const QString& Text);

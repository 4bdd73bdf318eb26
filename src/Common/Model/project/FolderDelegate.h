#pragma once

#include "Common/Model/project/Folder.h"

#include <vector>

// A folder that stands for several folders at once in the folder editor: it shows their
// common kind and precision and writes its own back into all of them.
class TFolderDelegate : public TFolder
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // Keeps Folder and derives the common values again; a precision on which the folders
    // differ shows as 0.
    void AddFolder(TFolder* Folder);
    int FolderCount() const { return int(FFolders.size()); }
    TFolder* Folder(int Index) const { return FFolders.at(size_t(Index)).get(); }
    // The delegate's kind into every folder, and unless that is the fixed-cost kind, its
    // precision.
    void ApplyToFolders();
    // The precision that goes with the new kind: 0.01, 1.0 or 0.
    void UpdateFixedCosts() override;
    // As set, 0 included: the folders' precisions differ.
    double GetPrecision() const override { return FPrecision; }
    void SetPrecision(double Precision) override { FPrecision = Precision; }

private:
    double FPrecision = 0;
    std::vector<TInstantPtr<TFolder>> FFolders;
};

#pragma once

#include "platform/persistence/InstantObject.h"

#include <QString>

class TFolder;
class TLine;

// The extra lines that a line's assembly offers in its optional content, merged with the
// extras the line has, ready to be shown and written into the line's extras.
class TExtrasCandidate
{
public:
    // MergeExisting: the line's present extras join the candidates. KeepQuantities: candidates
    // take the quantities of the optional lines, else 0.
    TExtrasCandidate(TLine* Line, bool MergeExisting, bool KeepQuantities);

    // Built on the first call and kept; none when the line's subject is no assembly.
    TFolder* GetCandidates();
    bool HasCandidates();
    QString GetText() const;
    bool GetIsAssemblyExtrasImposed() const;
    // The candidates replace the line's extras, and the line counts as having had its extras.
    void Apply();

private:
    void BuildCandidates();

    TLine* FLine;
    TInstantPtr<TFolder> FCandidates;
    bool FBuilt = false;
    bool FMergeExisting;
    bool FKeepQuantities;
};

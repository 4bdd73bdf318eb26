#pragma once

#include "Common/Model/catalogue/Element.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"

#include <vector>

// A project whose lines take the demo catalogue's subjects; the subjects (an assembly's
// element above all) are held while it lives.
class TCatalogueProject
{
public:
    TCatalogueProject()
        : Project(InstantCreate<TProject>())
    {
    }

    TFolder* AddFolder(const QString& Text)
    {
        TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
        Folder->SetText(Text);
        Project->Add(Folder.get());
        return Folder.get();
    }
    // A line of the catalogue subject Number, or a line without subject for no number.
    TLine* AddLine(TAbacusNode* Parent, const QString& Number, double Quantity)
    {
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Parent->Add(Line.get());
        if (!Number.isEmpty()) {
            TInstantPtr<TElement> Element;
            TInstantPtr<TSubject> Subject = FindSubject(Number, nullptr, Element);
            FHeld.push_back(Subject);
            Line->SetSubject(Subject.get());
        }
        Line->SetQuantity(Quantity);
        return Line.get();
    }

    TInstantPtr<TProject> Project;

private:
    std::vector<TInstantPtr<TSubject>> FHeld;
};

#pragma once

#include "Common/Model/project/Folder.h"

class TSubject;

// The folder a subject's content is copied into when a line expands it.
class TSubjectContent : public TFolder
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TSubject* Subject() const { return FSubject; }
    void SetSubject(TSubject* Subject) { FSubject = Subject; }
    // A content calculates whatever the folders above the line allow.
    bool IsCalculationEnabled() override { return true; }

private:
    // Not counted: the subject outlives the content made of it.
    TSubject* FSubject = nullptr;
};

#pragma once

class TSubject;

// The doors through which every window opens a subject in its registered form. An assembly
// opens its element. Edit opens the form for changes when the subject is available for them
// (a local subject; a catalogue subject while the catalogue may be changed, with auto-apply,
// so that OK stores it), else shows it; it answers the modal result, 0 when only shown or for
// no subject.
int EditSubject(TSubject* Subject);
// What EditSubject opens and how: the subject (an assembly's element), whether for changes,
// and whether they apply at once (a catalogue subject's).
struct TSubjectOpening
{
    TSubject* Subject = nullptr;
    bool Editable = false;
    bool AutoApply = false;
};
TSubjectOpening SubjectOpening(TSubject* Subject);
// Read-only, the cancel button reading "&Luk"; 0 for no subject.
int ShowSubject(TSubject* Subject);

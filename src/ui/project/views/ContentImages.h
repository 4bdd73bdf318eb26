#pragma once

#include <QIcon>

// The pictures the content page draws into its cells, made once: a note by its severity, the
// optional extras a line is offered or has, related labour, and a locked line.
class TContentImages
{
public:
    // Severity 0 (internal) to 4 (error).
    static const QIcon& Severity(int Severity);
    // Present: the line has extras; else they are offered.
    static const QIcon& Extras(bool Present);
    static const QIcon& RelatedLabour();
    static const QIcon& Lock();
};

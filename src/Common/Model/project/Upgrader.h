#pragma once

#include "Common/AbacusCrawler.h"

class TAbacusNode;

// Brings every folder and line below its root up to date and repairs it, parents first; it
// does not walk into the lines of local subjects or without a subject, nor into nodes that
// are neither, and leaves the lines that are up to date as they are.
class TUpgrader : public TAbacusCrawler
{
public:
    TUpgrader(TAbacusNode* Root, int OptionA, int OptionB);
    int OptionA() const { return FOptionA; }
    int OptionB() const { return FOptionB; }

protected:
    bool CanCrawl(TAbacusNode* Node) override;
    void Process(TAbacusNode* Node) override;

private:
    // The options of the folder's upgrade step; the walk itself does not read them.
    int FOptionA;
    int FOptionB;
};

/*
 * Holds one process-wide pointer to the installed newsletter window and falls back to a reader
 * that does nothing, so callers need no null check.
 */
#include "foundation/NewsReader.h"

namespace {

class TNoNewsReader : public INewsReader
{
public:
    bool Execute(const QString&, int, int, bool) override { return false; }
    QDateTime PageTime(const QString&) override { return {}; }
};

INewsReader* GInstalled = nullptr;

} // namespace

INewsReader& NewsReader()
{
    static TNoNewsReader Nothing;
    return GInstalled ? *GInstalled : Nothing;
}

INewsReader* SetNewsReader(INewsReader* Reader)
{
    INewsReader* Previous = GInstalled;
    GInstalled = Reader;
    return Previous;
}

// Feeds arbitrary bytes to the readers of remote-call text: the first byte picks requests or
// responses. What a reader accepts must be written and read back to the same call or answer,
// and an answer made to fit a pipe frame must arrive whole.
#include "foundation/Remoting.h"
#include "support/FuzzSupport.h"

namespace {

void CheckRequest(const QByteArray& Text)
{
    TRemoteRequest Request;
    try {
        Request = ParseRemoteRequest(Text);
    } catch (const Exception&) {
        return;
    }
    // Empty arguments add nothing to a call that is built.
    QStringList Arguments = Request.Arguments;
    Arguments.removeAll(QString());
    TRemoteCall Call;
    BuildRemoteCall(Call, Request.Method, Arguments);
    const TRemoteRequest Again = ParseRemoteRequest(FormatRemoteRequest(Call));
    QStringList AgainArguments = Again.Arguments;
    AgainArguments.removeAll(QString());
    QUORVA_FUZZ_CHECK(Again.Method == Request.Method);
    QUORVA_FUZZ_CHECK(AgainArguments == Arguments);
}

void CheckResponse(const QByteArray& Text, qsizetype MaxSize)
{
    TRemoteResult Result;
    try {
        Result = ParseRemoteResponse(Text);
    } catch (const Exception&) {
        return;
    }
    const TRemoteResult Again = ParseRemoteResponse(EncodeResponseText(FormatRemoteResponse(Result)));
    QUORVA_FUZZ_CHECK(Again.Code == Result.Code);
    QUORVA_FUZZ_CHECK(
        (Result.Code == 0 ? Again.Value == Result.Value : Again.ErrorText == Result.ErrorText));
    const QByteArray Whole = EncodeResponseText(FormatRemoteResponse(Result));
    const QByteArray Fitting = EncodeRemoteResponse(Result, MaxSize);
    QUORVA_FUZZ_CHECK(Fitting.size() <= MaxSize);
    const int Code = ParseRemoteResponse(Fitting).Code;
    QUORVA_FUZZ_CHECK(Fitting == Whole ? Code == Result.Code : Code == (Result.Code == 0 ? 1 : Result.Code));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const QByteArray Text = FuzzInput(Data + 1, Size - 1);
    if (Data[0] & 1)
        CheckResponse(Text, 32 + Data[0]);
    else
        CheckRequest(Text);
    return 0;
}

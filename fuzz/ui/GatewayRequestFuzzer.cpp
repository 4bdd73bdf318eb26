// Feeds arbitrary bytes as a request on the shopping gateway's pipe: the request is decoded and
// parsed, and each argument read as shopping items. Whatever is refused, the answer made of
// the outcome fits one pipe message and says 0 or 1, a parsed method never holds "(", and a
// request holding a NUL is never parsed (splitting would take the NUL for a blank).
#include "foundation/GatewayProtocol.h"
#include "platform/pipes/PipeIO.h"
#include "platform/rtl/Exceptions.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    const QString Text = DecodeRequestText(FuzzInput(Data, Size));
    QByteArray Answer;
    try {
        const TGatewayRequest Request = ParseRequest(Text);
        QUORVA_FUZZ_CHECK(!Text.contains(QChar(0)));
        QUORVA_FUZZ_CHECK(!Request.Method.contains(u'('));
        QString Value = Request.Method;
        for (const QString& Argument : Request.Arguments) {
            Value += Argument;
            try {
                for (const TShoppingItem& Item : ReadShoppingItems(Argument))
                    Value += Item.Number + Item.Text;
            } catch (const Exception&) {
            }
        }
        Answer = FormatGatewayAnswer(0, Value);
    } catch (const Exception& Error) {
        Answer = FormatGatewayAnswer(1, Error.Message());
    }
    QUORVA_FUZZ_CHECK(Answer.size() <= MaxPipeMessageSize);
    QUORVA_FUZZ_CHECK(Answer.startsWith("0;") || Answer.startsWith("1;"));
    return 0;
}

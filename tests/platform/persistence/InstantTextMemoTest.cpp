#include "platform/persistence/InstantTextMemo.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A text read again is the one copy read before; any other bytes give their own text, also when
// they take the place of one kept.
TEST(InstantTextMemoTest, EqualBytesShareOneTextAndOtherBytesGiveTheirOwn)
{
    TInstantTextMemo Memo;
    const QByteArray Unit = "stk", Text = u"Kabel 3G1,5 mm² hvid, ring 50 m"_s.toUtf8();
    const QString First = Memo.Text(Unit);
    const QString Again = Memo.Text(QByteArray("stk"));
    EXPECT_EQ(Again, u"stk"_s);
    EXPECT_EQ(Again.constData(), First.constData());
    EXPECT_EQ(Memo.Text(Text), u"Kabel 3G1,5 mm² hvid, ring 50 m"_s);
    EXPECT_EQ(Memo.Text(Text).constData(), Memo.Text(Text).constData());
    EXPECT_TRUE(Memo.Text(QByteArrayView()).isNull());
    // Many more texts than the memo keeps push each other out, and each stays itself.
    for (int I = 0; I < 5000; ++I) {
        const QByteArray Bytes = QByteArray::number(I) + "ø";
        ASSERT_EQ(Memo.Text(Bytes), QString::fromUtf8(Bytes)) << I;
    }
    EXPECT_EQ(Memo.Text(Unit), u"stk"_s);
}

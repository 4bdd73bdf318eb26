#include "ui/project/views/ContentFixture.h"

#include "foundation/utils/DateTimeUtils.h"

namespace {

// A labour time typed into the content page is read as a time or refused as a quantity is: in
// Danish, with the cell still in edit and the time as it was.
class LabourTimeEntryTest : public ContentViewTest
{
};

TEST_F(LabourTimeEntryTest, ATypedOperationTimeThatIsNoTimeIsRefusedAndStaysInEdit)
{
    TLine* Free = AddLine(Folder.get(), {}, 1);
    Free->SetText(u"Særlig montage"_s);
    Show(Folder.get());
    const QString Field = u"DisplayLabourTimeLevel0Text"_s;
    Focus(0, Field);
    Type(u"abc"_s);
    QApplication::processEvents();
    EXPECT_TRUE(Questions().join(u'\n').contains(u"\"abc\" er ikke en gyldig tid"_s))
        << Questions().join(u'\n').toStdString();
    auto* Editor = qobject_cast<QLineEdit*>(Grid()->Editor());
    ASSERT_NE(Editor, nullptr) << "the cell stays in edit";
    EXPECT_EQ(Editor->text(), u"abc"_s);
    EXPECT_EQ(Grid()->currentIndex().column(), Section(Field));
    EXPECT_DOUBLE_EQ(Free->GetLabourMinutes(0), 0);
    Editor->selectAll();
    QTest::keyClicks(Editor, u"1:30"_s);
    QTest::keyClick(Editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(Free->GetLabourMinutes(0), 90);
    EXPECT_EQ(Shown(0, Field), FormatMinutes(90));
}

} // namespace

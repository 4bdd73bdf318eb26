/*
 * Drives a TInstantExposer both as a data set with a cursor and as a Qt item model, over the lines
 * of a bind folder. The fixture gives every test a fresh folder of three lines, shown in an open
 * exposer that a fatal model tester watches. Actions go in through cursor calls, through fields or
 * through setData, the way a view would do it. Results are read back from the folder's own
 * objects, from the exposer's state and record number, or from the log of events. Tests that need
 * other rows or settings close and reopen the fixture's exposer or build a second one beside it.
 */
#include "support/BindingModel.h"

#include "platform/binding/InstantExposer.h"
#include "platform/rtl/Exceptions.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The order of the members matters, as they are destroyed in reverse: the tester goes before the
// model it watches, and the exposer before the folder whose lines it shows.
class ExposerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Field texts are parsed and formatted by the default locale, which is global to the
        // process. It is set here and again in TearDown, so the test that switches to Danish
        // cannot leak into another, even when an assertion ends it early.
        QLocale::setDefault(QLocale::c());
        Folder = NewBindFolder(3);
        ShowLines(Exposer, Folder.get());
        // The tester walks the model as soon as it is constructed, so the rows have to be in place
        // by now. With Fatal reporting a broken model signal stops the run instead of merely
        // logging a warning.
        Tester = std::make_unique<QAbstractItemModelTester>(
            &Exposer, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Makes the target write the name of each event it raises to Log, so a test can compare a
    // whole sequence as one text. The handlers capture the fixture, which therefore has to outlive
    // their last call.
    void RecordEvents(TInstantExposer& Target)
    {
        // Pointers to the event members let one loop install all twelve handlers, since they share
        // the type TEvent.
        const std::pair<TInstantExposer::TEvent*, QString> Events[] = {
            {&Target.BeforeEdit, u"BeforeEdit"_s},     {&Target.AfterEdit, u"AfterEdit"_s},
            {&Target.BeforeInsert, u"BeforeInsert"_s}, {&Target.AfterInsert, u"AfterInsert"_s},
            {&Target.BeforePost, u"BeforePost"_s},     {&Target.AfterPost, u"AfterPost"_s},
            {&Target.BeforeCancel, u"BeforeCancel"_s}, {&Target.AfterCancel, u"AfterCancel"_s},
            {&Target.BeforeDelete, u"BeforeDelete"_s}, {&Target.AfterDelete, u"AfterDelete"_s},
            {&Target.BeforeScroll, u"BeforeScroll"_s}, {&Target.AfterScroll, u"AfterScroll"_s},
        };
        // The name is copied into the lambda because the table is gone once this method returns,
        // while the handler lives on in the target.
        for (const auto& [Event, Name] : Events)
            *Event = [this, Name = Name](TInstantExposer&) {
                Log << Name;
            };
        // This event also passes a field, so it does not fit the table. Its entry carries the
        // field name, as in "AfterPostField(Quantity)".
        Target.AfterPostField = [this](TInstantExposer&, TInstantField& Field) {
            Log << u"AfterPostField(%1)"_s.arg(Field.FieldName());
        };
    }
    void RecordEvents() { RecordEvents(Exposer); }

    QModelIndex Cell(int Row, const QString& FieldName) const
    {
        // Columns are fields: a field's Index is its column number. Looking it up by name keeps
        // the tests independent of the order of the fields.
        return Exposer.index(Row, Exposer.FieldByName(FieldName).Index());
    }

    TInstantPtr<TBindFolder> Folder;
    TInstantExposer Exposer;
    std::unique_ptr<QAbstractItemModelTester> Tester;
    QStringList Log;
};

// Runs each action on its own exposer and compares the joined event names. An insert moves the
// cursor to the new row, so its scroll events lie inside the insert pair. Typing in a field opens
// the edit by itself but does not post it, and deleting a row that is still being inserted is a
// plain cancel.
TEST_F(ExposerTest, RaisesItsEventsInDataSetOrder)
{
    using TAction = std::function<void(TInstantExposer&)>;
    // An empty Expected text means that the action must raise no event at all, as for First on a
    // cursor that already stands on the first row.
    const struct
    {
        const char* Name;
        TAction Action;
        const char* Expected;
    } Cases[] = {
        {"edit and post", [](TInstantExposer& E) { E.Edit(), E.Post(); },
         "BeforeEdit AfterEdit BeforePost AfterPost"},
        {"edit and cancel", [](TInstantExposer& E) { E.Edit(), E.Cancel(); },
         "BeforeEdit AfterEdit BeforeCancel AfterCancel"},
        {"a field typed while browsing",
         [](TInstantExposer& E) { E.FieldByName(u"Quantity"_s).SetAsString(u"5"_s); },
         "BeforeEdit AfterEdit AfterPostField(Quantity)"},
        {"insert, type and post",
         [](TInstantExposer& E) { E.Insert(), E.FieldByName(u"Number"_s).SetAsString(u"9"_s), E.Post(); },
         "BeforeInsert BeforeScroll AfterInsert AfterScroll AfterPostField(Number) BeforePost AfterPost"},
        {"append and cancel", [](TInstantExposer& E) { E.Append(), E.Cancel(); },
         "BeforeInsert BeforeScroll AfterInsert AfterScroll BeforeCancel AfterCancel"},
        {"delete", [](TInstantExposer& E) { E.Delete(); },
         "BeforeDelete BeforeScroll AfterDelete AfterScroll"},
        {"delete while inserting cancels", [](TInstantExposer& E) { E.Insert(), E.Delete(); },
         "BeforeInsert BeforeScroll AfterInsert AfterScroll BeforeCancel AfterCancel"},
        {"moving on posts the pending edit", [](TInstantExposer& E) { E.Edit(), E.Next(); },
         "BeforeEdit AfterEdit BeforePost AfterPost BeforeScroll AfterScroll"},
        {"a second edit is none", [](TInstantExposer& E) { E.Edit(), E.Edit(); }, "BeforeEdit AfterEdit"},
        {"moving to where the cursor is", [](TInstantExposer& E) { E.First(); }, ""},
    };
    for (const auto& Case : Cases) {
        // A new folder for each case keeps a delete or insert from changing the rows of the next
        // one. It is declared before Target so that it also outlives it.
        const TInstantPtr<TBindFolder> Lines = NewBindFolder(3);
        TInstantExposer Target;
        ShowLines(Target, Lines.get());
        QAbstractItemModelTester CaseTester(&Target, QAbstractItemModelTester::FailureReportingMode::Fatal);
        RecordEvents(Target);
        // Log belongs to the fixture and still holds the events of the previous case.
        Log.clear();
        Case.Action(Target);
        EXPECT_EQ(Log.join(u' '), QString::fromLatin1(Case.Expected)) << Case.Name;
    }
}

// Edits fields of several types, checks that a calculated field follows at once, and then expects
// Cancel to bring back every value that can be compared.
TEST_F(ExposerTest, CancelRestoresEveryField)
{
    // With the Danish locale the comma in "7,5" is the decimal sign, so the quantity becomes 7.5.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    // Record numbers count from zero, so 1 is the second line, whose Number is "2".
    Exposer.SetRecNo(1);
    // The copy is taken through all fields, calculated ones included, in field order, so that an
    // index can pair the old value with the new one below.
    std::vector<QVariant> Before;
    for (int I = 0; I < Exposer.FieldCount(); ++I)
        Before.push_back(Exposer.Fields(I).Value());
    const std::pair<const char*, const char*> Edits[] = {
        {"Number", "X-1"},   {"Text", "Ny tekst"}, {"Quantity", "7,5"}, {"IsActive", "False"},
        {"UnitPrice", "99"}, {"Minutes", "45"},    {"ParentId", "1"},
    };
    // No Edit is called first: the first assignment opens the edit, and the following ones join
    // it.
    for (const auto& [Name, Text] : Edits)
        Exposer.FieldByName(QString::fromLatin1(Name)).SetAsString(QString::fromUtf8(Text));
    // The total follows while the edit is still pending: 99 times 7.5 is 742.5. The typed values
    // are thus already in the object, and Cancel has to undo them there.
    EXPECT_EQ(Exposer.FieldByName(u"Total.Article.Net"_s).Value(), 99 * 7.5);
    Exposer.Cancel();
    ASSERT_EQ(Exposer.State(), TInstantDataSetState::Browse);
    // Gadget values themselves do not compare; the fields of their parts do.
    for (int I = 0; I < Exposer.FieldCount(); ++I) {
        if (Exposer.Fields(I).Kind() == TInstantFieldKind::Other)
            continue;
        EXPECT_EQ(Exposer.Fields(I).Value(), Before[std::size_t(I)])
            << Exposer.Fields(I).FieldName().toStdString();
    }
    // Asks the object itself, so a cancel that merely refreshed the fields would fail here.
    EXPECT_EQ(Folder->Lines(1)->Number(), u"2"_s);
}

TEST_F(ExposerTest, NewRowsComeFromTheFactoryAndJoinTheListOnPost)
{
    // The handler supplies the object for a new row. The text it sets is what later proves that
    // this object, and not a default one, was shown and posted.
    Exposer.OnCreateObject = [](TInstantExposer&) {
        TInstantPtr<TBindLine> Line = InstantCreate<TBindLine>();
        Line->SetText(u"ny"_s);
        return TInstantPtr<TInstantObject>(Line);
    };
    Exposer.SetRecNo(1);
    Exposer.Insert();
    EXPECT_EQ(Exposer.State(), TInstantDataSetState::Insert);
    // While the insert is pending the exposer counts one row more than the list: 4 against 3.
    EXPECT_EQ(Exposer.RecordCount(), 4);
    EXPECT_EQ(Folder->LineCount(), 3) << "the list takes the object only when it is posted";
    EXPECT_EQ(Exposer.data(Cell(1, u"Text"_s)), u"ny"_s);
    Exposer.Post();
    ASSERT_EQ(Folder->LineCount(), 4);
    // Insert puts the new row at the cursor, so it lands at index 1 and the former second line
    // moves down to index 2.
    EXPECT_EQ(Folder->Lines(1)->Text(), u"ny"_s);
    EXPECT_EQ(Exposer.CurrentObject(), Folder->Lines(1));

    // Append moves the cursor to the end, away from row 1. Cancel must drop the new row and also
    // undo that move.
    Exposer.Append();
    Exposer.Cancel();
    EXPECT_EQ(Folder->LineCount(), 4);
    EXPECT_EQ(Exposer.RecordCount(), 4);
    EXPECT_EQ(Exposer.RecNo(), 1) << "cancelling goes back to where the cursor stood";
}

// The cursor has one position more than there are rows. With three lines it may stand at 0 to 3,
// and at 3 there is no current object.
TEST_F(ExposerTest, TheEndLiesPastTheLastRow)
{
    Exposer.Last();
    EXPECT_EQ(Exposer.CurrentObject(), Folder->Lines(2));
    Exposer.Next();
    EXPECT_TRUE(Exposer.Eof());
    EXPECT_EQ(Exposer.RecNo(), 3);
    EXPECT_EQ(Exposer.CurrentObject(), nullptr);
    // A further Next at the end is harmless and does not count on beyond 3.
    Exposer.Next();
    EXPECT_EQ(Exposer.RecNo(), 3);
    // Editing at the end starts a new row there, as a data set does.
    Exposer.Edit();
    EXPECT_EQ(Exposer.State(), TInstantDataSetState::Insert);
    EXPECT_EQ(Exposer.RecNo(), 3);
    Exposer.Post();
    // Posting adds the row although no field was typed in, so an untouched new row is not thrown
    // away.
    EXPECT_EQ(Folder->LineCount(), 4);
}

TEST_F(ExposerTest, ABeforeEventAbortsSilently)
{
    // A Before event vetoes the action by throwing EAbort. A direct call passes the exception on
    // to its caller, who has to expect it.
    Exposer.BeforeEdit = [](TInstantExposer&) {
        throw EAbort();
    };
    EXPECT_THROW(Exposer.Edit(), EAbort);
    EXPECT_EQ(Exposer.State(), TInstantDataSetState::Browse);
    QSignalSpy Errors(&Exposer, &TInstantExposer::FieldErrorRaised);
    // The same veto met through setData becomes a plain false. The value stays as it was, and no
    // error signal is sent, because an abort is not a field error.
    EXPECT_FALSE(Exposer.setData(Cell(0, u"Number"_s), u"77"_s));
    EXPECT_EQ(Folder->Lines(0)->Number(), u"1"_s);
    EXPECT_EQ(Errors.count(), 0);

    Exposer.BeforeInsert = [](TInstantExposer&) {
        throw EAbort();
    };
    // The veto comes before the new row is made, so the count must still be 3.
    EXPECT_THROW(Exposer.Append(), EAbort);
    EXPECT_EQ(Exposer.RecordCount(), 3);
}

// A text that cannot be converted is reported through the signal, unless OnFieldError says that it
// has dealt with it. In both cases setData returns false and no exception reaches the view.
TEST_F(ExposerTest, FieldErrorsGoToTheHandlerElseToTheSignal)
{
    QSignalSpy Errors(&Exposer, &TInstantExposer::FieldErrorRaised);
    EXPECT_FALSE(Exposer.setData(Cell(0, u"Quantity"_s), u"abc"_s));
    ASSERT_EQ(Errors.count(), 1);
    // The message is the first argument of the signal. The comparison covers just its beginning,
    // which names the rejected text and says that it is not a valid number.
    EXPECT_TRUE(Errors.at(0).at(0).toString().startsWith(u"\"abc\" er ikke et gyldigt tal"_s));
    // The rejected text must not leave the row in an edit that nobody finishes.
    EXPECT_EQ(Exposer.State(), TInstantDataSetState::Browse);

    QString Seen;
    Exposer.OnFieldError = [&](TInstantExposer&, const Exception& Error, TInstantField* Field,
                               bool& Handled) {
        Seen = Field->FieldName() + u": "_s + Error.Message();
        // Setting Handled keeps the signal from being sent, which is why the count below is still
        // 1 from the first failure.
        Handled = true;
    };
    // Minutes holds whole numbers, so this text fails with the message for integers instead of the
    // one for numbers.
    EXPECT_FALSE(Exposer.setData(Cell(0, u"Minutes"_s), u"1,5"_s));
    EXPECT_TRUE(Seen.startsWith(u"Minutes: \"1,5\" er ikke et gyldigt heltal"_s)) << Seen.toStdString();
    EXPECT_EQ(Errors.count(), 1);
}

// A view has no cursor of its own here: setData on any row first moves the exposer there and then
// edits through the field.
TEST_F(ExposerTest, ViewsEditThroughTheCursor)
{
    ASSERT_TRUE(Exposer.setData(Cell(2, u"Text"_s), u"fra gitteret"_s));
    EXPECT_EQ(Exposer.RecNo(), 2);
    EXPECT_EQ(Exposer.State(), TInstantDataSetState::Edit);
    // The value is in the object while the state is still Edit, as setData does not post.
    EXPECT_EQ(Folder->Lines(2)->Text(), u"fra gitteret"_s);
    // This write goes to another row, so the cursor has to leave row 2 first. A boolean field
    // takes and gives its value through the check state role.
    ASSERT_TRUE(Exposer.setData(Cell(0, u"IsActive"_s), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(Folder->Lines(0)->IsActive());
    EXPECT_EQ(Exposer.data(Cell(0, u"IsActive"_s), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(Exposer.data(Cell(0, u"Price.Article.Gross"_s)), u"12.5"_s);
    // Values calculated from other properties can be shown but offer no editor.
    EXPECT_FALSE(Exposer.flags(Cell(0, u"Price.Article.Gross"_s)) & Qt::ItemIsEditable);
}

// Fields come from the properties of the object class, with the parts of gadget values flattened
// to dotted names. The second half narrows them with a filter and formats what is left.
TEST_F(ExposerTest, FieldsAreTheIncludedPropertiesAndTheirValues)
{
    EXPECT_NE(Exposer.FindField(u"Price.Labour.Gross"_s), nullptr);
    EXPECT_EQ(Exposer.FindField(u"objectName"_s), nullptr);
    // Names are matched without regard to case, and both lookups lead to the very same field
    // object.
    EXPECT_EQ(&Exposer.FieldByName(u"price.article.net"_s), Exposer.FindField(u"Price.Article.Net"_s));
    EXPECT_TRUE(Exposer.FieldByName(u"Total"_s).ReadOnly());
    // A part of a gadget can be edited when the gadget itself can be written back, as with
    // Discount but not with Total.
    EXPECT_FALSE(Exposer.FieldByName(u"Discount.Net"_s).ReadOnly());
    // FindField answers an unknown name with null, whereas FieldByName throws.
    EXPECT_THROW(Exposer.FieldByName(u"Nope"_s), EInstantError);

    // The fields are built while opening, so the two handlers take effect through closing,
    // assigning and opening again.
    Exposer.Close();
    Exposer.OnIncludeField = [](const QString& Name) {
        return Name == u"Number" || Name == u"Price.Article.Net";
    };
    Exposer.OnInitField = [](TInstantExposer&, TInstantField& Field) {
        Field.SetDisplayFormat(u",0.00"_s);
    };
    Exposer.Open();
    ASSERT_EQ(Exposer.FieldCount(), 2);
    EXPECT_EQ(Exposer.headerData(1, Qt::Horizontal), u"Price.Article.Net"_s);
    // The line is changed directly, behind the exposer's back. The cell still shows the new price,
    // because data reads it from the object.
    Folder->Lines(0)->SetUnitPrice(1234.5);
    // The display format applies to the shown text, giving grouping and two decimals, while the
    // edit role returns the plain 1234.5 for an editor to work on.
    EXPECT_EQ(Exposer.data(Exposer.index(0, 1)), u"1,234.50"_s);
    EXPECT_EQ(Exposer.data(Exposer.index(0, 1), Qt::EditRole), u"1234.5"_s);
}

// DisableControls nests, so two calls need two EnableControls. What happened in between is then
// told once for the data and once for the cursor.
TEST_F(ExposerTest, HeldBackUpdatesArriveOnceControlsAreEnabled)
{
    QSignalSpy Changes(&Exposer, &QAbstractItemModel::dataChanged);
    QSignalSpy Moves(&Exposer, &TInstantExposer::CursorMoved);
    Exposer.DisableControls();
    Exposer.DisableControls();
    Exposer.FieldByName(u"Text"_s).SetAsString(u"a"_s);
    Exposer.Last();
    // The cursor is back on its first row by now, yet one CursorMoved is still expected at the
    // end.
    Exposer.First();
    Exposer.EnableControls();
    // The first EnableControls merely undoes the inner disable, so nothing may have been sent yet.
    EXPECT_EQ(Changes.count() + Moves.count(), 0);
    Exposer.EnableControls();
    EXPECT_EQ(Changes.count(), 1);
    EXPECT_EQ(Moves.count(), 1);
}

TEST_F(ExposerTest, SortsByCompareAndByAField)
{
    Exposer.OnCompare = [](TInstantObject* Left, TInstantObject* Right) {
        return static_cast<TBindLine*>(Right)->Number().compare(static_cast<TBindLine*>(Left)->Number());
    };
    Exposer.SetSorted(true);
    EXPECT_EQ(Exposer.ObjectAt(0), Folder->Lines(2));
    Exposer.Append();
    // Numbers are compared as text. In descending order "25" comes after "3" and before "2", so
    // the row appended at the end moves to index 1 when posted.
    Exposer.FieldByName(u"Number"_s).SetAsString(u"25"_s);
    Exposer.Post();
    EXPECT_EQ(Exposer.RecNo(), 1) << "the posted row takes its sorted place";
    EXPECT_EQ(static_cast<TBindLine*>(Exposer.CurrentObject())->Number(), u"25"_s);

    Exposer.SetSorted(false);
    Exposer.SetRecNo(0);
    // The object is remembered, not the row number, since sorting may give it another row and the
    // cursor has to go with it.
    const TInstantObject* Current = Exposer.CurrentObject();
    Exposer.sort(Exposer.FieldByName(u"Quantity"_s).Index(), Qt::DescendingOrder);
    EXPECT_EQ(Exposer.ObjectAt(0), Folder->Lines(2));
    EXPECT_EQ(Exposer.CurrentObject(), Current);
}

// The list is changed without the exposer's knowledge, and Refresh has to catch up: 3 lines minus
// 1 plus 2 gives 4.
TEST_F(ExposerTest, RefreshFollowsTheListAndKeepsTheCursorOnItsObject)
{
    Exposer.SetRecNo(2);
    TBindLine* Current = Folder->Lines(2);
    Folder->FLines.Delete(0);
    Folder->AddLine(u"new"_s);
    Folder->AddLine(u"newer"_s);
    Exposer.Refresh();
    EXPECT_EQ(Exposer.RecordCount(), 4);
    // The object stood in row 2 and stands in row 1 once the first line is gone. The cursor
    // follows the object, not the number.
    EXPECT_EQ(Exposer.CurrentObject(), Current);
    Folder->FLines.Clear();
    Exposer.Refresh();
    EXPECT_EQ(Exposer.RecordCount(), 0);
    // With no rows left, the cursor can stand nowhere but at the end.
    EXPECT_TRUE(Exposer.Eof());
}

// Uses a subject without a container: the exposer shows that one object as its single row, and so
// refuses to append.
TEST_F(ExposerTest, RevertReturnsToTheRememberedState)
{
    TInstantExposer Single;
    Single.SetObjectClass(&TBindLine::staticMetaObject);
    TBindLine* Line = Folder->Lines(0);
    Single.SetSubject(Line);
    Single.Open();
    // The state is remembered once, before both edits. Revert goes back to this point, past a Post
    // and an ApplyChanges, which Cancel could not do.
    Single.RememberState();
    Single.FieldByName(u"Text"_s).SetAsString(u"one"_s);
    Single.Post();
    Single.FieldByName(u"Number"_s).SetAsString(u"two"_s);
    // ApplyChanges ends the edit that the assignment above opened, hence the Browse state.
    Single.ApplyChanges();
    EXPECT_EQ(Single.State(), TInstantDataSetState::Browse);
    EXPECT_EQ(Line->Number(), u"two"_s);
    Single.Revert();
    EXPECT_EQ(Line->Number(), u"1"_s);
    EXPECT_EQ(Line->Text(), QString());
    EXPECT_THROW(Single.Append(), EInstantError);
}

// With AutoApply a single assignment runs the whole round of edit, store and post, where it would
// otherwise stop in the Edit state.
TEST_F(ExposerTest, AutoApplyPostsEachFieldAtOnce)
{
    Exposer.SetAutoApply(true);
    RecordEvents();
    Exposer.FieldByName(u"Text"_s).SetAsString(u"x"_s);
    EXPECT_EQ(Exposer.State(), TInstantDataSetState::Browse);
    EXPECT_EQ(Log.join(u' '), u"BeforeEdit AfterEdit AfterPostField(Text) BeforePost AfterPost"_s);
}

TEST_F(ExposerTest, AReadOnlyExposerRefusesChanges)
{
    Exposer.SetReadOnly(true);
    EXPECT_FALSE(Exposer.flags(Cell(0, u"Number"_s)) & Qt::ItemIsEditable);
    // Direct calls throw when the exposer is read-only, whereas setData, which a view calls,
    // answers false.
    EXPECT_THROW(Exposer.Edit(), EInstantError);
    EXPECT_THROW(Exposer.Delete(), EInstantError);
    EXPECT_FALSE(Exposer.setData(Cell(0, u"Number"_s), u"x"_s));
    EXPECT_EQ(Folder->Lines(0)->Number(), u"1"_s);
}

// Lets fields read from another row for a moment, for instance to paint it. The cursor stays on
// row 0, so no scroll event may appear in the log.
TEST_F(ExposerTest, ADisplayRecordIsReadWithoutMovingTheCursor)
{
    RecordEvents();
    Exposer.SetDisplayRecord(2);
    EXPECT_EQ(Exposer.FieldByName(u"Number"_s).AsString(), u"3"_s);
    Exposer.ClearDisplayRecord();
    EXPECT_EQ(Exposer.FieldByName(u"Number"_s).AsString(), u"1"_s);
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(ExposerTest, AGivenListAndReferencesServeAsRows)
{
    TInstantObjectList List;
    // The list has its own order, third line before first, and the rows must follow it rather than
    // the folder.
    List.Add(Folder->Lines(2));
    List.Add(Folder->Lines(0));
    TInstantExposer Listed;
    Listed.SetObjectClass(&TBindLine::staticMetaObject);
    Listed.SetObjects(&List);
    Listed.Open();
    QAbstractItemModelTester ListTester(&Listed, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(Listed.ObjectAt(0), Folder->Lines(2));
    // The cursor starts on row 0, so this removes the third line from the given list.
    Listed.Delete();
    EXPECT_EQ(List.Count(), 1);

    Folder->FFavourites.Add(Folder->Lines(1));
    TInstantExposer Favourites;
    Favourites.SetObjectClass(&TBindLine::staticMetaObject);
    // In Content mode the rows are what the named container of the subject holds, here references
    // to lines that the folder also has as its own.
    Favourites.SetMode(TInstantExposerMode::Content);
    Favourites.SetContainerName(u"Favourites"_s);
    Favourites.SetSubject(Folder.get());
    Favourites.Open();
    EXPECT_EQ(Favourites.RecordCount(), 1);
    EXPECT_EQ(Favourites.CurrentObject(), Folder->Lines(1));
}

TEST_F(ExposerTest, ADataSetThatFailsToOpenStaysClosed)
{
    Exposer.Close();
    // Throws in the middle of opening, while the fields are being set up. Open has to pass the
    // error on and leave neither rows nor columns behind.
    Exposer.OnInitField = [](TInstantExposer&, TInstantField&) {
        throw EInstantError(u"kaput"_s);
    };
    EXPECT_THROW(Exposer.Open(), EInstantError);
    EXPECT_FALSE(Exposer.Active());
    EXPECT_EQ(Exposer.rowCount(), 0);
    EXPECT_EQ(Exposer.columnCount(), 0);
}

} // namespace

/*
 * Covers the base of the persistent objects: class metadata, reference counting, ownership of
 * parts, change hooks, notifiers, cloning and references loaded on demand. The objects come from a
 * small test model whose hooks write to a Log, so a test can see which hook ran and in what order.
 * Parts belong to one owner and report their changes to it, whereas references name an object that
 * a connector can fetch. An in-memory connector serves the tests that load or store.
 */
#include "platform/persistence/TestModel.h"

#include "platform/persistence/InstantNotifiers.h"
#include "support/MemoryConnector.h"
#include "support/SoftCheckLog.h"

#include <gtest/gtest.h>

namespace {

TInstantPtr<TTestItem> Item(const QString& Id, const QString& Name = {})
{
    TInstantPtr<TTestItem> Result = InstantCreate<TTestItem>();
    Result->SetId(Id);
    Result->SetName(Name);
    // Creating an object and setting its values already writes to the log. Clearing it lets a test
    // see nothing but its own events.
    Result->Log.clear();
    return Result;
}

TEST(InstantMetadata, WalksInheritedAttributesFirstWithTheirDeclarations)
{
    const TInstantClassMetadata& Folder = TInstantModel::Instance().ClassByName(u"TTestFolder"_s);
    QStringList Names;
    for (const TInstantAttributeMetadata& Attribute : Folder.Attributes())
        Names << Attribute.Name;
    // The attributes form one list across the class and its ancestors, in a fixed order. Positions
    // run from 0 for Name to 9 for Picture, and the next test relies on them.
    EXPECT_EQ(Names.join(u','), u"Name,Price,Active,Count,When,Note,Link,Items,Links,Picture"_s);
    EXPECT_EQ(Folder.Parent()->Name(), u"TTestItem"_s);
    // The storage name is the class name without its leading T.
    EXPECT_EQ(Folder.StorageName(), u"TestFolder"_s);
    EXPECT_TRUE(Folder.IsStored());

    const TInstantAttributeMetadata& Name = Folder.AttributeByName(u"Name"_s);
    EXPECT_EQ(Name.AttributeType, TInstantAttributeType::String);
    EXPECT_EQ(Name.Size, 30);
    EXPECT_EQ(Folder.AttributeByName(u"Active"_s).DefaultValue, QVariant(true));
    EXPECT_EQ(Folder.AttributeByName(u"Items"_s).ObjectClassName, u"TTestItem"_s);
    EXPECT_EQ(Folder.AttributeByName(u"Note"_s).ObjectClassName, u"TTestNote"_s);

    // A lookup by FindAttribute may fail quietly, while the ByName calls treat an unknown name as
    // an error.
    EXPECT_EQ(Folder.FindAttribute(u"Missing"_s), nullptr);
    EXPECT_THROW(Folder.AttributeByName(u"Missing"_s), EInstantError);
    EXPECT_THROW(TInstantModel::Instance().ClassByName(u"TNoSuchClass"_s), EInstantError);
}

TEST(InstantMetadata, FindsAttributesOfAnObjectByNameAndPosition)
{
    TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>();
    Folder->SetPrice(2.5);
    // The attribute found by name is compared by identity with the member itself, so an equal
    // value in a copy would not pass.
    EXPECT_TRUE(Folder->FindAttribute(u"Price"_s)->Is(&Folder->FPrice));
    EXPECT_TRUE(Folder->AttributeAt(7).Is(&Folder->FItems));
    EXPECT_EQ(Folder->AttributeByName(u"Price"_s).AsVariant(), QVariant(2.5));
    EXPECT_FALSE(Folder->FindAttribute(u"Nope"_s));
    EXPECT_THROW(Folder->AttributeByName(u"Nope"_s), EInstantError);
    EXPECT_TRUE(Folder->AttributeAt(9).Is(&Folder->FPicture));
    // There are ten attributes, so 10 is the first position past the end.
    EXPECT_THROW(Folder->AttributeAt(10), EInstantError);
}

TEST(InstantObject, IsFreedWithItsLastReferenceAndFreesItsParts)
{
    // The counter is static and still holds what earlier tests finalized.
    TTestItem::Finalized = 0;
    TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>();
    TInstantPtr<TTestItem> Kept = Item(u"kept"_s);
    Folder->FItems.Add(Item(u"a"_s));
    Folder->FItems.Add(Kept);
    // One reference is held by the local pointer and one by the list.
    EXPECT_EQ(Kept->RefCount(), 2);
    EXPECT_EQ(Kept->Owner(), Folder.get());

    Folder.reset();
    // The folder and part "a" are gone, which makes 2. The other part survives through the local
    // pointer and has to forget its owner.
    EXPECT_EQ(TTestItem::Finalized, 2);
    EXPECT_EQ(Kept->Owner(), nullptr) << "a part that outlives its owner must not point at it";
    EXPECT_EQ(Kept->RefCount(), 1);
}

TEST(InstantObject, NewObjectsAreInitializedAndHoldTheirDefaults)
{
    TInstantPtr<TTestItem> Object = InstantCreate<TTestItem>();
    EXPECT_EQ(Object->Log, QStringList{u"initialize"_s});
    EXPECT_TRUE(Object->FActive.Value());
    EXPECT_TRUE(Object->AttributeByName(u"Active"_s).IsDefault());
    // Filling in defaults is not a change. A new object would otherwise look as if it had to be
    // stored.
    EXPECT_FALSE(Object->IsChanged());
    EXPECT_EQ(Object->Caption(), QString());
    Object->SetId(u"42"_s);
    EXPECT_EQ(Object->Caption(), u"42"_s);

    Object->FActive.SetValue(Object.get(), false);
    // Calling Value on an empty part creates it. The reset below has to remove it again, and
    // HasValue asks for it without creating a new one.
    Object->FNote.Value()->SetSeverity(4);
    Object->ResetAttributes();
    EXPECT_TRUE(Object->FActive.Value());
    EXPECT_FALSE(Object->FNote.HasValue());
}

TEST(InstantObject, ChangesRunTheHooksAndReachTheOwner)
{
    TInstantPtr<TTestItem> Object = Item(u"1"_s);
    int Events = 0;
    Object->SetOnChange(
        TInstantNotifyEvent(&Events, [](void* Count, TInstantObject*) { ++*static_cast<int*>(Count); }));
    Object->SetPrice(3);
    Object->SetPrice(3);
    EXPECT_EQ(Object->Log, QStringList{u"changed Price"_s}) << "an unchanged value is no change";
    EXPECT_EQ(Events, 1);
    EXPECT_TRUE(Object->IsChanged());

    TTestNote* Note = Object->FNote.Value();
    Note->SetText(u"x"_s);
    EXPECT_EQ(Note->Log.last(), u"changed Text"_s);
    // A change in a part runs the part's own hook and then the owner's, which also raises the
    // owner's change event: the count goes from 1 to 2.
    EXPECT_EQ(Object->Log.last(), u"part changed TTestNote"_s);
    EXPECT_EQ(Events, 2);

    // Clears the mark, so that the last check can only see the change made while the hooks were
    // off.
    Object->Unchanged();
    {
        // Hooks and events are off until the end of this block, when the destructor turns them on
        // again.
        TInstantChangesDisabler Quiet(Object.get());
        Object->SetPrice(4);
    }
    EXPECT_EQ(Object->Log.size(), 2) << "no hook while changes are disabled";
    EXPECT_EQ(Events, 2);
    EXPECT_TRUE(Object->IsChanged()) << "but the object still counts as changed";
}

TEST(InstantNotifiers, ReportChangesByKindWhileTheNestedSwitchIsOn)
{
    QStringList Seen;
    // With true the notifier also covers descendants, so it reports a TTestFolder. The one below
    // passes false and is limited to its own class.
    TInstantObjectNotifier Notifier(&TTestItem::staticMetaObject, true,
                                    [&](TInstantObject* Object, TInstantNotification Kind) {
                                        Seen << u"%1:%2"_s.arg(Object->Id()).arg(int(Kind));
                                    });
    TInstantObjectNotifier NotesOnly(&TTestNote::staticMetaObject, false,
                                     [&](TInstantObject*, TInstantNotification) { Seen << u"note"_s; });
    TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>();
    // Kind 1 is a creation, and the object has no id yet, hence nothing before the colon. A change
    // is kind 0.
    EXPECT_EQ(Seen, QStringList{u":1"_s}) << "a descendant was created";
    Seen.clear();

    Folder->SetId(u"f"_s);
    EXPECT_EQ(Seen, QStringList{u"f:0"_s});

    TInstantObjectNotifiers::Disable();
    // Disabling is counted. After two calls a single Enable leaves the notifiers off, so both
    // price changes go unseen and are not delivered later.
    TInstantObjectNotifiers::Disable();
    Folder->SetPrice(1);
    TInstantObjectNotifiers::Enable();
    Folder->SetPrice(2);
    EXPECT_FALSE(TInstantObjectNotifiers::IsEnabled());
    TInstantObjectNotifiers::Enable();
    EXPECT_TRUE(TInstantObjectNotifiers::IsEnabled());
    EXPECT_EQ(Seen.size(), 1) << "still off after the inner Enable";

    try {
        // The suspender ends through stack unwinding. Had it left the switch off, the changes
        // below would not be reported.
        TInstantNotificationSuspender Suspended;
        throw EInstantError(u"x"_s);
    } catch (const EInstantError&) {
    }
    Folder->FNote.Value()->SetText(u"t"_s);
    // After the id change come two entries for the note, its creation and its new text, and then
    // the change this causes in the folder.
    EXPECT_EQ(Seen, (QStringList{u"f:0"_s, u"note"_s, u"note"_s, u"f:0"_s}))
        << "made on demand, then changed";
}

TEST(InstantParts, ListOperationsKeepOrderAndOwnership)
{
    TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>();
    Folder->SetId(u"F"_s);
    // Joins the ids, so that one comparison covers both the content and the order.
    auto Names = [&] {
        QStringList Result;
        for (int I = 0; I < Folder->FItems.Count(); ++I)
            Result << Folder->FItems.Items(I)->Id();
        return Result.join(u',');
    };
    TInstantPtr<TTestItem> A = Item(u"a"_s), B = Item(u"b"_s), C = Item(u"c"_s), D = Item(u"d"_s);
    Folder->FItems.Add(A);
    Folder->FItems.Add(B);
    Folder->FItems.Insert(0, C);
    EXPECT_EQ(Names(), u"c,a,b"_s);
    Folder->FItems.Exchange(0, 2);
    EXPECT_EQ(Names(), u"b,a,c"_s);
    // Replacing an item releases the old one and takes over the new one, so A loses its owner and
    // D gets one.
    Folder->FItems.SetItems(1, D);
    EXPECT_EQ(Names(), u"b,d,c"_s);
    EXPECT_EQ(A->Owner(), nullptr);
    EXPECT_EQ(D->Owner(), Folder.get());
    EXPECT_EQ(D->OwnerAttribute(), &Folder->FItems);
    // Remove returns the position the object had, or -1 when it is not in the list. What remains
    // is d,c, and Delete(1) then takes c.
    EXPECT_EQ(Folder->FItems.Remove(B.get()), 0);
    EXPECT_EQ(Folder->FItems.Remove(B.get()), -1);
    Folder->FItems.Delete(1);
    EXPECT_EQ(Names(), u"d"_s);
    EXPECT_EQ(Folder->FItems.IndexOf(D.get()), 0);
    Folder->FItems.Clear();
    EXPECT_EQ(Folder->FItems.Count(), 0);
    EXPECT_EQ(D->Owner(), nullptr);

    EXPECT_THROW(Folder->FItems.Items(0), EInstantError);
    EXPECT_THROW(Folder->FItems.Delete(-1), EInstantError);
    // An empty list accepts an insert at 0 alone. Exchanging a position with itself is checked
    // against the bounds too.
    EXPECT_THROW(Folder->FItems.Insert(1, A), EInstantError);
    EXPECT_THROW(Folder->FItems.Exchange(0, 0), EInstantError);
    EXPECT_THROW(Folder->FItems.Add(nullptr), EInstantError);
    Folder->FItems.Add(A);
    EXPECT_THROW(Folder->FItems.Add(A), EInstantError) << "one object, one place";
}

TEST(InstantParts, RefuseObjectsOfAnotherClass)
{
    TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>();
    TInstantPtr<TTestNote> Note = InstantCreate<TTestNote>();
    EXPECT_THROW(Folder->FItems.Add(Note), EInstantError);
    EXPECT_NO_THROW(Folder->FItems.Add(InstantCreate<TTestFolder>())) << "a descendant is fine";
    // Works through the general TInstantPart, so that an object of the wrong class gets as far as
    // the check at run time.
    TInstantPart& Part = Folder->FNote;
    EXPECT_THROW(Part.SetValue(InstantCreate<TTestItem>()), EInstantError);
}

TEST(InstantParts, OwnerChangesReachThePartsHook)
{
    TInstantPtr<TTestItem> First = Item(u"first"_s), Second = Item(u"second"_s);
    TInstantPtr<TTestNote> Note = InstantCreate<TTestNote>();
    First->FNote.SetValue(Note);
    // The note moves straight from one owner to the other. Its hook runs once for each owner and
    // is told the previous one, which is how "first" gets into the log.
    Second->FNote.SetValue(Note);
    EXPECT_EQ(Note->Owner(), Second.get());
    EXPECT_EQ(Note->Log, (QStringList{u"owner set"_s, u"owner from first"_s}));
}

TEST(InstantObject, AssignAndCloneCopyPartsDeepAndReferencesByTarget)
{
    // Declared first, so that it outlives the objects created for it here.
    TMemoryConnector Connector;
    TInstantPtr<TTestItem> Target = Item(u"t"_s, u"target"_s);
    Connector.StoreObject(Target.get());

    TInstantPtr<TTestFolder> Source = InstantCreate<TTestFolder>();
    Source->SetId(u"S"_s);
    Source->SetName(u"source"_s);
    Source->FWhen.SetValue(Source.get(), QDateTime(QDate(2024, 2, 29), QTime(13, 45)));
    Source->FNote.Value()->SetText(u"note"_s);
    Source->FLink.SetValue(Target.get());
    TInstantPtr<TTestItem> Child = Item(u"c"_s, u"child"_s);
    // The child names its target by class and id without holding it. In the clone the connector
    // has to find the object.
    Child->FLink.ReferenceObject(u"TTestItem"_s, u"t"_s);
    Source->FItems.Add(Child);
    Source->FLinks.Add(Target.get());

    TInstantPtr<TInstantObject> Copy = Source->Clone(&Connector);
    auto* Folder = InstantCast<TTestFolder>(Copy.get());
    ASSERT_NE(Folder, nullptr);
    // The clone itself gets no id, whereas its parts keep theirs, as the "c" below shows.
    EXPECT_EQ(Folder->Id(), QString()) << "a clone is a new object";
    EXPECT_EQ(Folder->OwnConnector(), &Connector);
    EXPECT_EQ(Folder->Name(), u"source"_s);
    EXPECT_EQ(Folder->FWhen.Value(), Source->FWhen.Value());
    EXPECT_EQ(Folder->FWhen.Value().time(), QTime(13, 45)) << "the wall-clock time, whatever the zone";
    // The value went in as a local time and is held as UTC with the same clock reading, so no
    // conversion may shift the 13:45.
    EXPECT_EQ(Folder->FWhen.Value().timeSpec(), Qt::UTC);
    // Peek returns the part without creating it, so an uncopied note would show up as null in the
    // next check.
    ASSERT_NE(Folder->FNote.Peek(), Source->FNote.Peek());
    EXPECT_EQ(Folder->FNote.Peek()->Text(), u"note"_s);
    EXPECT_EQ(Folder->FNote.Peek()->Owner(), Folder);
    ASSERT_EQ(Folder->FItems.Count(), 1);
    EXPECT_NE(Folder->FItems.Items(0), Child.get());
    EXPECT_EQ(Folder->FItems.Items(0)->Id(), u"c"_s);
    EXPECT_EQ(Folder->FItems.Items(0)->FLink.Value(), Target.get());
    EXPECT_EQ(Folder->FLink.Value(), Target.get());
    EXPECT_EQ(Folder->FLinks.Items(0), Target.get());

    // Changing the source afterwards proves that the clone has items of its own and does not share
    // them.
    Source->FItems.Items(0)->SetName(u"changed"_s);
    EXPECT_EQ(Folder->FItems.Items(0)->Name(), u"child"_s);
}

TEST(InstantReference, LoadsItsTargetOnDemandAndTellsABrokenOne)
{
    TMemoryConnector Connector;
    TInstantPtr<TTestItem> Target = Item(u"t"_s);
    Connector.StoreObject(Target.get());
    TInstantPtr<TTestItem> Holder = InstantCreate<TTestItem>(&Connector);

    EXPECT_EQ(Holder->FLink.Value(), nullptr);
    EXPECT_EQ(Connector.Retrievals, 0) << "nothing to load";
    // Without a target the reference still knows a class, namely the one it was declared with.
    EXPECT_EQ(Holder->FLink.ObjectClassName(), u"TTestItem"_s);

    Holder->FLink.ReferenceObject(u"TTestItem"_s, u"t"_s);
    // ReferenceObject just notes class and id. The object is fetched by the first Value and kept,
    // so two calls cost one retrieval.
    EXPECT_FALSE(Holder->FLink.HasValue());
    EXPECT_EQ(Holder->FLink.Value(), Target.get());
    EXPECT_EQ(Holder->FLink.Value(), Target.get());
    EXPECT_EQ(Connector.Retrievals, 1);
    EXPECT_FALSE(Holder->FLink.IsBroken());

    // The id was never stored, so loading finds nothing. The reference keeps the id, so a caller
    // can still say what is missing.
    Holder->FLink.ReferenceObject(u"TTestItem"_s, u"gone"_s);
    EXPECT_TRUE(Holder->FLink.IsBroken());
    EXPECT_EQ(Holder->FLink.ObjectId(), u"gone"_s) << "a broken reference keeps what it named";

    Holder->FLink.SetValue(nullptr);
    // Setting null also clears the noted class and id, which makes the reference empty rather than
    // broken.
    EXPECT_FALSE(Holder->FLink.HasReference());
    EXPECT_TRUE(Holder->AttributeByName(u"Link"_s).IsDefault());
}

TEST(InstantConnector, ObjectsOutlivingTheirConnectorAreDetached)
{
    // Declared outside the block, so the object is still alive when its connector is destroyed.
    TInstantPtr<TTestItem> Object;
    {
        TMemoryConnector Connector;
        Object = InstantCreate<TTestItem>(&Connector);
        EXPECT_EQ(Object->Connector(), &Connector);
        Object->FNote.Value();
        EXPECT_EQ(Object->FNote.Peek()->Connector(), &Connector) << "parts live in their owner's connector";
    }
    // The connector has to clear this pointer when it goes. Store then fails with a clear error
    // instead of using an object that no longer exists.
    EXPECT_EQ(Object->OwnConnector(), nullptr);
    EXPECT_THROW(Object->Store(), EInstantError);
}

} // namespace

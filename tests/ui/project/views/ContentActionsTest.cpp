/*
 * Checks what the content page offers for the node it shows: its menu, the state of its actions
 * per row, the form behind Alt+Enter and the info panel. Each test fills Folder first and then
 * calls Show, which creates the page on first use and reuses it afterwards. Menu entries and
 * action states are turned into short strings, so one comparison covers text, order, keys and
 * visibility.
 */
#include "ui/project/views/ContentFixture.h"

#include "ui/project/dialogs/FolderEditForm.h"
#include "ui/project/dialogs/FolderEditForms.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

TEST_F(ContentViewTest, TheMenuListsEveryActionInItsPlaceWithItsKeys)
{
    Show(Folder.get());
    QStringList Items;
    // Hidden actions are listed too, which is why both the edit and the view entry appear with
    // Alt+Return.
    for (QAction* Action : Page->ContentMenu()->actions()) {
        QStringList Item{Action->isSeparator() ? u"-"_s : Action->text()};
        if (!Action->shortcut().isEmpty())
            Item << Action->shortcut().toString(QKeySequence::PortableText);
        // Qt derives a missing tooltip from the text without "&" and "...", so only a tooltip of
        // its own is listed. "Valgfri &tillæg..." would give "Valgfri tillæg"; its actual tooltip
        // differs and becomes the third part.
        if (Action->toolTip() != QString(Action->text()).remove(u'&').remove(u"..."_s))
            Item << Action->toolTip();
        Items << Item.join(u" | "_s);
    }
    const QStringList Expected{
        u"&Emne opslag... | F6"_s,
        u"&Indsæt linie | Ins"_s,
        u"Sle&t | Ctrl+Del"_s,
        u"-"_s,
        u"&Klip | Ctrl+X"_s,
        u"K&opier | Ctrl+C"_s,
        u"&Sæt ind | Ctrl+V"_s,
        u"-"_s,
        u"Flyt &op | Alt+Up"_s,
        u"Flyt &ned | Alt+Down"_s,
        u"-"_s,
        u"Omdan til &linier | Ctrl+L"_s,
        u"Omdan til &mappe | Ctrl+M"_s,
        u"-"_s,
        u"&Note... | Ctrl+N"_s,
        u"Valgfri &tillæg... | Ctrl+T | Enhedsrelaterede tillægsydelser"_s,
        u"&Supplerende emner... | Ctrl+G | Mængderelaterede tillægsydelser"_s,
        u"-"_s,
        u"Ignorér materialepris | Ctrl+I"_s,
        u"Ignorér materialepriser"_s,
        u"Ignorér ikke materialepriser"_s,
        u"Ignorér antal | Ctrl+J"_s,
        u"Ignorér antal"_s,
        u"Ignorér ikke antal"_s,
        u"-"_s,
        u"Låst"_s,
        u"Lås"_s,
        u"Lås op"_s,
        u"-"_s,
        u"Aktiv | Ctrl+Space"_s,
        u"Aktivér"_s,
        u"Deaktivér"_s,
        u"-"_s,
        u"Godkendt | Shift+Space"_s,
        u"Godkend"_s,
        u"Godkend ikke"_s,
        u"-"_s,
        u"&Rediger emne | Alt+Return"_s,
        u"&Vis emne | Alt+Return"_s,
        u"&Produktsider | Shift+Return"_s,
        u"&Datablade | Ctrl+Shift+Return"_s,
        u"Debug"_s,
    };
    EXPECT_EQ(Items, Expected);
    // The keys the menu does not show.
    EXPECT_TRUE(Page->SubjectShopperAction()->shortcuts().contains(QKeySequence(Qt::Key_F4)));
    // The menu text uses shortcut(), which gives just the first key, so further keys have to be
    // looked up in shortcuts().
    EXPECT_TRUE(Page->ApprovedToggleAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_FALSE(Page->ContentMenu()->actions().back()->isVisible()) << "Debug only in debug mode";
}

// Per row, the state of: edit subject, view subject, product pages, data sheets, note, extras,
// supplementals, convert to lines, convert to folder, shopper; E shown and enabled, v shown
// but disabled, - hidden.
TEST_F(ContentViewTest, EachRowOffersTheActionsThatApplyToIt)
{
    RegisterFolderEditForms();
    GlobalObjects().GetPreferences().SetDatabaseReadOnly(false);
    AddFolder(Folder.get(), u"Køkken"_s);
    // The product number followed by the assembly code, 1002010000541 and 01, names the assembly.
    AddLine(Folder.get(), MountedProduct + u"01"_s);
    AddLine(Folder.get(), LabourNumber);
    AddLine(Folder.get(), {})->SetText(u"Bemærk"_s);
    // Same order as the rows added above, with one letter per entry of Actions below. "E---EvvEvv"
    // reads: edit subject, note and convert to lines enabled, the next three after edit hidden,
    // the others shown but disabled.
    const std::pair<const char*, QString> Rows[] = {
        {"folder", u"E---EvvEvv"_s},
        {"assembly line", u"v-vEEvvvvv"_s},
        {"labour line", u"v---Evvvvv"_s},
        {"text line", u"----Evvvvv"_s},
    };
    Show(Folder.get());
    const QAction* Actions[] = {
        Page->SubjectEditAction(),       Page->SubjectViewAction(),    Page->ProductPagesAction(),
        Page->DataSheetsAction(),        Page->NoteAction(),           Page->NodeExtrasAction(),
        Page->NodeSupplementalsAction(), Page->ConvertToLinesAction(), Page->ConvertToFolderAction(),
        Page->SubjectShopperAction()};
    for (int Row = 0; Row < 4; ++Row) {
        Focus(Row, u"Text"_s);
        // Brings the actions up to date with the row just focused before their states are read.
        Page->UpdateActions();
        QString State;
        for (const QAction* Action : Actions)
            State += !Action->isVisible() ? u'-' : Action->isEnabled() ? u'E' : u'v';
        EXPECT_EQ(State, Rows[Row].second) << Rows[Row].first;
    }
    // A catalogue opened read-only shows its subjects instead.
    GlobalObjects().GetPreferences().SetDatabaseReadOnly(true);
    // Row 1 is the assembly line, whose edit action was visible and view action hidden while the
    // catalogue was writable; the two now change places.
    Focus(1, u"Text"_s);
    Page->UpdateActions();
    EXPECT_FALSE(Page->SubjectEditAction()->isVisible());
    EXPECT_TRUE(Page->SubjectViewAction()->isVisible());
}

TEST_F(ContentViewTest, AltEnterOnAFolderOpensItsEditForm)
{
    RegisterFolderEditForms();
    AddFolder(Folder.get(), u"Køkken"_s);
    Show(Folder.get());
    Focus(0, u"Text"_s);
    QString Opened;
    // Scheduled before the key press, since the modal form holds Key until it closes. The timer
    // fires in the form's own event loop, notes its class and closes it. If no form opens, Opened
    // stays empty and the comparison below fails.
    QTimer::singleShot(50, Page.get(), [&] {
        if (QWidget* Modal = QApplication::activeModalWidget()) {
            Opened = QString::fromLatin1(Modal->metaObject()->className());
            Modal->close();
        }
    });
    Key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(Opened, QString::fromLatin1(TFolderEditForm::staticMetaObject.className()));
}

} // namespace

namespace {

TEST_F(ContentViewTest, TheInfoPanelShowsTheFoldersNotePropertiesAndOffersFinishingUntilDone)
{
    TFolder* Kitchen = AddFolder(Folder.get(), u"Køkken"_s);
    Kitchen->Note()->SetText(u"Skabelon"_s);
    Kitchen->Note()->SetProperties({u"Rum=Køkken"_s, u"Etage=1"_s});
    Show(Kitchen);
    auto* Finish = Page->findChild<QPushButton*>(u"FinishButton"_s);
    ASSERT_NE(Finish, nullptr);
    EXPECT_TRUE(Page->InfoLabel()->isVisible());
    // Each "Name=Value" property reads "Name: Value", joined by commas in the order set; the
    // note's text "Skabelon" is not part of it.
    EXPECT_EQ(Page->InfoLabel()->text(), u"Rum: Køkken, Etage: 1"_s);
    EXPECT_TRUE(Finish->isVisible());
    EXPECT_FALSE(Finish->isEnabled()) << "finishing is offered only where a project view hosts the page";
    Kitchen->Note()->SetIsCompleted(true);
    // Going to another folder and back makes the page take up the completed state. Finish stays
    // valid, as Show keeps the same page.
    Show(Folder.get());
    Show(Kitchen);
    EXPECT_FALSE(Finish->isVisible());
    // This folder's note was given no properties, so the label has nothing to show.
    Show(Folder.get());
    EXPECT_FALSE(Page->InfoLabel()->isVisible());
}

} // namespace

#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/catalogue/SubjectQueries.h"
#include "Common/Model/project/Folder.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SubjectSearchQueryTest, ThePartsExamplesAndTheirTransformations)
{
    struct TCase
    {
        QString Text;
        bool TextSearch;
        QString Command;
        QVariantMap Parameters;
    } Cases[] = {
        {u"kabel 3x1,5"_s,
         true,
         u"SELECT * FROM ANY TElement WHERE ((Keywords LIKE :Word0 AND Keywords LIKE :Word1)) ORDER BY Id"_s,
         {{u"Word0"_s, u"%kabel%"_s}, {u"Word1"_s, u"%3x1,5%"_s}}},
        {u"123456"_s,
         false,
         u"SELECT * FROM TProduct WHERE ShortNumber = :Number ORDER BY Id"_s,
         {{u"Number"_s, u"123456"_s}}},
        {u"1234567"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Id"_s,
         {{u"Pattern"_s, u"1234567%"_s}}},
        {u"12..34"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Id"_s,
         {{u"Pattern"_s, u"12%34"_s}}},
        {u"abc"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Alias"_s,
         {{u"Pattern"_s, u"abc%"_s}}},
        {u"12+3"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Id"_s,
         {{u"Pattern"_s, u"12+3%"_s}}},
        {u"a\"b"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Alias"_s,
         {{u"Pattern"_s, u"a'b%"_s}}},
        {u"a  b"_s,
         true,
         u"SELECT * FROM ANY TElement WHERE ((Keywords LIKE :Word0 AND Keywords LIKE :Word1 AND Keywords LIKE :Word2)) ORDER BY Id"_s,
         {{u"Word0"_s, u"%a%"_s}, {u"Word1"_s, u"%%"_s}, {u"Word2"_s, u"%b%"_s}}},
    };
    for (const TCase& Case : Cases) {
        const TSubjectQuery Query = BuildSubjectSearchQuery(Case.Text, Case.TextSearch);
        EXPECT_EQ(Query.Command, Case.Command) << Case.Text.toStdString();
        EXPECT_EQ(Query.Parameters, Case.Parameters) << Case.Text.toStdString();
    }
    EXPECT_EQ(BuildStatusQuery(esExamine).Parameters.value(u"Status"_s), 5) << "4 is a candidate";
    EXPECT_THROW(BuildSubjectSearchQuery(QStringList(2000, u"a"_s).join(u' '), true), EBusinessError);
}

class SearchViewTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallCatalogueForms(); }
    TDemoCatalogueState State;
};

TEST_F(SearchViewTest, SearchReportsItsCountAndTheButtonWaitsForAChange)
{
    TSubjectSearchBrowseForm View;
    QAbstractItemModelTester Tester(&View.DataSet().Exposer());
    QStringList Status;
    View.OnShowStatus = [&Status](TSubjectViewForm&, const QString& Text) {
        Status << Text;
    };
    View.SetSearchText(u"pvik3g15"_s);
    View.UpdateActions();
    EXPECT_TRUE(View.SearchButton()->isEnabled());
    View.SearchActionExecute();
    ASSERT_EQ(View.DataSet().ObjectCount(), 3) << "the alias, whatever its case";
    ASSERT_EQ(Status.size(), 1);
    EXPECT_TRUE(Status.front().startsWith(u"3 emner fundet ("_s)) << Status.front().toStdString();
    View.UpdateActions();
    EXPECT_FALSE(View.SearchButton()->isEnabled());
    View.SearchEdit()->setText(u"pvik3g15-"_s);
    EXPECT_TRUE(View.SearchButton()->isEnabled());
    // Keywords: every word somewhere in the text.
    View.SearchTextCheckBox()->setChecked(true);
    View.SetSearchText(u"KABEL hvid"_s);
    View.SearchActionExecute();
    EXPECT_GT(View.DataSet().ObjectCount(), 0);
    View.SetSearchText(u"rør ø16"_s);
    View.SearchActionExecute();
    EXPECT_GT(View.DataSet().ObjectCount(), 0) << "the Danish letters without regard to case";
    TInstantPtr<TFolder> Basket = InstantCreate<TFolder>();
    View.AddSelectionTo(Basket.get());
    EXPECT_EQ(Basket->GetNodeCount(), 1) << "the focused row, nothing being selected";
}

TEST_F(SearchViewTest, NothingFoundKeepsTheTextSelectedAndTheGridAsItWas)
{
    TSubjectSearchBrowseForm View;
    QStringList Status;
    View.OnShowStatus = [&Status](TSubjectViewForm&, const QString& Text) {
        Status << Text;
    };
    View.SetSearchText(u"1001010000107"_s);
    View.SearchActionExecute();
    ASSERT_EQ(View.DataSet().ObjectCount(), 1);
    for (const QString& Text : {u"zz\" OR \"1\"=\"1"_s, u"%_ingen_"_s}) {
        View.SetSearchText(Text);
        View.SearchActionExecute();
        EXPECT_EQ(View.DataSet().ObjectCount(), 0) << Text.toStdString();
        EXPECT_EQ(View.SearchEdit()->selectedText(), Text);
        EXPECT_EQ(Status.back(), u"Ingen emner matcher \"%1\""_s.arg(Text));
    }
    View.SetSearchText(u"   "_s);
    View.SearchActionExecute();
    EXPECT_EQ(Status.back(), u"Ingen emner matcher \"   \""_s) << "blanks run no query";
}

TEST_F(SearchViewTest, StatusListsAndTheCommonStatus)
{
    TSubjectSearchBrowseForm View;
    View.ShowStatus(esExamine);
    EXPECT_EQ(View.SearchMode(), TSubjectSearchBrowseForm::smStatus);
    QList<TInstantObject*> None;
    EXPECT_EQ(TSubjectBrowseForm::CommonStatus(None), 0);
    View.SetSearchText(u"10010100001"_s);
    View.SearchActionExecute();
    ASSERT_GE(View.DataSet().ObjectCount(), 2);
    QList<TInstantObject*> Two = {View.DataSet().Objects(0), View.DataSet().Objects(1)};
    EXPECT_EQ(TSubjectBrowseForm::CommonStatus(Two), 0);
    QList<TInstantObject*> Nothing;
    View.GetSelectedObjects(Nothing);
    ASSERT_EQ(Nothing.size(), 1) << "the focused row";
    EXPECT_EQ(Nothing.front(), View.FocusedObject());
}

} // namespace

/*
 * Sets up a visible grid bound to a folder of test lines, for the grid tests to build on. Show
 * builds everything in order: folder, grid with its columns, exposer, then the lines. It can be
 * called again within a test to start over with a fresh grid. Column and Cell find things by field
 * name, so they keep working after columns have been moved.
 */
#pragma once

#include "support/BindingModel.h"

#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/binding/InstantExposer.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

// A grid shown offscreen over the lines of a folder ("1" to "N", quantity I, unit price 10 I),
// with the columns Number, Text, Quantity and Price.Article.Net, its exposer holding only the
// fields the grid uses.
class GridFixture : public ::testing::Test
{
protected:
    void SetUp() override { Show(3); }

    void Show(int Lines)
    {
        // Clears what an earlier Show left. On the first call the pointers are empty and this does
        // nothing.
        TearDown();
        QLocale::setDefault(QLocale::c());
        Folder = NewBindFolder(Lines);
        Grid = std::make_unique<TTrenqoDBGrid>();
        Grid->AddColumn(QStringLiteral("Number"), QStringLiteral("Nummer"));
        Grid->AddColumn(QStringLiteral("Text"), QStringLiteral("Tekst"));
        Grid->AddColumn(QStringLiteral("Quantity"), QStringLiteral("Antal"));
        Grid->AddColumn(QStringLiteral("Price.Article.Net"), QStringLiteral("Netto"));
        Exposer = std::make_unique<TInstantExposer>();
        // Asks the grid which fields it uses, so the columns must be added before the lines are
        // shown.
        Exposer->OnIncludeField = [this](const QString& Name) {
            return GridUsesField(*Grid, Name);
        };
        Grid->SetDataSet(Exposer.get());
        ShowLines(*Exposer, Folder.get());
        // Fatal makes any breach of the item model rules end the run at once.
        Tester = std::make_unique<QAbstractItemModelTester>(
            Exposer.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        Grid->resize(520, 300);
        Grid->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The grid and the tester both point at the exposer, so they go before it.
        Grid.reset();
        Tester.reset();
        Exposer.reset();
    }

    TTrenqoGridColumn* Column(const char* FieldName) const
    {
        return Grid->ColumnByField(QString::fromLatin1(FieldName));
    }
    QModelIndex Cell(int Row, const char* FieldName) const
    {
        return Grid->NodeOfRecord(Row, Grid->SectionOf(Column(FieldName)));
    }

    TInstantPtr<TBindFolder> Folder;
    std::unique_ptr<TInstantExposer> Exposer;
    std::unique_ptr<QAbstractItemModelTester> Tester;
    std::unique_ptr<TTrenqoDBGrid> Grid;
};

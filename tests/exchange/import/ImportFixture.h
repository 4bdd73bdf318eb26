#pragma once

#include "Common/Model/data/DataContext.h"
#include "Common/Model/suppliers/Contacts.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A copy of the demo's user database, connected, and an application state whose program
// folder holds the shipped scheme file; files of the test are written into the same folder.
class ImportTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString PathOf(const QString& Name) const { return FFolder.filePath(Name); }
    // Writes Bytes into a file of the test folder; its path.
    QString WriteFile(const QString& Name, const QByteArray& Bytes) const;
    TInstantPtr<TSupplier> Supplier(const QString& Id) const;
    TInstantSQLiteConnector& User() const;
    // Every row of the supplier's groups, pricings and its own record, as stored.
    std::vector<QVariantList> Dump(const QString& SupplierId) const;
    int CountRows(const QString& Table, const QString& SupplierId) const;

private:
    QTemporaryDir FFolder;

protected:
    std::unique_ptr<TUserDataContext> FUser;
};

// Lines of a fixed-format discount file laid out as the shipped scheme has them; Latin-1 text
// is turned into the OEM code page.
namespace FixedFile {
QByteArray Header(const QString& SupplierNumber, const QString& Account, int Groups, int Discounts,
                  int Prices, int Total);
QByteArray Group(const QString& Number, const QString& Text, const QString& Discount);
QByteArray ArticleDiscount(const QString& ProductId, const QString& Discount);
QByteArray NetPrice(const QString& ProductId, const QString& Price);
QByteArray LevelledGroup(const QStringList& Numbers, const QStringList& Texts, const QString& Discount);
} // namespace FixedFile

// The bytes of lines joined with CR LF.
QByteArray Lines(const std::vector<QByteArray>& Records);

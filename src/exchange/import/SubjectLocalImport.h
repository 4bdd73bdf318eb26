#pragma once

#include "exchange/import/TabularImporter.h"
#include "exchange/import/TabularProfile.h"
#include <QObject>

#include <QDateTime>

#include <memory>

// The target fields of the import of a project's own articles.
class TSubjectLocalTabularProfile : public TTabularProfile
{
public:
    TSubjectLocalTabularProfile();
};

// One imported article row, published so that a grid can show it.
class TSubjectUpdate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Number MEMBER Number)
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(QString UnitName MEMBER UnitName)
    Q_PROPERTY(double Price MEMBER Price)
    Q_PROPERTY(QDateTime UpdateTime MEMBER UpdateTime)
    Q_PROPERTY(QString SupplierId MEMBER SupplierId)
    Q_PROPERTY(QString DiscountCode MEMBER DiscountCode)

public:
    QString Number;
    QString Text;
    QString UnitName;
    double Price = 0;
    QDateTime UpdateTime;
    QString SupplierId;
    QString DiscountCode;
};

// One TSubjectUpdate per row, stamped with the import time.
class TSubjectLocalImporter : public TTabularImporter<std::unique_ptr<TSubjectUpdate>>
{
public:
    using TTabularImporter::TTabularImporter;
    std::unique_ptr<TSubjectUpdate> CreateObject(TTabularReader& Reader) override;
};

// A price as written in article files: points are thousands separators and dropped, a comma
// is the decimal mark, whatever the locale; 0 for an empty or unconvertible text (so 1.234,50
// is 1234.5 and 1.234 is 1234). A text without a comma that is no number grouped in threes
// after its points has the point as decimal separator (12.5 is 12.5, 0.125 is 0.125).
double ParseLocalPrice(const QString& Text);

#pragma once

#include "foundation/GatewayProtocol.h"

#include <QStringList>

#include <vector>

class TInstantConnector;

// The gateway's reading of the catalogue, on the GUI thread.
class TInstrumentationDomainLink
{
public:
    explicit TInstrumentationDomainLink(TInstantConnector& Catalogue);

    // The catalogue products with these ids in the order named (an id named twice gives the
    // product twice); ids without a product are left out.
    std::vector<TProductDto> GetProducts(const QStringList& Ids);
    // The effective articles of the product with Id (a linked product's target's); none
    // without such a product.
    std::vector<TArticleDto> GetArticles(const QString& Id);

private:
    TInstantConnector& FCatalogue;
};

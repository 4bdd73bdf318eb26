#include "ui/catalogue/WebPageViewFrame.h"

#include "foundation/WebAddress.h"
#include "foundation/forms/AddressOpener.h"
#include "platform/net/NetClient.h"
#include "platform/rtl/Exceptions.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// The text browser over outside sites: what it was given is shown without reading it again,
// everything else is read under the settings (never a local file), and links leave for the
// user's browser.
class TWebPageBrowser : public TNewsBrowser
{
public:
    TWebPageBrowser(const TWebFetch& Settings, QWidget* Parent)
        : TNewsBrowser(Parent)
        , FSettings(Settings)
    {
    }

    // Shows Page as the page at its address; a return to that address in the history shows it
    // again.
    void ShowPage(const TWebPage& Page)
    {
        FPages.insert(Page.Url.adjusted(QUrl::RemoveFragment), Page.Html);
        setSource(Page.Url, QTextDocument::HtmlResource);
    }

    QVariant loadResource(int Type, const QUrl& Name) override
    {
        const QUrl Address = FPageAddress.resolved(Name).adjusted(QUrl::RemoveFragment);
        if (Type == QTextDocument::HtmlResource) {
            FPageAddress = Address;
            FResourceTime.setRemainingTime(FSettings.TimeoutMilliseconds);
            return PageAt(Address);
        }
        // The pictures and style sheets of one page share one time-out, so that a page full of
        // them on a silent server cannot hold the window for long.
        if (!IsWebAddress(Address) || FResourceTime.hasExpired())
            return {};
        TNetRequest Request = WebFetchRequest(Address.toString(), FSettings);
        Request.TimeoutMilliseconds =
            int(std::clamp<qint64>(FResourceTime.remainingTime(), 1, Request.TimeoutMilliseconds));
        try {
            return TNetClient::Get(Request);
        } catch (const Exception&) {
            // A picture or style sheet that cannot be had is left out of the page.
            return {};
        }
    }

protected:
    void LinkClicked(const QUrl& Url) override { OpenWebAddress(LinkTarget(source(), Url)); }

private:
    QString PageAt(const QUrl& Address)
    {
        if (const auto Known = FPages.constFind(Address); Known != FPages.cend())
            return *Known;
        const TWebPage Page = ReadWebPage(Address.toString(), FSettings);
        if (!Page.IsRead())
            return u"<p>Siden kunne ikke hentes.</p>"_s;
        FPages.insert(Address, Page.Html);
        return Page.Html;
    }

    const TWebFetch FSettings;
    QHash<QUrl, QString> FPages;
    // The page being shown, which the addresses of its pictures and style sheets start from.
    QUrl FPageAddress;
    QDeadlineTimer FResourceTime;
};

TWebPageViewFrame::TWebPageViewFrame(const TWebFetch& Settings, QWidget* Parent)
    : QWidget(Parent)
    , FWebBrowser(new TWebPageBrowser(Settings, this))
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FWebBrowser);
    connect(FWebBrowser, &QTextBrowser::forwardAvailable, this,
            [this](bool Enable) { WebBrowserCommandStateChange(NavigateForward, Enable); });
    connect(FWebBrowser, &QTextBrowser::backwardAvailable, this,
            [this](bool Enable) { WebBrowserCommandStateChange(NavigateBack, Enable); });
    connect(FWebBrowser, &QTextBrowser::sourceChanged, this,
            &TWebPageViewFrame::WebBrowserNavigateComplete2);
}

TNewsBrowser* TWebPageViewFrame::WebBrowser() const
{
    return FWebBrowser;
}

void TWebPageViewFrame::SetUrl(const QString& Value)
{
    if (Value == FUrl)
        return;
    FUrl = Value;
    Navigate();
}

void TWebPageViewFrame::ShowPage(const TWebPage& Page)
{
    FUrl = Page.Url.toString();
    FWebBrowser->ShowPage(Page);
}

void TWebPageViewFrame::BackStateChanged()
{
    emit CanGoBackChanged(FCanGoBack);
}

void TWebPageViewFrame::ForwardStateChanged()
{
    emit CanGoForwardChanged(FCanGoForward);
}

void TWebPageViewFrame::Navigate()
{
    FWebBrowser->setSource(QUrl(FUrl), QTextDocument::HtmlResource);
}

void TWebPageViewFrame::WebBrowserCommandStateChange(TBrowserCommand Command, bool Enable)
{
    bool& State = Command == NavigateForward ? FCanGoForward : FCanGoBack;
    if (State == Enable)
        return;
    State = Enable;
    if (Command == NavigateForward)
        ForwardStateChanged();
    else
        BackStateChanged();
}

// The page reached is the one shown: keeping its address is enough, another navigation would
// read it twice and cut the history short.
void TWebPageViewFrame::WebBrowserNavigateComplete2(const QUrl& Reached)
{
    FUrl = Reached.toString();
}

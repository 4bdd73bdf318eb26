#pragma once

#include "foundation/forms/NewsReaderForm.h"
#include "foundation/forms/WebFetch.h"
#include "foundation/forms/WebPages.h"

#include <QString>
#include <QWidget>

class TWebPageBrowser;

// One publisher's page in the product pages window: the program's text browser over pages read
// through the network layer under the window's fetch settings. No script of a page runs, only
// web addresses are read, and a link opens in the user's browser.
class TWebPageViewFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TWebPageViewFrame(const TWebFetch& Settings, QWidget* Parent = nullptr);

    TNewsBrowser* WebBrowser() const;
    const QString& Url() const { return FUrl; }
    // A different address is kept and navigated to.
    void SetUrl(const QString& Value);
    // Shows Page, read already, as the page at its address, without reading it again.
    void ShowPage(const TWebPage& Page);
    bool CanGoBack() const { return FCanGoBack; }
    bool CanGoForward() const { return FCanGoForward; }

signals:
    void CanGoBackChanged(bool Value);
    void CanGoForwardChanged(bool Value);

protected:
    virtual void BackStateChanged();
    virtual void ForwardStateChanged();
    virtual void Navigate();

private:
    // The browser's history commands, as they become possible or not.
    enum TBrowserCommand { NavigateForward = 1, NavigateBack = 2 };
    void WebBrowserCommandStateChange(TBrowserCommand Command, bool Enable);
    void WebBrowserNavigateComplete2(const QUrl& Reached);

    TWebPageBrowser* FWebBrowser;
    QString FUrl;
    bool FCanGoBack = false;
    bool FCanGoForward = false;
};

#pragma once

#include "foundation/forms/TrenqoForm.h"

#include "foundation/NewsReader.h"

#include <QByteArray>
#include <QDateTime>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

class QCheckBox;
class QPushButton;
class QToolButton;

// Fetches a web page for the program's own windows (the network layer installs one), giving up
// after TimeoutMilliseconds; raises Exception when the page cannot be had. Modified, when given,
// takes the time the server says the page last changed (invalid when it says none). It may be
// called on any thread.
using TWebPageFetcher =
    std::function<QByteArray(const QUrl& Url, int TimeoutMilliseconds, QDateTime* Modified)>;
void SetWebPageFetcher(TWebPageFetcher Fetcher);
// The installed fetcher; empty when none is.
const TWebPageFetcher& WebPageFetcher();

// The news page's browser: pages of the web come through the installed fetcher, local files
// are read; without a fetcher a web page shows a link that opens it in the user's browser.
class TNewsBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TNewsBrowser(QWidget* Parent = nullptr);

    QVariant loadResource(int Type, const QUrl& Name) override;

protected:
    // A click on a link to Url, as the page writes it.
    virtual void LinkClicked(const QUrl& Url);
};

// The newsletter dialog "Nyheder": the page with Back and Forward, and a "do not show again"
// check box beside "Luk".
class TNewsReaderForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TNewsReaderForm(QWidget* Parent = nullptr);

    // A width and height above 0 replace the window's own; the page is shown when Url is not
    // empty. True when the check box was shown and ticked.
    static bool Execute(const QString& Url, int Width, int Height, bool ShowDoNotShowAgain);

    TNewsBrowser* Browser() const { return FBrowser; }
    QToolButton* BackButton() const { return FBackButton; }
    QToolButton* ForwardButton() const { return FForwardButton; }
    QCheckBox* HideNewsCheckBox() const { return FHideNewsCheckBox; }
    QPushButton* CloseButton() const { return FCloseButton; }

private:
    TNewsBrowser* FBrowser;
    QToolButton* FBackButton;
    QToolButton* FForwardButton;
    QCheckBox* FHideNewsCheckBox;
    QPushButton* FCloseButton;
};

// The news reader that the GUI installs: the dialog above.
class TGuiNewsReader : public INewsReader
{
public:
    bool Execute(const QString& Url, int Width, int Height, bool ShowDoNotShowAgain) override
    {
        return TNewsReaderForm::Execute(Url, Width, Height, ShowDoNotShowAgain);
    }
    // Through the installed fetcher; invalid without one or when the page cannot be had.
    QDateTime PageTime(const QString& Url) override;
};

/*
 * Shows a news page in a modal dialog and finds out when such a page last changed. One fetcher,
 * shared by the whole process and installed through SetWebPageFetcher, serves both tasks. A click
 * runs through LinkClicked, which resolves the address and passes it to setSource, and that calls
 * loadResource for the content. Without a fetcher, web addresses lead to a notice or the user's
 * browser, so it has to be installed before a dialog opens if pages are to show inside it.
 */
#include "foundation/forms/NewsReaderForm.h"

#include "foundation/WebAddress.h"
#include "foundation/forms/AddressOpener.h"
#include "platform/rtl/Exceptions.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A static inside the function is built on first use, so a caller running during start-up never
// meets an unbuilt object.
TWebPageFetcher& Fetcher()
{
    static TWebPageFetcher Installed;
    return Installed;
}

// The news page and what it links to are read while the user waits for them.
constexpr int NewsPageTimeout = 30000;

// Both values are escaped because an error text or address may hold markup. The two-argument arg
// fills its places in one pass, so a "%2" inside Reason stays as text.
QString NoticePage(const QUrl& Url, const QString& Reason)
{
    const QString Address = Url.toString().toHtmlEscaped();
    return u"<p>%1</p><p><a href=\"%2\">%2</a></p>"_s.arg(Reason.toHtmlEscaped(), Address);
}

} // namespace

void SetWebPageFetcher(TWebPageFetcher Fetcher)
{
    ::Fetcher() = std::move(Fetcher);
}

const TWebPageFetcher& WebPageFetcher()
{
    return Fetcher();
}

TNewsBrowser::TNewsBrowser(QWidget* Parent)
    : QTextBrowser(Parent)
{
    // The browser would otherwise follow links itself and bypass LinkClicked; anchorClicked is
    // still emitted.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &TNewsBrowser::LinkClicked);
}

QVariant TNewsBrowser::loadResource(int Type, const QUrl& Name)
{
    if (IsWebAddress(Name)) {
        if (!Fetcher()) {
            // Only a request for the page itself gets a notice. A picture or style sheet gets an
            // invalid value, as HTML would be no use in its place.
            if (Type == QTextDocument::HtmlResource)
                return NoticePage(Name, u"Siden kan ikke vises her. Klik for at åbne den i din browser."_s);
            return {};
        }
        try {
            // Runs within setSource, so an Exception is turned into a notice here and does not
            // travel up through Qt.
            return Fetcher()(Name, NewsPageTimeout, nullptr);
        } catch (const Exception& Error) {
            if (Type == QTextDocument::HtmlResource)
                return NoticePage(Name, u"Siden kunne ikke hentes: "_s + Error.Message());
            return {};
        }
    }
    if (Name.isLocalFile()) {
        QFile File(Name.toLocalFile());
        if (File.open(QIODevice::ReadOnly))
            return File.readAll();
        return {};
    }
    return QTextBrowser::loadResource(Type, Name);
}

void TNewsBrowser::LinkClicked(const QUrl& Url)
{
    // A relative link is read against the current page: on /news/may.html, june.html becomes
    // /news/june.html. An absolute one is unchanged.
    const QUrl Target = source().resolved(Url);
    // Pages this window cannot fetch open in the user's browser; only web addresses go there.
    if (IsWebAddress(Target) && !Fetcher()) {
        OpenWebAddress(Target);
        return;
    }
    // Other schemes, such as mailto, are ignored.
    if (IsWebAddress(Target) || Target.isLocalFile())
        setSource(Target);
}

TNewsReaderForm::TNewsReaderForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FBrowser(new TNewsBrowser(this))
    , FBackButton(new QToolButton(this))
    , FForwardButton(new QToolButton(this))
    , FHideNewsCheckBox(new QCheckBox(u"Vis ikke dette nyhedsbrev mere"_s, this))
    , FCloseButton(new QPushButton(u"Luk"_s, this))
{
    setWindowTitle(u"Nyheder"_s);
    resize(350, 450);
    auto* Tools = new QToolBar(this);
    FBackButton->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    FBackButton->setToolTip(u"Tilbage"_s);
    FForwardButton->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    FForwardButton->setToolTip(u"Frem"_s);
    // There is no history yet; the browser's availability signals enable the buttons later.
    FBackButton->setEnabled(false);
    FForwardButton->setEnabled(false);
    Tools->addWidget(FBackButton);
    Tools->addWidget(FForwardButton);
    auto* Bottom = new QHBoxLayout;
    Bottom->setContentsMargins(8, 4, 8, 8);
    Bottom->addWidget(FHideNewsCheckBox);
    Bottom->addStretch();
    Bottom->addWidget(FCloseButton);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(Tools);
    Layout->addWidget(FBrowser, 1);
    Layout->addLayout(Bottom);
    FCloseButton->setDefault(true);
    // Clicking the button and pressing Escape both end with mrClose, since Escape presses the
    // cancel button.
    SetModalResult(FCloseButton, mrClose);
    SetCancelButton(FCloseButton);
    connect(FBackButton, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(FForwardButton, &QToolButton::clicked, FBrowser, &QTextBrowser::forward);
    connect(FBrowser, &QTextBrowser::backwardAvailable, FBackButton, &QToolButton::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, FForwardButton, &QToolButton::setEnabled);
}

bool TNewsReaderForm::Execute(const QString& Url, int Width, int Height, bool ShowDoNotShowAgain)
{
    TNewsReaderForm Form;
    // Each side falls back separately: 600 by 0 gives 600 by 450.
    Form.resize(Width > 0 ? Width : Form.width(), Height > 0 ? Height : Form.height());
    Form.FHideNewsCheckBox->setVisible(ShowDoNotShowAgain);
    if (!Url.isEmpty())
        Form.FBrowser->setSource(QUrl::fromUserInput(Url));
    Form.exec();
    return ShowDoNotShowAgain && Form.FHideNewsCheckBox->isChecked();
}

QDateTime TGuiNewsReader::PageTime(const QString& Url)
{
    const QUrl Address = QUrl::fromUserInput(Url);
    // An empty or local address has no server time, so nothing is fetched for it.
    if (!IsWebAddress(Address) || !Fetcher())
        return {};
    QDateTime Modified;
    try {
        // The page's bytes are dropped; only Modified is wanted.
        Fetcher()(Address, NewsPageTimeout, &Modified);
    } catch (const Exception&) {
        return {};
    }
    return Modified;
}

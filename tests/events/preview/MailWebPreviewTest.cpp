/*
 * Checks the rules for showing an invitation mail in a web view, first as plain functions and then
 * through the page that the installed plugin makes. The function tests cover where the security
 * tag goes, which navigations pass, which links may open and what the local scheme answers. The
 * MailWebPreviewView tests give the page HTML through load() and then compare painted pixels,
 * count load starts or ask about a navigation. They need the plugin in its installed folder;
 * SetUp() fails without it.
 */
#include "events/preview/interfaces/PreviewPluginInterfaces.h"
#include "events/preview/views/PreviewPlugins.h"
#include "events/preview/web/MailWebPolicy.h"
#include "support/Await.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The buffer writes into bytes, so the result is a complete PNG in memory, in one flat colour that
// can be recognised in a grabbed view.
QByteArray pngOf(const QColor &color, int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(MailWebPreview, SecurityTagGoesAfterTheFirstLiteralHead)
{
    const QString tag = previewSecurityPolicyTag();
    struct Case
    {
        QString html;
        QString expected;
    };
    // Only the exact lower-case text <head> counts as the place for the tag, and only its first
    // occurrence. <HEAD> and a head with attributes do not match, so there the tag goes to the
    // very front, as it does for a fragment without a head.
    const Case cases[] = {
        {"<p>x</p>", tag + "<p>x</p>"},
        {"<HEAD></HEAD><p>x</p>", tag + "<HEAD></HEAD><p>x</p>"},
        {"<html><head></head></html>", "<html><head>" + tag + "</head></html>"},
        {"<head><head>", "<head>" + tag + "<head>"},
        {"<head lang=\"en\"><p>", tag + "<head lang=\"en\"><p>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withPreviewSecurityTag(c.html), c.expected) << c.html.toStdString();
    EXPECT_TRUE(tag.startsWith(QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; ")));
    // The closing quote after form-action pins it as the last directive. Inline styles stay
    // allowed, which the background of kHeroPage relies on.
    for (const char *directive : {"img-src https: orvo-preview-local:;", "script-src 'none';", "frame-src 'none';",
                                  "form-action 'none';\"", "style-src 'unsafe-inline' https://", "base-uri 'none';"})
        EXPECT_TRUE(tag.contains(QLatin1String(directive))) << directive;
}

TEST(MailWebPreview, NavigationPolicy)
{
    using P = QWebEnginePage;
    struct Case
    {
        const char *url;
        P::NavigationType type;
        bool mainFrame;
        bool allowed;
    };
    // In the main frame only a blank or empty address passes, and only for the types Other and
    // Reload; the same about:blank is refused as a form, typed or redirect navigation. Subframes
    // follow a different rule: https and the local scheme pass for type Other, while http, file,
    // an empty address and a clicked link do not.
    const Case cases[] = {
        {"about:blank", P::NavigationTypeOther, true, true},
        {"", P::NavigationTypeOther, true, true},
        {"https://example.com/", P::NavigationTypeOther, true, false},
        {"https://example.com/", P::NavigationTypeLinkClicked, true, false},
        {"about:blank", P::NavigationTypeFormSubmitted, true, false},
        {"about:blank", P::NavigationTypeTyped, true, false},
        {"about:blank", P::NavigationTypeRedirect, true, false},
        {"about:blank", P::NavigationTypeReload, true, true},
        {"https://example.com/frame", P::NavigationTypeOther, false, true},
        {"orvo-preview-local://hero", P::NavigationTypeOther, false, true},
        {"http://example.com/frame", P::NavigationTypeOther, false, false},
        {"file:///etc/passwd", P::NavigationTypeOther, false, false},
        {"", P::NavigationTypeOther, false, false},
        {"https://example.com/frame", P::NavigationTypeLinkClicked, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(invitationPreviewAllowsNavigation(QUrl(QString::fromLatin1(c.url)), c.type, c.mainFrame), c.allowed)
            << c.url << " type " << int(c.type) << " main " << c.mainFrame;
}

TEST(MailWebPreview, OpenableLinks)
{
    EXPECT_TRUE(isOpenableMailLink(QUrl("https://orvo-tovel.test/rsvp")));
    EXPECT_TRUE(isOpenableMailLink(QUrl("http://example.com")));
    // Three slashes leave the host empty, and an http or https link needs a host.
    EXPECT_FALSE(isOpenableMailLink(QUrl("https:///nohost")));
    EXPECT_FALSE(isOpenableMailLink(QUrl("mailto:a@example.com")));
    EXPECT_FALSE(isOpenableMailLink(QUrl("javascript:alert(1)")));
    EXPECT_FALSE(isOpenableMailLink(QUrl("file:///etc/passwd")));
}

TEST(MailWebPreview, SchemeServesOnlyTheLocalHero)
{
    const InvitationLocalHero png{pngOf(Qt::red), QStringLiteral("image/png"), false};
    struct Case
    {
        const char *name;
        QString url;
        std::optional<InvitationLocalHero> hero;
        bool served;
    };
    const qsizetype max = kMaxPreviewHeroBytes;
    // The address must be exactly the hero with at most a trailing slash; even a bare "?" counts,
    // because QUrl tells an empty query from none. The type is then checked: PNG and JPEG are
    // served, SVG and MP4 are not. The size limit is inclusive. The rows filled with 'x' show that
    // the data is not decoded, only its declared type and length matter.
    const Case cases[] = {
        {"bare", "orvo-preview-local://hero", png, true},
        {"trailing slash", "orvo-preview-local://hero/", png, true},
        {"longer path", "orvo-preview-local://hero/x.png", png, false},
        {"query", "orvo-preview-local://hero?x=1", png, false},
        {"empty query", "orvo-preview-local://hero?", png, false},
        {"fragment", "orvo-preview-local://hero#a", png, false},
        {"other host", "orvo-preview-local://poster", png, false},
        {"port", "orvo-preview-local://hero:8080", png, false},
        {"other scheme", "https://hero", png, false},
        {"no hero", "orvo-preview-local://hero", std::nullopt, false},
        {"svg", "orvo-preview-local://hero", InvitationLocalHero{png.data, "image/svg+xml", false}, false},
        {"mp4", "orvo-preview-local://hero", InvitationLocalHero{png.data, "video/mp4", true}, false},
        {"empty image", "orvo-preview-local://hero", InvitationLocalHero{{}, "image/png", false}, false},
        {"exactly the limit", "orvo-preview-local://hero", InvitationLocalHero{QByteArray(max, 'x'), "image/jpeg", false},
         true},
        {"one byte over", "orvo-preview-local://hero", InvitationLocalHero{QByteArray(max + 1, 'x'), "image/jpeg", false},
         false},
    };
    for (const Case &c : cases) {
        const auto answer = invitationPreviewSchemeAnswer(QUrl(c.url), c.hero);
        EXPECT_EQ(answer.has_value(), c.served) << c.name;
        if (answer && c.hero) {
            EXPECT_EQ(answer->mime, c.hero->mime) << c.name;
            EXPECT_EQ(answer->data.size(), c.hero->data.size()) << c.name;
        }
    }
}

// The mail page the installed plugin makes, as the console gets it. Its web
// view and page are found by class name and driven through Qt's meta-object
// system: the test links neither the plugin's code nor the engine, so the
// engine starts the way it does in the console, late.
std::unique_ptr<InvitationMailPage> pluginMailPage()
{
    // No parent is given, so the unique_ptr is the only owner. If the plugin did not load the
    // pointer is empty, which SetUp() reports.
    InvitationMailWebPlugin *web = PreviewPlugins::installed().mailWeb();
    return std::unique_ptr<InvitationMailPage>(web ? web->makeMailPage(nullptr) : nullptr);
}

// inherits() compares class names at run time and also accepts subclasses, so unlike qobject_cast
// it needs no symbol from the engine. The static_cast relies on the caller: T must be the named
// class or one of its bases. Returns the first match, or null if there is none.
template <typename T>
T *descendantOfClass(QObject &root, const char *className)
{
    for (QObject *child : root.findChildren<QObject *>()) {
        if (child->inherits(className))
            return static_cast<T *>(child);
    }
    return nullptr;
}

// The real web view offscreen: the hero comes through the scheme, scripts do
// not run, identical content does not reload.
class MailWebPreviewView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(preview, nullptr) << "the mail web plugin did not load from "
                                    << PreviewPlugins::installedFolder().toStdString();
        view = descendantOfClass<QWidget>(*preview, "QWebEngineView");
        page = descendantOfClass<QWebEnginePage>(*preview, "QWebEnginePage");
        ASSERT_NE(view, nullptr);
        ASSERT_NE(page, nullptr);
        // The string form of the signal is resolved by name at run time. The spy exists before any
        // setContent(), so it counts every load of the test.
        starts = std::make_unique<QSignalSpy>(page, SIGNAL(loadStarted()));
        // Large enough for both probe points: (60, 60) inside the 120 x 120 hero and (300, 200) on
        // the bare background.
        preview->resize(360, 240);
        preview->show();
    }

    // True only if a load finished and reported success. Content equal to what is already shown
    // starts no load, so such a call would wait the full 20 seconds and return false.
    bool load(const QString &html, const std::optional<InvitationLocalHero> &hero, const QString &token)
    {
        QSignalSpy finished(page, SIGNAL(loadFinished(bool)));
        preview->setContent(html, hero, token, QStringLiteral("dark"));
        return test::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20))
            && finished.first().first().toBool();
    }

    QColor pixelAt(const QPoint &point) { return view->grab().toImage().pixelColor(point); }

    bool waitForPixel(const QPoint &point, const QColor &color)
    {
        // Polls because painting may lag behind loadFinished. Each channel may differ by up to 11,
        // so a red of 220 accepts 209 to 231.
        return test::waitUntil(
            [&] {
                const QColor seen = pixelAt(point);
                return qAbs(seen.red() - color.red()) < 12 && qAbs(seen.green() - color.green()) < 12
                    && qAbs(seen.blue() - color.blue()) < 12;
            },
            std::chrono::seconds(10));
    }

    // view and page point into this object's tree and live only as long as it does. The spy is
    // declared last and so goes first.
    std::unique_ptr<InvitationMailPage> preview = pluginMailPage();
    QWidget *view = nullptr;
    QWebEnginePage *page = nullptr; // used as a QObject and through its vtable only
    std::unique_ptr<QSignalSpy> starts;
};

// The style paints the background dark blue and the script would turn it magenta, so one pixel
// outside the image tells whether the script ran.
const QString kHeroPage = QStringLiteral(
    "<html><head><style>body{margin:0;background:#102030}img{display:block;width:120px;height:120px}</style></head>"
    "<body><img src=\"orvo-preview-local://hero\"><a id=\"go\" href=\"https://example.com\">go</a>"
    "<script>document.body.style.background='#ff00ff'</script></body></html>");

TEST_F(MailWebPreviewView, ShowsTheLocalHeroAndRunsNoScript)
{
    ASSERT_TRUE(load(kHeroPage, InvitationLocalHero{pngOf(QColor(220, 20, 30)), QStringLiteral("image/png"), false},
                     QStringLiteral("token-1")));
    EXPECT_TRUE(waitForPixel(QPoint(60, 60), QColor(220, 20, 30)));
    EXPECT_TRUE(waitForPixel(QPoint(300, 200), QColor(0x10, 0x20, 0x30))); // the script did not run
}

TEST_F(MailWebPreviewView, RefusedHeroLeavesTheImageOut)
{
    // The bytes are the same valid PNG as in the test above; only the declared type differs, so
    // the refusal must come from the type.
    ASSERT_TRUE(load(kHeroPage, InvitationLocalHero{pngOf(QColor(220, 20, 30)), QStringLiteral("image/svg+xml"), false},
                     QStringLiteral("token-svg")));
    // Seeing the background first proves that the page has been painted, so a missing hero below
    // is not just an empty view.
    EXPECT_TRUE(waitForPixel(QPoint(300, 200), QColor(0x10, 0x20, 0x30)));
    // Give a wrongly served image the time the served one needs, then look.
    QElapsedTimer clock;
    clock.start();
    test::waitUntil([&] { return clock.elapsed() > 1500; }, std::chrono::seconds(3));
    const QColor seen = pixelAt(QPoint(60, 60));
    EXPECT_FALSE(seen.red() > 180 && seen.green() < 60) << seen.name().toStdString();
}

TEST_F(MailWebPreviewView, ReloadsOnlyForNewHtmlOrHeroToken)
{
    const std::optional<InvitationLocalHero> none;
    ASSERT_TRUE(load(QStringLiteral("<p>one</p>"), none, QStringLiteral("a")));
    EXPECT_EQ(starts->size(), 1);
    // Only the ground changes, from dark to light, while HTML and token stay the same. load()
    // cannot be used because no loadFinished would come.
    preview->setContent(QStringLiteral("<p>one</p>"), none, QStringLiteral("a"), QStringLiteral("light"));
    test::pauseFor(std::chrono::milliseconds(200));
    EXPECT_EQ(starts->size(), 1);
    EXPECT_EQ(page->property("backgroundColor").value<QColor>(), QColor(245, 245, 245)); // the ground alone only recolours
    // The HTML is unchanged, so the new token alone has to cause this second load.
    ASSERT_TRUE(load(QStringLiteral("<p>one</p>"), none, QStringLiteral("b")));
    EXPECT_EQ(starts->size(), 2);
}

// Takes the desktop's https/http links for the time of a test.
class OpenedLinks : public QObject
{
    Q_OBJECT

public:
    OpenedLinks()
    {
        // QDesktopServices calls the slot by its name, which is why the class needs Q_OBJECT and
        // open() must be a slot.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~OpenedLinks() override
    {
        // The handlers are global to the process and point to this object, so they have to go
        // before it does.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// The page's decisions as the engine asks for them: its protected virtual
// member, reached through a pointer to it (a vtable slot, no symbol).
struct NavigationAsk : QWebEnginePage
{
    static bool ask(QWebEnginePage &page, const QUrl &url, NavigationType type, bool mainFrame)
    {
        // Naming the member through the derived struct satisfies the access rule for protected
        // members. The pointer's type still belongs to QWebEnginePage, so it applies to any page,
        // and the call reaches the override of the plugin's page. No NavigationAsk is ever
        // created.
        return (page.*(&NavigationAsk::acceptNavigationRequest))(url, type, mainFrame);
    }
};

TEST_F(MailWebPreviewView, LinksOpenOnlyInTheBrowserAndTheMailCannotReplaceItself)
{
    // Installed before the first question, since a clicked https link is passed to the desktop and
    // would otherwise open a real browser.
    OpenedLinks opened;
    EXPECT_FALSE(NavigationAsk::ask(*page, QUrl("https://orvo-tovel.test/rsvp"), QWebEnginePage::NavigationTypeLinkClicked, true));
    EXPECT_FALSE(NavigationAsk::ask(*page, QUrl("mailto:a@example.com"), QWebEnginePage::NavigationTypeLinkClicked, true));
    EXPECT_FALSE(NavigationAsk::ask(*page, QUrl("javascript:alert(1)"), QWebEnginePage::NavigationTypeLinkClicked, false));
    // Every click is refused as a navigation, but the https link is also handed on, exactly once;
    // the javascript address is not.
    EXPECT_EQ(opened.urls, (QList<QUrl>{QUrl("https://orvo-tovel.test/rsvp")}));

    // A mail is loaded normally first, so the refusal of the data address concerns replacing a
    // mail already on show.
    ASSERT_TRUE(load(QStringLiteral("<p>mail</p>"), std::nullopt, QStringLiteral("a")));
    EXPECT_FALSE(NavigationAsk::ask(*page, QUrl("data:text/html,<p>other</p>"), QWebEnginePage::NavigationTypeOther, true));
}

} // namespace
} // namespace orvo

#include "MailWebPreviewTest.moc"

#include "events/preview/web/InvitationMailWebPreview.h"
#include "events/preview/web/InvitationPreviewScheme.h"
#include "support/Await.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace orvo {
namespace {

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
    const qsizetype max = InvitationPreviewSchemeHandler::kMaxHeroBytes;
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
        const auto answer = InvitationPreviewSchemeHandler::answer(QUrl(c.url), c.hero);
        EXPECT_EQ(answer.has_value(), c.served) << c.name;
        if (answer && c.hero) {
            EXPECT_EQ(answer->mime, c.hero->mime) << c.name;
            EXPECT_EQ(answer->data.size(), c.hero->data.size()) << c.name;
        }
    }
}

// The real web view offscreen: the hero comes through the scheme, scripts do
// not run, identical content does not reload.
class MailWebPreviewView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preview.resize(360, 240);
        preview.show();
    }

    bool load(const QString &html, const std::optional<InvitationLocalHero> &hero, const QString &token)
    {
        QSignalSpy finished(&preview, &InvitationMailWebPreview::loadFinished);
        preview.setContent(html, hero, token, QStringLiteral("dark"));
        return test::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20))
            && finished.first().first().toBool();
    }

    QColor pixelAt(const QPoint &point) { return preview.view()->grab().toImage().pixelColor(point); }

    bool waitForPixel(const QPoint &point, const QColor &color)
    {
        return test::waitUntil(
            [&] {
                const QColor seen = pixelAt(point);
                return qAbs(seen.red() - color.red()) < 12 && qAbs(seen.green() - color.green()) < 12
                    && qAbs(seen.blue() - color.blue()) < 12;
            },
            std::chrono::seconds(10));
    }

    InvitationMailWebPreview preview;
};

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
    ASSERT_TRUE(load(kHeroPage, InvitationLocalHero{pngOf(QColor(220, 20, 30)), QStringLiteral("image/svg+xml"), false},
                     QStringLiteral("token-svg")));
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
    EXPECT_EQ(preview.loadCount(), 1);
    preview.setContent(QStringLiteral("<p>one</p>"), none, QStringLiteral("a"), QStringLiteral("light"));
    EXPECT_EQ(preview.loadCount(), 1);
    EXPECT_EQ(preview.page()->backgroundColor(), QColor(245, 245, 245)); // the ground alone only recolours
    ASSERT_TRUE(load(QStringLiteral("<p>one</p>"), none, QStringLiteral("b")));
    EXPECT_EQ(preview.loadCount(), 2);
}

// The page's decisions as the engine asks for them.
class NavigationProbe : public InvitationMailWebPage
{
public:
    using InvitationMailWebPage::InvitationMailWebPage;
    bool ask(const QUrl &url, NavigationType type, bool mainFrame) { return acceptNavigationRequest(url, type, mainFrame); }
};

TEST(MailWebPreviewPage, LinksOpenOnlyInTheBrowserAndTheMailCannotReplaceItself)
{
    QWebEngineProfile profile;
    NavigationProbe page(&profile, nullptr);
    QList<QUrl> opened;
    page.setLinkOpener([&](const QUrl &url) { opened.append(url); });
    EXPECT_FALSE(page.ask(QUrl("https://orvo-tovel.test/rsvp"), QWebEnginePage::NavigationTypeLinkClicked, true));
    EXPECT_FALSE(page.ask(QUrl("mailto:a@example.com"), QWebEnginePage::NavigationTypeLinkClicked, true));
    EXPECT_FALSE(page.ask(QUrl("javascript:alert(1)"), QWebEnginePage::NavigationTypeLinkClicked, false));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://orvo-tovel.test/rsvp")}));

    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    page.loadOwnDocument(QStringLiteral("<p>mail</p>"));
    ASSERT_TRUE(test::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_FALSE(page.ask(QUrl("data:text/html,<p>other</p>"), QWebEnginePage::NavigationTypeOther, true));
}

} // namespace
} // namespace orvo

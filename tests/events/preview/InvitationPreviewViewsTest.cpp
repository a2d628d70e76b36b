#include "design/images/TovelImageCache.h"
#include "design/theme/DesignTestSupport.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "events/preview/PreviewStandInTest.h"
#include "events/preview/views/InvitationPreviewContent.h"
#include "events/preview/views/InvitationPreviewPane.h"
#include "events/preview/views/PhoneFrameView.h"
#include "events/preview/views/PreviewText.h"
#include "events/preview/views/PreviewPlugins.h"
#include "support/Await.h"
#include "support/ScreenshotGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using Mode = InvitationPreviewMode;
using Phase = InvitationMailPreviewModel::PhaseCase;

// The static local runs the registration once per process, on the first call; later calls from
// other SetUp() runs do nothing.
void ensureFonts()
{
    static const bool fonts = [] { return registerBundledFonts() > 0; }();
    Q_UNUSED(fonts);
}

// The times are UTC and Paris is at UTC+1 on these March dates, before summer time starts. So
// 18:00Z reads as 7:00 PM, 21:30Z as 10:30 PM and the deadline at 17:00Z as 6:00 PM. Title and
// short description contain an ampersand, and the description also tags, so a text treated as
// markup would no longer match.
EventRow sampleEvent()
{
    EventRow event;
    event.id = QUuid(QStringLiteral("5C0B7A11-3F9E-4B2D-8E61-0F4A2C9D7B35"));
    event.tenantId = kPreviewTenant;
    event.title = QStringLiteral("Spring Salon & Supper");
    event.startsAt = QStringLiteral("2026-03-06T18:00:00Z");
    event.endsAt = QStringLiteral("2026-03-06T21:30:00Z");
    event.timezone = QStringLiteral("Europe/Paris");
    event.venueName = QStringLiteral("Atelier Nord");
    event.address = QStringLiteral("12 Rue des Arts");
    event.city = QStringLiteral("Paris");
    event.eventType = QStringLiteral("dinner");
    event.presentedAs = QStringLiteral("Maison Vert");
    event.descriptionShort = QStringLiteral("We kept you a seat by the window. <b>Come hungry</b> & curious.");
    event.aboutThisEvent = QStringLiteral("A long table, six courses and the spring issue's contributors.");
    event.aboutThisEventEnabled = true;
    event.rsvpDeadline = QStringLiteral("2026-03-03T17:00:00Z");
    event.invitationMediaKind = QStringLiteral("image");
    return event;
}

// The window ground behind the pane, in the console's appearance.
class Backdrop : public QWidget
{
protected:
    // The temporary painter lives until the end of the statement, so it has finished before the
    // handler returns, as Qt requires.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), palette::canvas()); }
};

// Saves name-dark.png and name-light.png under screenshots/events-preview in the working
// directory. A null grab or a failed save fails the test but does not stop the remaining shots.
void shoot(QWidget &window, const QString &name)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/events-preview"));
    QDir().mkpath(dir);
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        ScopedAppearance theme(appearance);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        // The condition turns true only after 300 ms, so this is a pause for repainting in the new
        // appearance; two seconds is just the cap.
        waitUntil([&] { return clock.elapsed() > 300; }, std::chrono::seconds(2));
        const QImage image = window.grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(orvo::test::saveScreenshot(image, dir + u'/' + name
                               + (appearance == Appearance::Dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
    }
}

class InvitationCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureFonts();
        // Expected texts such as "Friday, March 6" and "7:00 PM" need English names and a 12-hour
        // clock, whatever locale the machine has.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Must stay declared before cache: the cache's folder name is taken from root during
    // construction, and reverse destruction lets the cache go before the directory is deleted.
    QTemporaryDir root;
    TovelImageCache cache{root.filePath(QStringLiteral("image-cache")), [] { return std::optional<QUuid>(); }};
};

TEST_F(InvitationCardTest, PhoneFrameMeasuresByScale)
{
    // Sizes are linear in the scale, from 393 x 852 with a 54 high status bar at scale 1: 393 *
    // 0.72 = 282.96, 852 * 0.72 = 613.44 and 54 * 0.72 = 38.88.
    EXPECT_DOUBLE_EQ(PhoneFrameView::frameSize(0.72).width(), 282.96);
    EXPECT_DOUBLE_EQ(PhoneFrameView::frameSize(0.72).height(), 613.44);
    EXPECT_DOUBLE_EQ(PhoneFrameView::statusBarHeight(0.72), 38.88);
    EXPECT_DOUBLE_EQ(PhoneFrameView::frameSize(0.55).width(), 216.15);
    EXPECT_DOUBLE_EQ(PhoneFrameView::frameSize(0.55).height(), 468.6);
    PhoneFrameView frame(0.72, new QWidget);
    // The widget needs whole pixels and rounds up, so 613.44 becomes 614 and the fractional frame
    // still fits.
    EXPECT_EQ(frame.size(), QSize(283, 614));
}

TEST_F(InvitationCardTest, CardTextsArePlainAndComputed)
{
    InvitationPreviewContent card(&cache, {sampleEvent(), QStringLiteral("Orvo Demo Studio"), {}, {}, {}, 0.72});
    const QStringList texts = card.texts();
    // Two names are kept apart: presentedAs gives the "Hosted by" line, the organisation the "via"
    // line and, in capitals, the heading of the note. Venue and street share one line while the
    // city has its own. The description has to come back with its tags and ampersand untouched.
    for (const QString &expected :
         {QStringLiteral("CLOSE"), QStringLiteral("Spring Salon & Supper"), QStringLiteral("Hosted by Maison Vert"),
          QStringLiteral("via Orvo Demo Studio"), QStringLiteral("WHEN"),
          QString::fromUtf8("Friday, March 6 \u00B7 7:00 PM \u2014 10:30 PM"), QStringLiteral("WHERE"),
          QStringLiteral("Atelier Nord, 12 Rue des Arts"), QStringLiteral("Paris"),
          QStringLiteral("A NOTE FROM ORVO DEMO STUDIO"), sampleEvent().descriptionShort.value(),
          QStringLiteral("ABOUT THIS EVENT"), QStringLiteral("RSVP REQUIRED"), QStringLiteral("RSVP by Mar 3, 6:00 PM")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    // The kind is image but neither an address nor a local image is given, so the card falls back
    // to the symbol for that kind.
    EXPECT_EQ(card.heroContent(), InvitationPreviewContent::HeroContent::symbol);
    EXPECT_EQ(card.heroSymbol(), QStringLiteral("photo.fill"));
    EXPECT_FALSE(card.showsWordmark());
}

// The order of precedence is local image, then address, then kind. The getters are read straight
// after construction with no event processing in between, so they report the choice made from the
// inputs and not a finished download.
TEST_F(InvitationCardTest, HeroChoice)
{
    QImage local(40, 50, QImage::Format_RGB32);
    local.fill(Qt::darkCyan);
    struct Case
    {
        const char *name;
        std::optional<QString> kind;
        std::optional<QUrl> url;
        QImage image;
        InvitationPreviewContent::HeroContent content;
        QString symbol;
    };
    const QUrl remote(QStringLiteral("https://media.orvo-tovel.test/hero"));
    using H = InvitationPreviewContent::HeroContent;
    // "Video" with a capital has to count as the video kind. The last case supplies all three
    // inputs, and the local image wins over both the address and the video kind. A symbol name is
    // expected only where the choice is a symbol; elsewhere the string stays empty.
    const Case cases[] = {
        {"no kind, no address", std::nullopt, std::nullopt, {}, H::noMedia, {}},
        {"image kind, nothing cached", QStringLiteral("image"), std::nullopt, {}, H::symbol, "photo.fill"},
        {"video kind, nothing cached", QStringLiteral("Video"), std::nullopt, {}, H::symbol, "play.fill"},
        {"video with an address", QStringLiteral("Video"), remote, {}, H::video, {}},
        {"image with an address", QStringLiteral("image"), remote, {}, H::remoteImage, {}},
        {"local image wins", QStringLiteral("video"), remote, local, H::localImage, {}},
    };
    for (const Case &c : cases) {
        EventRow event = sampleEvent();
        event.invitationMediaKind = c.kind;
        InvitationPreviewContent card(&cache, {event, QStringLiteral("Orvo"), c.url, c.image, {}, 0.55});
        EXPECT_EQ(card.heroContent(), c.content) << c.name;
        EXPECT_EQ(card.heroSymbol(), c.symbol) << c.name;
    }
}

TEST_F(InvitationCardTest, OptionalBlocks)
{
    EventRow event = sampleEvent();
    // The title is a plain string, so empty stands for missing; the fields below are optionals and
    // are reset to no value.
    event.title.clear();
    event.eventType.reset();
    event.rsvpDeadline.reset();
    event.aboutThisEventEnabled.reset();
    event.presentedAs.reset();
    event.venueName.reset();
    event.address.reset();
    // A 25-character name is too long for the heading, which shrinks to "A NOTE" while the name
    // still appears as the signature. The 16 characters of "Orvo Demo Studio" do fit in the
    // heading, so the limit lies between the two.
    InvitationPreviewContent card(&cache, {event, QString(25, QLatin1Char('n')), {}, {}, {}, 0.72});
    const QStringList texts = card.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Untitled Event")));
    EXPECT_TRUE(texts.contains(QStringLiteral("TBC")));
    EXPECT_TRUE(texts.contains(QStringLiteral("A NOTE")));
    EXPECT_TRUE(texts.contains(QString(25, QLatin1Char('n')))); // the signature
    // The about text is still set; an enabled flag without a value counts as off and hides the
    // block.
    EXPECT_FALSE(texts.contains(QStringLiteral("ABOUT THIS EVENT")));
    // The heading does not depend on the deadline; only the "RSVP by" line disappears with it.
    EXPECT_TRUE(texts.contains(QStringLiteral("RSVP REQUIRED")));
    for (const QString &text : texts)
        EXPECT_FALSE(text.startsWith(QStringLiteral("RSVP by"))) << text.toStdString();
}

TEST_F(InvitationCardTest, AboutShowsAtMostFourLines)
{
    EventRow event = sampleEvent();
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines.append(QStringLiteral("Line %1 of the about text").arg(i));
    // Hard line breaks give at least ten lines whatever the font and width, so the limit of four
    // has to take effect.
    event.aboutThisEvent = lines.join(QLatin1Char('\n'));
    auto *card = new InvitationPreviewContent(&cache, {event, QStringLiteral("Orvo"), {}, {}, {}, 0.72});
    PhoneFrameView frame(0.72, card);
    // Showing the frame and handling pending events gives the text its real width before its lines
    // are read.
    frame.show();
    QCoreApplication::processEvents();
    PreviewText *about = nullptr;
    for (PreviewText *text : card->findChildren<PreviewText *>()) {
        // text() returns the whole text even when the display is cut, so it can serve as the key;
        // the cut is visible only in shownLines().
        if (text->text() == event.aboutThisEvent)
            about = text;
    }
    ASSERT_NE(about, nullptr);
    const QStringList shown = about->shownLines();
    // Fatal, because first() and last() below need a non-empty list.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.first(), QStringLiteral("Line 1 of the about text"));
    EXPECT_TRUE(shown.last().endsWith(QChar(0x2026)));
}

TEST(InvitationPreviewPaneLayout, PageScale)
{
    struct Case
    {
        Mode mode;
        double width;
        double scale;
    };
    // Mobile divides the width by 520 and stops at 0.75, which 390 reaches exactly and 600 would
    // exceed (600 / 520 = 1.15). Desktop divides by 760 and stops at 1.0. Both have a floor of
    // 0.2: 100 / 760 = 0.13 and 50 / 520 = 0.10 are raised to it.
    const Case cases[] = {
        {Mode::mobile, 300, 300.0 / 520}, {Mode::mobile, 600, 0.75},        {Mode::mobile, 390, 0.75},
        {Mode::desktop, 600, 600.0 / 760}, {Mode::desktop, 100, 0.2},       {Mode::desktop, 2000, 1.0},
        {Mode::mobile, 50, 0.2},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(InvitationPreviewPane::emailPageScale(c.mode, c.width), c.scale)
            << invitationPreviewModeRaw(c.mode).toStdString() << " " << c.width;
    // A low column still gives the page 160 points before scaling.
    EXPECT_EQ(InvitationPreviewPane::emailPageGeometry(Mode::desktop, QSize(760, 40)), QRect(0, 0, 760, 160));
    // At scale 0.75 the 520 wide page takes 390 of the 600, and the rest is split evenly: (600 -
    // 390) / 2 = 105 on the left.
    EXPECT_EQ(InvitationPreviewPane::emailPageGeometry(Mode::mobile, QSize(600, 500)), QRect(105, 0, 390, 500));
}

class InvitationPreviewPaneTest : public PreviewStandInTest
{
protected:
    void SetUp() override
    {
        // The base comes first because its service() and preview are what the pane tests work
        // with.
        PreviewStandInTest::SetUp();
        ensureFonts();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no pane is built on a
        // cache without a folder.
        ASSERT_TRUE(root.isValid());
    }

    // Nests the card in a phone frame and the frame in the member widget, then hands that to a
    // pane with its own model. The pane becomes a child of parent, so a window on the test's stack
    // deletes it when the test ends. The draft is set while the pane is still in member mode, so
    // it sends no request yet.
    InvitationPreviewPane *makePane(QWidget *parent, qreal minimumHeight = 420, QImage heroImage = {},
                                    PreviewPlugins *plugins = &PreviewPlugins::installed())
    {
        auto *card = new InvitationPreviewContent(
            &cache, {sampleEvent(), QStringLiteral("Orvo Demo Studio"), {}, std::move(heroImage), {}, 0.72});
        auto *member = new QWidget;
        auto *center = new QHBoxLayout(member);
        center->setContentsMargins(0, 8, 0, 24);
        center->addWidget(new PhoneFrameView(0.72, card), 0, Qt::AlignHCenter | Qt::AlignTop);
        auto *pane = new InvitationPreviewPane(new InvitationMailPreviewModel(service()), plugins,
                                               member, minimumHeight, parent);
        // Here event is the fixture's id, equal to the one in sampleEvent(), so the card and the
        // mail describe the same event.
        InvitationMailDraft draft = draftFor(event, QStringLiteral("Spring Salon & Supper"));
        draft.about = QStringLiteral("Six courses, one long table.");
        draft.aboutEnabled = true;
        pane->setDraft(draft);
        return pane;
    }

    // Returns at once if the phase already holds, so it proves progress only when the phase was a
    // different one before the step under test. False means that 15 seconds passed without it.
    bool waitForPhase(InvitationPreviewPane &pane, Phase phase)
    {
        return waitUntil([&] { return pane.model()->phase().value == phase; }, std::chrono::seconds(15));
    }

    QTemporaryDir root;
    TovelImageCache cache{root.filePath(QStringLiteral("image-cache")), [] { return std::optional<QUuid>(); }};
    const QUuid event = QUuid(QStringLiteral("5C0B7A11-3F9E-4B2D-8E61-0F4A2C9D7B35"));
};

TEST_F(InvitationPreviewPaneTest, StartsInMemberModeAndSendsNothingThere)
{
    Backdrop window;
    window.resize(420, 760);
    auto *pane = makePane(&window);
    pane->setGeometry(window.rect());
    window.show();
    EXPECT_EQ(pane->mode(), Mode::member);
    EXPECT_TRUE(pane->modeButton(Mode::member)->isChecked());
    EXPECT_FALSE(pane->modeButton(Mode::mobile)->isChecked());
    EXPECT_FALSE(pane->modeButton(Mode::desktop)->isChecked());
    EXPECT_TRUE(pane->memberContent()->isVisible());
    EXPECT_FALSE(pane->expandButton()->isVisible());
    // A changed title would call for a new mail in an e-mail mode, which makes it a real test of
    // the silence in member mode.
    InvitationMailDraft changed = pane->draft();
    changed.title = QStringLiteral("Another title");
    pane->setDraft(changed);
    QElapsedTimer clock;
    clock.start();
    // The absence of a request cannot be awaited, so one is given half a second to turn up.
    waitUntil([&] { return clock.elapsed() > 500; });
    EXPECT_TRUE(preview->requests.isEmpty());
    EXPECT_EQ(pane->page(), nullptr);
}

TEST_F(InvitationPreviewPaneTest, ExpandOnlyInDesktopAndResetWhenLeaving)
{
    Backdrop window;
    window.resize(820, 700);
    auto *pane = makePane(&window);
    pane->setGeometry(window.rect());
    window.show();
    // Connected before the first click so that both changes are counted.
    QSignalSpy expanded(pane, &InvitationPreviewPane::expandedChanged);
    pane->modeButton(Mode::desktop)->click();
    EXPECT_TRUE(pane->expandButton()->isVisible());
    EXPECT_EQ(pane->expandButton()->text(), QStringLiteral("[ EXPAND ]"));
    pane->expandButton()->click();
    EXPECT_TRUE(pane->isExpanded());
    EXPECT_EQ(pane->expandButton()->text(), QStringLiteral("[ CLOSE ]"));
    pane->modeButton(Mode::mobile)->click();
    EXPECT_FALSE(pane->isExpanded());
    EXPECT_FALSE(pane->expandButton()->isVisible());
    // One signal comes from the click on the button and one from the reset on leaving desktop
    // mode. The check is fatal because last() needs an entry.
    ASSERT_EQ(expanded.size(), 2);
    EXPECT_EQ(expanded.last().first().toBool(), false);
}

TEST_F(InvitationPreviewPaneTest, EmailModesShowProgressThenTheMail)
{
    Backdrop window;
    window.resize(480, 760);
    auto *pane = makePane(&window);
    pane->setGeometry(window.rect());
    window.show();
    // The 400 ms delay holds the answer back while the checks right after the click look for
    // progress; an immediate answer could overtake them.
    preview->plan({localbackend::EventPreviewStandIn::Outcome::rendered, std::chrono::milliseconds(400), 0, {}});
    pane->modeButton(Mode::mobile)->click();
    EXPECT_TRUE(pane->modeButton(Mode::mobile)->isChecked());
    EXPECT_TRUE(pane->showsProgress());
    EXPECT_FALSE(pane->showsPage());
    ASSERT_TRUE(waitForPhase(*pane, Phase::ready));
    EXPECT_TRUE(pane->showsPage());
    EXPECT_FALSE(pane->showsProgress());
    EXPECT_FALSE(pane->failureText());
    EXPECT_FALSE(pane->footnote());
    ASSERT_EQ(preview->requests.size(), 1);

    // Between the two e-mail modes nothing new is asked for.
    pane->modeButton(Mode::desktop)->click();
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return clock.elapsed() > 500; });
    // The mail fetched for mobile serves desktop too, so the count stays at one.
    EXPECT_EQ(preview->requests.size(), 1);
}

// A console without the mail web plugin: the e-mail modes say the preview
// is unavailable instead of a page or an endless spinner; the card stays.
TEST_F(InvitationPreviewPaneTest, WithoutTheWebPluginSaysThePreviewIsUnavailable)
{
    // The folder holds no plugin, so the lookup must fail. Both objects are declared before the
    // window and are therefore destroyed after the pane, which was given a pointer to none.
    QTemporaryDir empty;
    PreviewPlugins none(empty.path());
    Backdrop window;
    window.resize(480, 760);
    auto *pane = makePane(&window, 420, {}, &none);
    pane->setGeometry(window.rect());
    window.show();
    EXPECT_FALSE(pane->unavailableText());
    pane->modeButton(Mode::mobile)->click();
    // The notice is unset until an e-mail mode needs the page, and it may arrive later than the
    // click, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return pane->unavailableText().has_value(); }));
    EXPECT_EQ(pane->unavailableText(), QStringLiteral("E-mail preview unavailable"));
    EXPECT_EQ(pane->page(), nullptr);
    EXPECT_FALSE(pane->showsProgress());
    // The model fetches the mail whether or not a page can show it, so it still reaches ready. The
    // pane must not switch to a page or back to progress at that point.
    ASSERT_TRUE(waitForPhase(*pane, Phase::ready));
    EXPECT_FALSE(pane->showsPage());
    EXPECT_FALSE(pane->showsProgress());
    shoot(window, QStringLiteral("pane-email-unavailable"));
    // The known absence answers at once in the next mode.
    pane->modeButton(Mode::desktop)->click();
    EXPECT_EQ(pane->unavailableText(), QStringLiteral("E-mail preview unavailable"));
    pane->modeButton(Mode::member)->click();
    // The notice belongs to the e-mail modes, so it goes in member mode although the plugin is
    // still absent.
    EXPECT_FALSE(pane->unavailableText());
}

TEST_F(InvitationPreviewPaneTest, FailureShowsAmberTextRetryAndThePreviousMail)
{
    Backdrop window;
    window.resize(480, 760);
    auto *pane = makePane(&window);
    pane->setGeometry(window.rect());
    window.show();
    // The message contains tags and an ampersand and has to reach failureText() unchanged, as
    // plain text.
    preview->plan({localbackend::EventPreviewStandIn::Outcome::refused, {}, 422,
                   QStringLiteral("Title <b>too</b> long & odd")});
    pane->setMode(Mode::mobile);
    ASSERT_TRUE(waitForPhase(*pane, Phase::failed));
    EXPECT_EQ(pane->failureText(), QStringLiteral("Title <b>too</b> long & odd"));
    EXPECT_TRUE(pane->retryButton()->isVisible());
    // Nothing has been rendered yet, so there is no earlier mail to keep on show and no note about
    // one.
    EXPECT_FALSE(pane->showsPage());
    EXPECT_FALSE(pane->previousNote());

    // The refusal was planned for one request only; the retry finds no plan left and is rendered.
    pane->retryButton()->click();
    ASSERT_TRUE(waitForPhase(*pane, Phase::ready));
    InvitationMailDraft changed = pane->draft();
    changed.title = QStringLiteral("Spring Salon, revised");
    // Queued after the retry has finished and before setDraft(), so that it meets the request for
    // the changed title; queued earlier, the retry could have used it up.
    preview->plan({localbackend::EventPreviewStandIn::Outcome::serverError, {}, 0, {}});
    pane->setDraft(changed);
    ASSERT_TRUE(waitForPhase(*pane, Phase::failed));
    // This plan has no message, so the model's own text is shown, unlike the refusal above.
    EXPECT_EQ(pane->failureText(), InvitationMailPreviewModel::notRenderedMessage());
    EXPECT_EQ(pane->previousNote(), QStringLiteral("Showing the previous preview."));
    EXPECT_TRUE(pane->showsPage());
    shoot(window, QStringLiteral("pane-failure-with-previous"));
}

TEST_F(InvitationPreviewPaneTest, Footnotes)
{
    Backdrop window;
    window.resize(480, 760);
    auto *pane = makePane(&window);
    pane->setGeometry(window.rect());
    window.show();
    InvitationMailDraft saved = pane->draft();
    saved.hero = InvitationMailDraft::Hero::saved;
    saved.heroToken = QStringLiteral("tenants/x/events/hero.jpg");
    // Set before the mode changes, so the first request is already made for a draft with the saved
    // hero.
    pane->setDraft(saved);
    pane->setMode(Mode::mobile);
    ASSERT_TRUE(waitForPhase(*pane, Phase::ready));
    EXPECT_EQ(pane->footnote(), QStringLiteral("Artwork could not be included in this preview."));

    // The copy keeps the saved hero and its token, so the video note has to take precedence over
    // the artwork note shown just before.
    InvitationMailDraft still = saved;
    still.heroIsVideo = true;
    still.missingVideoStill = true;
    pane->setDraft(still);
    EXPECT_EQ(pane->footnote(), QStringLiteral("No still for this video yet.")); // while loading too
    // The phase was already ready for the previous draft and could satisfy a wait at once, so the
    // wait is for the HTML revision of this draft.
    ASSERT_TRUE(waitUntil([&] { return pane->model()->htmlRevision() == still.previewRevision(); }));
    EXPECT_EQ(pane->footnote(), QStringLiteral("No still for this video yet."));
}

TEST_F(InvitationPreviewPaneTest, Screenshots)
{
    // A picked hero: a dusk gradient with a low sun.
    QImage hero(400, 520, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is copied into makePane().
        QPainter painter(&hero);
        QLinearGradient sky(0, 0, 0, hero.height());
        sky.setColorAt(0, QColor(38, 52, 94));
        sky.setColorAt(0.6, QColor(201, 112, 84));
        sky.setColorAt(1, QColor(52, 34, 40));
        painter.fillRect(hero.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(250, 214, 150));
        painter.setPen(Qt::NoPen);
        // The sun spans y 270 to 390, across the brightest gradient stop at 0.6 * 520 = 312.
        painter.drawEllipse(QPointF(200, 330), 60, 60);
    }
    Backdrop window;
    window.resize(460, 800);
    auto *pane = makePane(&window, 640, hero);
    pane->setGeometry(window.rect());
    window.show();
    shoot(window, QStringLiteral("pane-member-card"));
    auto *phone = pane->memberContent()->findChild<PhoneFrameView *>();
    ASSERT_NE(phone, nullptr);
    // The scroll range exists only after layout, which the event processing in the shot before has
    // brought about.
    phone->screen()->verticalScrollBar()->setValue(phone->screen()->verticalScrollBar()->maximum());
    shoot(window, QStringLiteral("pane-member-card-scrolled"));

    pane->setMode(Mode::mobile);
    ASSERT_TRUE(waitForPhase(*pane, Phase::ready));
    // Without the plugin the pictures would show the unavailable notice, so the test stops here
    // instead.
    ASSERT_NE(pane->page(), nullptr) << "the mail web plugin did not load";
    QElapsedTimer clock;
    clock.start();
    // Ready means that the mail has arrived, not that the web view has painted it, so the page
    // gets 1.5 seconds before the shot.
    waitUntil([&] { return clock.elapsed() > 1500; }, std::chrono::seconds(3));
    shoot(window, QStringLiteral("pane-email-mobile"));

    Backdrop wide;
    wide.resize(900, 700);
    auto *desktop = makePane(&wide, 560);
    desktop->setGeometry(wide.rect());
    wide.show();
    desktop->setMode(Mode::desktop);
    ASSERT_TRUE(waitForPhase(*desktop, Phase::ready));
    // Sets the shared clock back to zero; without this the elapsed time would already exceed 1.5
    // seconds and the pause would end at once.
    clock.restart();
    waitUntil([&] { return clock.elapsed() > 1500; }, std::chrono::seconds(3));
    shoot(wide, QStringLiteral("pane-email-desktop"));
}

} // namespace
} // namespace orvo::test

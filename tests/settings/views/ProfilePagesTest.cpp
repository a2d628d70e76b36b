// The organisation and account pages, the operator's photo editor and the
// welcome step's card over the demo workspace on the stand-in: the brand
// cards' layouts, captions, ink readings and failures in their card, the
// account's name editor and reference rows, the photo editor's choose,
// retry and remove, and the welcome greeting.
#include "settings/SettingsStateTestSupport.h"

#include "support/OperatorPortraitRows.h"
#include "appstate/AppState.h"
#include "design/images/OperatorPortrait.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/OrvoTransition.h"
#include "settings/BrandImagePrep.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/views/AccountPage.h"
#include "settings/views/BrandArtwork.h"
#include "settings/views/OperatorPhotoEditor.h"
#include "settings/views/OperatorPhotoWelcome.h"
#include "settings/views/OrganisationPage.h"
#include "settings/views/ProfileView.h"
#include "settings/views/SettingsLayout.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

using localbackend::RequestMatch;

class ProfilePagesTest : public SettingsStateTest
{
protected:
    void TearDown() override
    {
        // The widgets hold pointers to the session's stores, so they are destroyed before the base
        // class takes its own state down.
        shown.reset();
        editor.reset();
        SettingsStateTest::TearDown();
    }

    OperatorPortraitStore &portraits() { return session->operatorPortraits(); }
    // Needs a signed-in session, as the user's id is taken out of its optional without a check.
    QUuid actor() const { return *session->appState().workspaceUserId(); }

    // A profile page as the frame builds it, on screen, its profile read.
    ProfileView &page(SettingsProfileSlice slice, bool readOnly = false, const QString &role = QStringLiteral("owner"),
                      int width = 1100)
    {
        // The session's context is copied and just the read-only flag and the role are changed.
        // The store adopts the same copy that the page reads, so the two agree on who is looking.
        m_context = session->context();
        m_context.isReadOnly = readOnly;
        m_context.operatorRole = role;
        store().adoptContext(m_context);
        ProfileInputs inputs;
        inputs.state = &store();
        inputs.appState = &session->appState();
        // The lambda reads the member at each call, so a page sees a later change to m_context.
        inputs.context = [this] { return m_context; };
        inputs.slice = slice;
        inputs.portraits = &portraits();
        // Takes the place of the file panel: it answers with the path picked last, and an empty
        // path means the panel was cancelled. The message is kept so that a test can check what
        // the panel would have said.
        inputs.chooseArtworkFile = [this](QWidget *, const QString &message) {
            panelMessage = message;
            return pickedFile;
        };
        inputs.choosePhotoFile = [this](QWidget *, const QString &) { return pickedFile; };
        // The copy is made before the page builders are added, so the pages they build get the
        // stores and panels but no builders of their own.
        ProfileInputs base = inputs;
        // The summary shows the person's own part, while the account page below adds the reference
        // rows to it.
        inputs.accountSummary = [base](QWidget *parent) -> QWidget * {
            return new AccountPage(base, AccountPage::Part::you, parent);
        };
        inputs.accountPage = [base](QWidget *parent) -> QWidget * {
            return new AccountPage(base, AccountPage::Part::youAndReference, parent);
        };
        inputs.organisationPage = [base](QWidget *parent) -> QWidget * { return new OrganisationPage(base, parent); };
        // The new page is built before the old one is destroyed by the assignment. A test that
        // opens a second page resets `shown` first, so the two do not live side by side.
        shown = std::make_unique<ProfileView>(std::move(inputs));
        shown->resize(width, 1400);
        shown->show();
        // The profile is read here only for someone who manages settings; for others the page
        // stands without that forced load.
        if (ProfileView::isSettingsManager(m_context))
            run(store().loadProfile(true));
        settle();
        return *shown;
    }
    // Waits for the profile's load, the three uploads and the saving of the name. Other work, such
    // as an ink being saved or a photo being stored, is not watched here and needs a wait of its
    // own.
    void settle()
    {
        EXPECT_TRUE(waitUntil(
            [&] {
                return !store().profileLoading() && !store().isUploading(BrandSlot::mark)
                       && !store().isUploading(BrandSlot::wordmark) && !store().isUploading(BrandSlot::wordmarkDark)
                       && !store().operatorNameSaving();
            },
            kStandInFinishes));
        // The store being idle does not mean the page has caught up, so the event loop gets a
        // short while to run.
        QTest::qWait(50);
        // Widgets let go with deleteLater() are still children until this event is delivered.
        // Without it a look-up by name could find a part of the card that has been replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <typename W = QWidget>
    W *find(const QString &name) const
    {
        if (!shown)
            return nullptr;
        // The whole tree under the page is searched and hidden widgets are passed over. A null
        // therefore means "not on screen", whether the widget is hidden or was not built, and old
        // and new widgets of one name are told apart by what shows.
        const QList<W *> found = shown->findChildren<W *>(name);
        for (W *widget : found)
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
    QString text(const QString &name) const
    {
        // A missing label and an empty one both give an empty string, so a test that cares about
        // the difference uses find().
        auto *label = find<QLabel>(name);
        return label ? label->text() : QString();
    }
    OrganisationPage *organisation() const { return find<OrganisationPage>(QStringLiteral("organisationPage")); }
    // A file in the test's folder holding `bytes`, picked by the next panel.
    QString pick(const QByteArray &bytes, const QString &name)
    {
        // The path stays picked until the next pick() or until a test clears it. The file is
        // closed when this function returns, which writes its bytes out before the page opens it.
        pickedFile = folder.filePath(name);
        QFile file(pickedFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return pickedFile;
    }
    static QByteArray png(QSize size) { return portraitPng(size, Qt::darkCyan); }
    std::optional<QString> storedPhoto() { return storedOperatorPortrait(rest(), actor()); }

    TenantContext m_context;
    // Declared as the owner of the page; the raw pointers that find() returns are valid only while
    // this page and the widget in it live.
    std::unique_ptr<ProfileView> shown;
    std::unique_ptr<OperatorPhotoEditor> editor;
    QTemporaryDir folder;
    QString pickedFile;
    // The text given to the artwork panel last; the photo panel does not write to it.
    QString panelMessage;
};

// --- organisation ---

TEST_F(ProfilePagesTest, BrandCardsStandSideBySideFromNineHundredPoints)
{
    page(SettingsProfileSlice::organisation);
    OrganisationPage *org = organisation();
    ASSERT_NE(org, nullptr);
    const struct
    {
        qreal width;
        bool wide;
    } cases[] = {{899, false}, {900, true}, {1100, true}, {640, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // 899 and 900 lie on either side of the switch, and 640 after 1100 checks the way back to
        // the stack. The split must have its answer ready as soon as this call returns.
        org->split()->setMeasuredWidth(c.width);
        EXPECT_EQ(org->split()->showsWide(), c.wide);
        QWidget *mark = org->card(BrandSlot::mark);
        QWidget *white = org->card(BrandSlot::wordmark);
        QWidget *black = org->card(BrandSlot::wordmarkDark);
        ASSERT_TRUE(mark && white && black);
        QWidget *cards = org->split()->shown();
        // The width given to the split does not size its content, so the shown widget is resized
        // to match. Its layout is then activated at once, since the positions are read without
        // waiting for events.
        cards->resize(int(c.width), cards->sizeHint().height());
        cards->layout()->activate();
        if (c.wide) {
            EXPECT_EQ(mark->y(), white->y());
            EXPECT_LT(mark->x(), white->x());
            EXPECT_LT(white->x(), black->x());
            // Whole-pixel widths cannot always share the row evenly, so one pixel of difference is
            // let through.
            EXPECT_LE(std::abs(mark->width() - black->width()), 1) << "the three share the width";
        } else {
            EXPECT_LT(mark->y(), white->y());
            EXPECT_LT(white->y(), black->y());
        }
    }
}

TEST_F(ProfilePagesTest, TheDisplayNameIsLockedAndADashWithoutAProfile)
{
    page(SettingsProfileSlice::organisation);
    EXPECT_EQ(text(QStringLiteral("organisationDisplayName")), tenantRow().value("display_name").toString());
    EXPECT_TRUE(find(QStringLiteral("organisationLockNote")));
    // No profile (an operator's store): the dash, no mark notice.
    store().adoptContext(TenantContext{});
    ProfileInputs inputs;
    inputs.state = &store();
    inputs.appState = &session->appState();
    // page() left the owner's context in m_context, so the store without a profile is what must
    // bring up the dash.
    inputs.context = [this] { return m_context; };
    OrganisationPage bare(inputs);
    bare.show();
    // This page is not the one in `shown`, so find() would not see it.
    QLabel *name = bare.findChild<QLabel *>(QStringLiteral("organisationDisplayName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("\u2014"));
    EXPECT_EQ(bare.findChild<QWidget *>(QStringLiteral("artworkRetryRow-mark")), nullptr);
}

TEST_F(ProfilePagesTest, InkReadingsPlatesAndCaptionsFollowTheProfile)
{
    // Builds a profile in which a single slot has an ink and a source. It is returned as an
    // optional because the BrandInk functions also take the case of no profile.
    const auto profileWith = [](std::optional<QString> ink, std::optional<QString> source, BrandSlot slot) {
        TenantProfile p;
        (slot == BrandSlot::mark ? p.logoInk : slot == BrandSlot::wordmark ? p.logoWordmarkInk : p.logoWordmarkDarkInk) = ink;
        (slot == BrandSlot::mark       ? p.logoInkSource
         : slot == BrandSlot::wordmark ? p.logoWordmarkInkSource
                                       : p.logoWordmarkDarkInkSource) = source;
        return std::optional(p);
    };
    const std::optional<QString> none;
    const QColor dark(0x1A, 0x1A, 0x1A);
    const QColor white(Qt::white);
    const struct
    {
        const char *name;
        // The slot matters as much as the ink. Light ink on the wordmark needs contrast and gets
        // the dark plate; light ink on the dark wordmark gets the same plate but counts as needing
        // none.
        BrandSlot slot;
        // The ink is matched by its exact lower-case word: "Light" reads as NOT ANALYSED and gets
        // the plate of a slot without an ink.
        std::optional<QString> ink;
        std::optional<QString> source;
        const char *reading;
        bool declared;
        bool contrast;
        QColor plate;
    } cases[] = {
        {"light declared", BrandSlot::wordmark, QStringLiteral("light"), QStringLiteral("declared"), "LIGHT \u00B7 DECLARED",
         true, true, dark},
        {"dark detected", BrandSlot::wordmarkDark, QStringLiteral("dark"), none, "DARK \u00B7 DETECTED", false, true, white},
        {"a capital letter", BrandSlot::wordmark, QStringLiteral("Light"), none, "NOT ANALYSED", false, false, white},
        {"declared without an ink", BrandSlot::wordmark, none, QStringLiteral("declared"), "NOT ANALYSED", true, false,
         white},
        {"mixed on white paper", BrandSlot::wordmark, QStringLiteral("mixed"), none, "MIXED \u00B7 DETECTED", false, false,
         white},
        {"light on a black screen", BrandSlot::wordmarkDark, QStringLiteral("light"), none, "LIGHT \u00B7 DETECTED", false,
         false, dark},
        {"no ink on a black screen", BrandSlot::wordmarkDark, none, none, "NOT ANALYSED", false, false, dark},
        {"a light mark", BrandSlot::mark, QStringLiteral("light"), none, "LIGHT \u00B7 DETECTED", false, false, dark},
    };
    // The four answers are checked apart because they do not follow from one another. A declared
    // source without an ink is declared, yet has no reading and needs no contrast.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TenantProfile> p = profileWith(c.ink, c.source, c.slot);
        EXPECT_EQ(BrandInk::reading(p, c.slot), QString::fromUtf8(c.reading));
        EXPECT_EQ(BrandInk::declared(p, c.slot), c.declared);
        EXPECT_EQ(BrandInk::needsContrastPlate(p, c.slot), c.contrast);
        EXPECT_EQ(BrandInk::plate(p, c.slot), c.plate);
    }
    // A mark with a source of its own is on no plate; a blank source counts as none.
    std::optional<TenantProfile> mark = profileWith(QStringLiteral("light"), none, BrandSlot::mark);
    // With light ink and no source the mark would be on the dark plate, so the transparent colour
    // shows that the source is looked at before the ink.
    mark->logoSourceUrl = QStringLiteral("https://cdn.example/logo.png");
    EXPECT_EQ(BrandInk::plate(mark, BrandSlot::mark), QColor(Qt::transparent));
    mark->logoSourceUrl = QStringLiteral("   ");
    // With the source down to spaces the ink decides again, and dark ink gives the white plate.
    mark->logoInk = QStringLiteral("dark");
    EXPECT_EQ(BrandInk::plate(mark, BrandSlot::mark), white);
    EXPECT_EQ(BrandInk::reading(std::nullopt, BrandSlot::mark), QStringLiteral("NOT ANALYSED"));
}

// Pixels of `area` in `image` unlike `ground`: what a symbol drew there.
int inkedPixels(const QImage &image, const QRect &area, const QColor &ground)
{
    int inked = 0;
    // The rectangle's bottom and right are its last pixels inside, so both loops include them. The
    // area must lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The differences of the three channels are added up. Against white, a pixel of 240,
            // 240, 240 differs by 45 and is passed over, while 230, 230, 230 differs by 75 and
            // counts. Slight shading at edges is thus not taken for a symbol.
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue()) > 60)
                ++inked;
        }
    return inked;
}

TEST_F(ProfilePagesTest, TheInkLabelAndTheMarkPlaceholderDrawTheirSymbols)
{
    // The ink label: its reading, then a chevron 4 points on, 8 points of
    // panel after it.
    InkMenuButton ink(QStringLiteral("LIGHT \u00B7 DETECTED"));
    // The distances below hold for a button without spare width, so it takes exactly the size it
    // asks for.
    ink.resize(ink.sizeHint());
    const QImage label = ink.grab().toImage();
    const QRect chevron = ink.chevronRect();
    EXPECT_EQ(chevron.size(), QSize(InkMenuButton::kChevronSide, InkMenuButton::kChevronSide));
    // The last pixel of the chevron is part of it, so 1 more is taken off: width 100 and a last
    // pixel at 91 leave 8.
    EXPECT_EQ(ink.width() - chevron.right() - 1, 8);
    // The chevron starts after 8 points of panel, the text and a gap of 4. A text 120 wide puts it
    // at 132.
    EXPECT_EQ(chevron.left(), 8 + QFontMetrics(ink.font()).horizontalAdvance(ink.text()) + 4);
    // This point lies in the strip to the right of the chevron, where nothing is drawn over the
    // panel.
    const QColor panel = label.pixelColor(ink.width() - 3, ink.height() / 2);
    EXPECT_GT(inkedPixels(label, chevron, panel), 4) << "the chevron is drawn";

    // The mark's tile without artwork shows the building; the round preview
    // is a plain disc.
    const struct
    {
        ArtworkPreview::Shape shape;
        bool symbol;
    } previews[] = {{ArtworkPreview::Shape::tile, true}, {ArtworkPreview::Shape::round, false}};
    for (const auto &p : previews) {
        SCOPED_TRACE(p.symbol ? "tile" : "round");
        ArtworkPreview preview(p.shape, QImage(), Qt::transparent, QString(), nullptr);
        const QImage drawn = preview.grab().toImage();
        const QPoint middle = preview.rect().center();
        // Taken near the top of the middle column, which is inside the disc as well as the tile,
        // and above the square that is searched for a symbol.
        const QColor ground = drawn.pixelColor(middle.x(), 8);
        // The searched square is 24 points a side around the middle. The tile must have drawn
        // something there, and the disc must have left it in its ground colour.
        const int inked = inkedPixels(drawn, QRect(middle - QPoint(12, 12), QSize(24, 24)), ground);
        if (p.symbol)
            EXPECT_GT(inked, 10);
        else
            EXPECT_EQ(inked, 0);
    }
}

TEST_F(ProfilePagesTest, TheMarkNoticeSaysAStoredButUnpreparedMark)
{
    const struct
    {
        const char *name;
        std::optional<QString> logoUrl;
        std::optional<QString> source;
        // Keyed by the slot's name; the entry for "mark" is shown word for word in place of the
        // standard notice.
        QHash<QString, QString> processing;
        std::optional<QString> notice;
    } cases[] = {
        {"a storage path without a source", QStringLiteral("tenants/x/logo.png"), QString(), {},
         QStringLiteral("The image was saved, but it could not be prepared.")},
        {"an address", QStringLiteral("https://cdn.example/logo.png"), QString(), {}, std::nullopt},
        {"spaces only", QStringLiteral("   "), std::nullopt, {}, std::nullopt},
        {"a path with a source", QStringLiteral("tenants/x/logo.png"), QStringLiteral("https://a.example/l.png"), {},
         std::nullopt},
        {"the store's entry first", QStringLiteral("https://cdn.example/logo.png"), QString(),
         {{QStringLiteral("mark"), QStringLiteral("Analysis failed.")}}, QStringLiteral("Analysis failed.")},
    };
    // A storage path with an empty source means stored but not prepared, and gives the notice.
    // Once a source is present, the same path gives none. Spaces alone do not count as a stored
    // mark.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TenantProfile p;
        p.logoUrl = c.logoUrl;
        p.logoSourceUrl = c.source;
        EXPECT_EQ(BrandInk::markNotice(p, c.processing), c.notice);
    }
    EXPECT_EQ(BrandInk::markNotice(std::nullopt, {}), std::nullopt);
}

TEST_F(ProfilePagesTest, EachCardOffersItsStepsByItsArtwork)
{
    // Patched before page() so that the first load reads it: the dark wordmark has no artwork and
    // the wordmark has light ink.
    patchTenantRow({{"logo_wordmark_dark_url", QJsonValue::Null}, {"logo_wordmark_ink", "light"}});
    page(SettingsProfileSlice::organisation);
    // The captions follow from these addresses, so the test stops here if the demo workspace
    // starts out otherwise.
    ASSERT_TRUE(store().logoSignedUrl() && store().wordmarkSignedUrl());
    ASSERT_FALSE(store().wordmarkDarkSignedUrl());
    const auto caption = [&](const char *name) {
        auto *button = find<QAbstractButton>(QString::fromLatin1(name));
        // The placeholder text keeps a missing button apart from one without a caption, and shows
        // up plainly in a failed comparison.
        return button ? button->text() : QStringLiteral("(none)");
    };
    EXPECT_EQ(caption("artworkUpload-mark"), QStringLiteral("[ REPLACE ]"));
    EXPECT_EQ(caption("artworkRemove-mark"), QStringLiteral("(none)")) << "the mark has no removal";
    EXPECT_EQ(caption("artworkUpload-wordmark"), QStringLiteral("[ REPLACE ]"));
    EXPECT_EQ(caption("artworkRemove-wordmark"), QStringLiteral("[ REMOVE ]"));
    EXPECT_EQ(caption("artworkUpload-wordmark_dark"), QStringLiteral("[ UPLOAD ]"));
    EXPECT_EQ(caption("artworkRemove-wordmark_dark"), QStringLiteral("(none)"));
    EXPECT_TRUE(find(QStringLiteral("artworkInk-wordmark")));
    EXPECT_FALSE(find(QStringLiteral("artworkInk-wordmark_dark"))) << "no artwork, no ink";
    EXPECT_EQ(text(QStringLiteral("artworkRequirements-mark")), QStringLiteral("PNG or JPEG. Square, at least 256\u00D7256."));
    EXPECT_EQ(text(QStringLiteral("artworkRequirements-wordmark")),
              QStringLiteral("PNG or JPEG. At least 600px wide. Shown on a contrasting plate."));
    EXPECT_EQ(text(QStringLiteral("artworkRequirements-wordmark_dark")), QStringLiteral("PNG or JPEG. At least 600px wide."));

    // The ink menu: the detected ink checks nothing and AUTO is off.
    auto *ink = find<QToolButton>(QStringLiteral("artworkInk-wordmark"));
    // The menu is used through its pointer from here on, so a missing one has to end the test.
    ASSERT_TRUE(ink && ink->menu());
    EXPECT_TRUE(ink->text().startsWith(QStringLiteral("LIGHT \u00B7 DETECTED")));
    for (QAction *action : ink->menu()->actions())
        EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
    // While the ink is detected, AUTO is off; declaring an ink below turns it on.
    EXPECT_FALSE(ink->menu()->findChild<QAction *>(QStringLiteral("ink-auto"))->isEnabled());

    // Declaring MIXED saves it and the card reads the reloaded profile.
    ink->menu()->findChild<QAction *>(QStringLiteral("ink-mixed"))->trigger();
    settle();
    EXPECT_TRUE(waitUntil([&] { return tenantRow().value("logo_wordmark_ink").toString() == QLatin1String("mixed"); },
                          kStandInFinishes));
    settle();
    // Fetched anew, since settle() also deletes widgets that the reload has replaced.
    ink = find<QToolButton>(QStringLiteral("artworkInk-wordmark"));
    ASSERT_TRUE(ink && ink->menu());
    EXPECT_TRUE(ink->text().startsWith(QStringLiteral("MIXED \u00B7 DECLARED"))) << ink->text().toStdString();
    EXPECT_TRUE(ink->menu()->findChild<QAction *>(QStringLiteral("ink-mixed"))->isChecked());
    EXPECT_TRUE(ink->menu()->findChild<QAction *>(QStringLiteral("ink-auto"))->isEnabled());
}

TEST_F(ProfilePagesTest, UploadsArePreparedAndTheirFailuresSaidInTheCard)
{
    page(SettingsProfileSlice::organisation);
    const QString before = tenantRow().value("logo_url").toString();

    // Refused by its preparation: said in the mark's card, nothing sent.
    pick(png(QSize(300, 200)), QStringLiteral("small.png"));
    // 300 by 200 fails on its height alone, so the refusal comes from the 256 limit and not from
    // the file's format.
    run(organisation()->pickAndUpload(BrandSlot::mark));
    settle();
    EXPECT_EQ(panelMessage, QStringLiteral("Select a logo image"));
    EXPECT_EQ(text(QStringLiteral("artworkError-mark")), QStringLiteral("The mark must be at least 256\u00D7256."));
    EXPECT_EQ(tenantRow().value("logo_url").toString(), before);
    EXPECT_TRUE(standIn.rpcRequests(QStringLiteral("orvo_tovel_update_tenant_logo")).isEmpty());

    // Over the file limit: refused before the file is read.
    QByteArray huge = png(QSize(300, 300));
    // The padding comes after a complete picture that is large enough for a mark. The file's
    // weight is then the only thing that can refuse it.
    huge.append(QByteArray(BrandImagePrep::kMaxFileBytes, '\0'));
    pick(huge, QStringLiteral("huge.png"));
    run(organisation()->pickAndUpload(BrandSlot::mark));
    settle();
    EXPECT_EQ(text(QStringLiteral("artworkError-mark")), QStringLiteral("This image is too large to open."));

    // Cancelled: nothing at all.
    pickedFile.clear();
    // An empty path is what the panel gives on cancelling. The wordmark's card is used because the
    // mark's still carries the failure above.
    run(organisation()->pickAndUpload(BrandSlot::wordmark));
    EXPECT_FALSE(find(QStringLiteral("artworkError-wordmark")));

    // A good mark: stored, and the card's failure gone.
    pick(png(QSize(300, 300)), QStringLiteral("LOGO.JPEG"));
    run(organisation()->pickAndUpload(BrandSlot::mark));
    settle();
    // The new address shows that the upload reached the row. The failure must go with it, or the
    // card would show an old message beside the new mark.
    EXPECT_NE(tenantRow().value("logo_url").toString(), before);
    EXPECT_FALSE(find(QStringLiteral("artworkError-mark")));
    EXPECT_TRUE(tenantRow().value("logo_url").toString().endsWith(QLatin1String(".jpg")))
        << tenantRow().value("logo_url").toString().toStdString();
}

TEST_F(ProfilePagesTest, ARefusedRemovalIsSaidInItsCard)
{
    page(SettingsProfileSlice::organisation);
    // Set after the page's load, so the removal is what meets the refusal. P0001 is PostgreSQL's
    // code for an exception raised in a function.
    standIn.fail(QStringLiteral("orvo_tovel_update_tenant_wordmark"), QStringLiteral("P0001"),
                 QStringLiteral("Refused for the test."));
    find<QAbstractButton>(QStringLiteral("artworkRemove-wordmark"))->click();
    settle();
    EXPECT_FALSE(text(QStringLiteral("artworkError-wordmark")).isEmpty());
    EXPECT_FALSE(tenantRow().value("logo_wordmark_url").isNull()) << "the wordmark stays";
    EXPECT_TRUE(find(QStringLiteral("artworkRemove-wordmark"))) << "and so does its removal";
}

TEST_F(ProfilePagesTest, AReadOnlyWorkspaceTurnsArtworkChangesOffWithTheReason)
{
    page(SettingsProfileSlice::organisation, true);
    // These are the changes open to the two cards named here. Each control must still be there,
    // since one that vanished could not give its reason.
    for (const char *name : {"artworkUpload-mark", "artworkUpload-wordmark", "artworkRemove-wordmark",
                             "artworkInk-mark", "artworkInk-wordmark"}) {
        SCOPED_TRACE(name);
        auto *control = find<QAbstractButton>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->isEnabled());
        EXPECT_FALSE(control->toolTip().isEmpty()) << "the reason is given";
    }
    EXPECT_TRUE(find(QStringLiteral("artworkPreview-mark"))) << "the previews stay";
}

TEST_F(ProfilePagesTest, RetryMarksTheSlotBusyUntilTheProfileIsReadAgain)
{
    // This pair of values is what makes the notice and its retry button appear.
    patchTenantRow({{"logo_url", "tenants/x/logo.png"}, {"logo_source_url", QJsonValue::Null}});
    page(SettingsProfileSlice::organisation);
    auto *again = find<QAbstractButton>(QStringLiteral("artworkRetry-mark"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(text(QStringLiteral("artworkNotice-mark")),
              QStringLiteral("The image was saved, but it could not be prepared."));
    // Taken just before the click, so the later count shows one new analysis however many came
    // before.
    const qsizetype analyses = functionCalls("orvo-ingest-tenant-logo");
    again->click();
    // No event has been handled since the click, so the slot must be marked busy by the click
    // itself. settle() then relies on that flag to wait for the analysis and the reload.
    EXPECT_TRUE(store().isUploading(BrandSlot::mark));
    settle();
    EXPECT_FALSE(store().isUploading(BrandSlot::mark));
    EXPECT_EQ(functionCalls("orvo-ingest-tenant-logo"), analyses + 1);

    // Read-only: the analyser is an edge function the guard refuses.
    shown.reset();
    page(SettingsProfileSlice::organisation, true);
    again = find<QAbstractButton>(QStringLiteral("artworkRetry-mark"));
    // Both outcomes pass: no button at all, or one that is off and gives its reason.
    if (again) {
        EXPECT_FALSE(again->isEnabled());
        EXPECT_FALSE(again->toolTip().isEmpty());
    }
}

// --- account ---

TEST_F(ProfilePagesTest, AnOperatorSeesOnlyTheirOwnCard)
{
    // The role is set through page(), and the body shown must follow from it: the person's own
    // card and photo editor, but no reference rows.
    page(SettingsProfileSlice::account, false, QStringLiteral("operator"));
    EXPECT_EQ(shown->body(), ProfileView::Body::you);
    EXPECT_EQ(text(QStringLiteral("accountRole")), QStringLiteral("OPERATOR"));
    // The name is compared with the context, where the page takes it from.
    EXPECT_EQ(text(QStringLiteral("accountName")), m_context.operatorName);
    EXPECT_FALSE(find(QStringLiteral("accountReference")));
    EXPECT_TRUE(find(QStringLiteral("operatorPhotoEditor")));
}

TEST_F(ProfilePagesTest, TheNameEditorOpensOnTheCurrentNameAndSavesIt)
{
    page(SettingsProfileSlice::account);
    auto *account = find<AccountPage>(QStringLiteral("accountPage"));
    ASSERT_NE(account, nullptr);
    account->editButton()->click();
    ASSERT_TRUE(account->isEditing());
    EXPECT_EQ(account->nameField()->text(), m_context.operatorName);
    account->nameField()->selectAll();
    // Typing replaces the selected name, so the field holds three spaces and nothing else, which
    // must not be savable.
    QTest::keyClicks(account->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(account->saveButton()->isEnabled()) << "spaces only";
    // These keys follow the three spaces already there, so the field holds a name with spaces on
    // both sides. That is enough for saving to be allowed.
    QTest::keyClicks(account->nameField(), QStringLiteral("Ada Marsh "));
    EXPECT_TRUE(account->saveButton()->isEnabled());
    // Cancelled, then opened again: the current name, not the abandoned edit.
    account->cancelButton()->click();
    EXPECT_FALSE(account->isEditing());
    account->editButton()->click();
    // The field is filled from the context at each opening; the text left at the cancel must not
    // come back.
    EXPECT_EQ(account->nameField()->text(), m_context.operatorName);

    account->nameField()->selectAll();
    QTest::keyClicks(account->nameField(), QStringLiteral("Ada Marsh"));
    account->saveButton()->click();
    settle();
    // The editor closes once the save has been answered, which can be later than the store's
    // saving flag clears, so it is waited for separately.
    EXPECT_TRUE(waitUntil([&] { return !account->isEditing(); }, kStandInFinishes));
    EXPECT_FALSE(standIn.rpcRequests(QStringLiteral("orvo_tovel_update_operator_name")).isEmpty());
}

// The saved name shows on the page and in the workspace's context (what the
// operator chip reads), whether its answer came or was lost; one saved on
// another console shows with the next standing check.
TEST_F(ProfilePagesTest, ASavedNameShowsEverywhereItIsShown)
{
    AppState &app = session->appState();
    // Reads the name from the app's own phase and not from m_context, which is a copy and would
    // not change with a save. Outside the ready phase the answer is an empty string.
    const auto contextName = [&] {
        const TenantContext *ready = app.phase().readyContext();
        return ready ? ready->operatorName : QString();
    };
    store().adoptContext(session->context());
    ProfileInputs inputs;
    inputs.state = &store();
    inputs.appState = &app;
    // The page gets the live context for the same reason: a fixed copy would go on giving the old
    // name.
    inputs.context = [&app] {
        const TenantContext *ready = app.phase().readyContext();
        return ready ? *ready : TenantContext{};
    };
    // Built alone, without the frame around it, so its labels are looked up on the page itself and
    // not with find().
    AccountPage account(inputs, AccountPage::Part::you);
    account.show();
    const struct
    {
        const char *name;
        bool lost;
    } table[] = {{"Ada Marsh", false}, {"Bea Holt", true}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        if (c.lost)
            standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_operator_name")),
                             localbackend::Fault::applyThenDrop());
        account.editButton()->click();
        ASSERT_TRUE(account.isEditing());
        account.nameField()->selectAll();
        QTest::keyClicks(account.nameField(), QString::fromLatin1(c.name));
        account.saveButton()->click();
        // Both are waited for because the page and the store finish on their own: the editor has
        // to be closed and the save over before the names are compared.
        ASSERT_TRUE(waitUntil([&] { return !account.isEditing() && !store().operatorNameSaving(); }, kStandInFinishes));
        // Removed before anything else is sent, so the dropped answer affects this save alone.
        standIn.clearFaults();
        EXPECT_EQ(contextName(), QString::fromLatin1(c.name));
        // The rows of the edit left behind go once the event loop turns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Looked up again on each round, as the label is rebuilt when the editor closes.
        auto *shownName = account.findChild<QLabel *>(QStringLiteral("accountName"));
        ASSERT_NE(shownName, nullptr);
        EXPECT_EQ(shownName->text(), QString::fromLatin1(c.name));
    }

    // Another console renames the operator; the standing check carries it.
    await(app.tenant().updateOperatorName(QStringLiteral("Cy Lund")), kStandInFinishes);
    // The rename above went straight to the backend, past the page and its store. The standing
    // check is what brings the new name into the context.
    await(app.checkStandingAccess(), kStandInFinishes);
    EXPECT_EQ(contextName(), QStringLiteral("Cy Lund"));
    EXPECT_TRUE(waitUntil(
        [&] {
            // The page follows the context a little later and may replace its label on the way, so
            // the look-up is repeated in each poll.
            auto *shownName = account.findChild<QLabel *>(QStringLiteral("accountName"));
            return shownName && shownName->text() == QStringLiteral("Cy Lund");
        },
        kStandInFinishes));
}

TEST_F(ProfilePagesTest, TheReferenceRowsDegradeOneByOne)
{
    patchTenantRow({{"status", QJsonValue::Null}, {"created_at", QJsonValue::Null}});
    page(SettingsProfileSlice::account);
    // A missing status leaves a dash in its row, while a missing creation date takes the whole row
    // away. The workspace's id comes from the context and shows regardless.
    EXPECT_EQ(text(QStringLiteral("accountStatus")), QStringLiteral("\u2014"));
    EXPECT_FALSE(find(QStringLiteral("accountCreated")));
    EXPECT_EQ(text(QStringLiteral("accountTenantId")), m_context.tenantId.toString(QUuid::WithoutBraces).toUpper());

    // Language and time zone are fixed, so the dates do not depend on the machine the test runs
    // on.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    const struct
    {
        // A full time stamp, with or without fractions of a second, becomes a written date. A date
        // without a time and a plain word come back just as they were given.
        const char *created;
        const char *shown;
    } dates[] = {
        {"2024-05-01T10:00:00.123Z", "May 1, 2024"},
        {"2024-05-01T10:00:00Z", "May 1, 2024"},
        {"2024-05-01", "2024-05-01"},
        {"yesterday", "yesterday"},
    };
    for (const auto &d : dates)
        EXPECT_EQ(accountCreatedText(QString::fromLatin1(d.created), english, utc), QString::fromLatin1(d.shown))
            << d.created;
}

// --- the photo editor ---

TEST_F(ProfilePagesTest, ThePhotoEditorOffersWhatTheStoreHolds)
{
    const QUuid tenant = session->context().tenantId;
    OperatorPortraitStore &own = portraits();
    // The store is unbound first, so the editor is built with no workspace and no user behind it.
    own.bind(std::nullopt, std::nullopt);
    editor = std::make_unique<OperatorPhotoEditor>(&own, QStringLiteral("Ada Marsh"));
    editor->show();
    // Gives the visible buttons by name in a fixed order, so comparing the list also catches a
    // button that should not be there.
    const auto offered = [&] {
        QStringList names;
        for (QAbstractButton *b : {editor->chooseButton(), editor->removeButton(), editor->retryButton()})
            if (b->isVisible())
                names << b->objectName();
        return names;
    };
    EXPECT_TRUE(offered().isEmpty()) << "unbound: no button at all";

    own.bind(tenant, actor());
    // Binding is told to the editor through events, so they are handled before the buttons are
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(offered(), QStringList{QStringLiteral("operatorPhotoChoose")});

    putOperatorPortrait(rest(), tenant, actor(), png(QSize(64, 64)));
    // The editor's own portrait may be reading already: wait for the entry.
    const auto held = [&](OperatorPortraitStore::Photo::Kind kind) {
        // Forces a new read, since an earlier one could have ended before the photo was put in
        // place. Both conditions are needed: an entry of the right kind may still be waiting on a
        // newer read.
        run(own.load(actor(), true));
        return waitUntil([&] { return !own.isLoading(actor()) && own.photos().value(actor()).kind == kind; },
                         kStandInFinishes);
    };
    EXPECT_TRUE(held(OperatorPortraitStore::Photo::Kind::image));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("operatorPhotoChoose"), QStringLiteral("operatorPhotoRemove")}));

    // A failed read: retry and the muted line.
    putOperatorPortrait(rest(), tenant, actor(), QByteArray("not a picture"));
    // Drops the picture held from the step before, so the failed entry can come only from reading
    // the bad bytes.
    own.forget(actor());
    EXPECT_TRUE(held(OperatorPortraitStore::Photo::Kind::failed));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("operatorPhotoChoose"), QStringLiteral("operatorPhotoRetry")}));
    EXPECT_EQ(editor->messageLabel()->text(), QStringLiteral("Your photo could not be loaded."));
    // The stored photo is made good before the click, so the retry has something to find.
    putOperatorPortrait(rest(), tenant, actor(), png(QSize(64, 64)));
    editor->retryButton()->click();
    // Checked before events are handled: right after the click there is either no entry or one
    // that is not failed. Otherwise the wait below could take the old failure for the end of the
    // retry.
    EXPECT_FALSE(own.photos().contains(actor()) && own.photos().value(actor()).kind
                                                      == OperatorPortraitStore::Photo::Kind::failed)
        << "the failed entry goes first";
    // The entry's presence is part of the condition, because just after the click nothing may be
    // loading and nothing held.
    EXPECT_TRUE(waitUntil([&] { return !own.isLoading(actor()) && own.photos().contains(actor()); }, kStandInFinishes));
    EXPECT_EQ(own.photos().value(actor()).kind, OperatorPortraitStore::Photo::Kind::image);
    EXPECT_FALSE(editor->messageLabel()->isVisible());
}

TEST_F(ProfilePagesTest, ThePhotoEditorChoosesAndRemovesThroughTheStore)
{
    // This local name hides the fixture's store(); from here on it means the portrait store.
    OperatorPortraitStore &store = portraits();
    store.bind(session->context().tenantId, actor());
    editor = std::make_unique<OperatorPhotoEditor>(&store, QStringLiteral("Ada Marsh"), OperatorPhotoEditor::PhotoSaved{},
                                                   [this](QWidget *) { return pickedFile; });
    editor->show();

    // Not a picture: the prepared message, nothing sent. (The preparation
    // may end before the click returns, so only its end is checked.)
    pick(QByteArray("name,city\nAda,Paris\n"), QStringLiteral("photo.png"));
    editor->chooseButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !editor->isSaving(); }, kStandInFinishes));
    // The editor's own sentence comes first and the reason from the preparation follows it.
    EXPECT_EQ(editor->error(), QStringLiteral("Your photo could not be saved. Could not read the selected image."));
    EXPECT_FALSE(storedPhoto());

    // A photo: prepared small, held while its save is on its way, stored,
    // the error gone.
    standIn.suspendNext(QStringLiteral("orvo_tovel_set_operator_portrait"));
    pick(png(QSize(800, 600)), QStringLiteral("me.png"));
    editor->chooseButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(editor->isSaving());
    // Held input is what tells others that leaving now would lose something; it must be gone again
    // once the photo is stored.
    EXPECT_TRUE(editor->holdsInput()) << "the picked photo is held while it is on its way";
    standIn.releaseSuspended();
    EXPECT_TRUE(waitUntil([&] { return !editor->isSaving(); }, kStandInFinishes));
    EXPECT_FALSE(editor->error());
    ASSERT_TRUE(storedPhoto());
    // The photo is kept as base64 text, so it is decoded before its size can be read.
    const QImage stored = QImage::fromData(QByteArray::fromBase64(storedPhoto()->toLatin1()));
    // The longer side is brought down to 240 and the shape is kept: 800 by 600 times 0.3 is 240 by
    // 180.
    EXPECT_EQ(stored.size(), QSize(240, 180));
    EXPECT_TRUE(editor->removeButton()->isVisible());
    EXPECT_FALSE(editor->holdsInput());

    // Removed at once, without a question.
    editor->removeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !editor->isSaving(); }, kStandInFinishes));
    EXPECT_FALSE(storedPhoto());
    EXPECT_FALSE(editor->removeButton()->isVisible());
}

// --- the welcome step ---

TEST_F(ProfilePagesTest, TheWelcomeGreetsByTheFirstName)
{
    // The greeting uses the first word between spaces and skips spaces in front. A name of spaces
    // alone has no such word and is used as it stands, which gives four spaces before the full
    // stop. A tab does not part words.
    const struct
    {
        const char *name;
        const char *greeting;
    } names[] = {
        {"Ada Marsh", "Welcome, Ada."},
        {"  Ada  Lovelace Marsh", "Welcome, Ada."},
        {"", "Welcome, ."},
        {"   ", "Welcome,    ."},
        {"Ada\tMarsh", "Welcome, Ada\tMarsh."},
    };
    for (const auto &n : names)
        EXPECT_EQ(OperatorPhotoWelcome::greeting(QString::fromUtf8(n.name)), QString::fromUtf8(n.greeting)) << n.name;
    // No workspace name and an empty one give the plain sentence. Two spaces count as a name and
    // are set in as they are.
    EXPECT_EQ(OperatorPhotoWelcome::subtitle(std::nullopt), QStringLiteral("Choose the photo your team will see beside your work."));
    EXPECT_EQ(OperatorPhotoWelcome::subtitle(QString()), QStringLiteral("Choose the photo your team will see beside your work."));
    EXPECT_EQ(OperatorPhotoWelcome::subtitle(QStringLiteral("  ")),
              QStringLiteral("Choose the photo your teammates at    will see beside your work."));
}

TEST_F(ProfilePagesTest, TheWelcomeEditorStoresThePhotoThenFinishesTheStep)
{
    OperatorPhotoWelcome card(&session->appState(), session->context().tenantId, actor(), QStringLiteral("Ada Marsh"),
                              QStringLiteral("Studio North"), [this](QWidget *) { return pickedFile; });
    card.resize(800, 700);
    card.show();
    OperatorPhotoEditor *welcome = card.editor();
    // The card sets its editor up for the welcome step, which offers the choice alone, without
    // remove or retry.
    ASSERT_TRUE(welcome->isWelcome());
    EXPECT_TRUE(welcome->chooseButton()->isVisible());
    EXPECT_FALSE(welcome->removeButton()->isVisible());
    EXPECT_FALSE(welcome->retryButton()->isVisible());
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("welcomeTitle"))->text(), QStringLiteral("Welcome, Ada."));

    // While it is stored the chosen photo shows in its own colours, not
    // greyed with the controls.
    standIn.suspendNext(QStringLiteral("orvo_tovel_set_operator_portrait"));
    pick(png(QSize(400, 400)), QStringLiteral("me.png"));
    welcome->chooseButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    // Checked while the request is still held back, so the preview must come from the picked file
    // and not from the stored photo.
    EXPECT_FALSE(welcome->preview().isNull()) << "the chosen photo shows at once";
    auto *preview = card.findChild<QLabel *>(QStringLiteral("operatorPhotoPreview"));
    ASSERT_TRUE(preview && preview->isVisible());
    const QImage shownPhoto = preview->grab().toImage();
    // The picked picture is a single colour, so one pixel in the middle is enough. A count of 0
    // means it lies within the helper's tolerance of that colour, which a greyed picture would
    // not.
    EXPECT_EQ(inkedPixels(shownPhoto, QRect(shownPhoto.rect().center(), QSize(1, 1)), QColor(Qt::darkCyan)), 0)
        << shownPhoto.pixelColor(shownPhoto.rect().center()).name().toStdString();
    EXPECT_FALSE(welcome->chooseButton()->isEnabled());
    standIn.releaseSuspended();
    // The confirmation can come while the editor still counts as saving. The later wait lets the
    // saving end, and the last check makes sure the confirmation outlasts it.
    EXPECT_TRUE(waitUntil([&] { return welcome->isConfirmed(); }, kStandInFinishes));
    EXPECT_EQ(welcome->statusLabel()->text(), QStringLiteral("Profile photo saved"));
    EXPECT_FALSE(welcome->chooseButton()->isVisible()) << "the choice does not come back";
    EXPECT_TRUE(storedPhoto());
    EXPECT_TRUE(waitUntil([&] { return !welcome->isSaving(); }, kStandInFinishes));
    EXPECT_TRUE(welcome->isConfirmed());
}

TEST_F(ProfilePagesTest, TheWelcomeCardKeepsItsGapsWhateverItsTextWraps)
{
    // A workspace name that wraps the subtitle onto a second line in the
    // card's 440 points, though not in the window's width.
    const struct
    {
        const char *name;
        QSize window;
        // The name goes into the subtitle and decides how far it wraps; without one the subtitle
        // is short enough for a single line.
        std::optional<QString> workspace;
    } cases[] = {
        {"one line", QSize(900, 700), std::nullopt},
        {"wrapped in the card", QSize(900, 700), QStringLiteral("Orvo Demo Studio")},
        {"a narrow window", QSize(420, 760), QStringLiteral("Orvo Demo Studio North and South")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OperatorPhotoWelcome card(&session->appState(), session->context().tenantId, actor(),
                                  QStringLiteral("Mira Castell"), c.workspace, [this](QWidget *) { return pickedFile; });
        card.resize(c.window);
        card.show();
        OperatorPhotoEditor *welcome = card.editor();
        ASSERT_TRUE(waitUntil([&] { return welcome->chooseButton()->isVisible(); }, kStandInFinishes));
        // The layout is finished by posted events, so they are handled before positions are
        // measured.
        QCoreApplication::processEvents();
        const QWidget *portrait = welcome->portrait()->parentWidget();
        // Both rectangles are mapped into the card, because the portrait and the button need not
        // share a parent and their own coordinates could not be compared.
        const QRect photo(portrait->mapTo(&card, QPoint()), portrait->size());
        const QRect choose(welcome->chooseButton()->mapTo(&card, QPoint()), welcome->chooseButton()->size());
        // QRect::bottom() is the last row inside, so 1 more is taken off: a bottom at 199 and a
        // top at 216 leave a gap of 16.
        EXPECT_EQ(choose.top() - photo.bottom() - 1, 16) << "between the portrait and the choice";
        auto *subtitle = card.findChild<QLabel *>(QStringLiteral("welcomeSubtitle"));
        // A label squeezed below the height its width asks for would cut its last line, so the
        // height is compared at the width it really got.
        EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width())) << "every line of it shows";
        EXPECT_LE(card.findChild<QWidget *>(QStringLiteral("welcomeCard"))->width(), 440);
    }
}

TEST_F(ProfilePagesTest, TheWelcomeConfirmationFadesInUnlessMotionIsReduced)
{
    // The motion setting is shared by the whole process. A destructor puts it back even when a
    // failed ASSERT leaves the test early, so later tests are not affected.
    struct MotionRestored
    {
        ~MotionRestored() { MotionPreference::shared().setReduceMotionOverride(std::nullopt); }
    } restored;
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "motion reduced" : "motion on");
        // Set before the card is built, so the card works under this setting from its start.
        MotionPreference::shared().setReduceMotionOverride(reduced);
        OperatorPhotoWelcome card(&session->appState(), session->context().tenantId, actor(),
                                  QStringLiteral("Ada Marsh"), std::nullopt, [this](QWidget *) { return pickedFile; });
        card.resize(800, 700);
        card.show();
        OperatorPhotoEditor *welcome = card.editor();
        QList<qreal> opacities;
        // Connected before the photo is chosen, so the list holds the fade from its first value.
        // The card is the context object, so the connection ends with it.
        QObject::connect(welcome->confirmation(), &OrvoTransition::valueChanged, &card,
                         [&opacities](qreal value) { opacities << value; });
        pick(png(QSize(400, 400)), QStringLiteral("me.png"));
        ASSERT_TRUE(waitUntil([&] { return welcome->chooseButton()->isVisible(); }, kStandInFinishes));
        welcome->chooseButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !welcome->isSaving(); }, kStandInFinishes));
        ASSERT_TRUE(welcome->isConfirmed()) << welcome->error().value_or(QString()).toStdString();
        auto *mark = card.findChild<QLabel *>(QStringLiteral("operatorPhotoSavedMark"));
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->isVisible());
        EXPECT_FALSE(mark->pixmap().isNull()) << "the check mark is a symbol";
        // This is read as soon as saving is over, with no further wait, so the editor has to count
        // as saving until the fade has reached its end.
        EXPECT_EQ(welcome->confirmation()->value(), 1.0);
        if (reduced) {
            // With motion reduced the value must stand at 1 without a single change being
            // reported; a fade made very short would still fail here.
            EXPECT_TRUE(opacities.isEmpty()) << "shown at once";
        } else {
            ASSERT_FALSE(opacities.isEmpty());
            // The fade has to start from nothing, pass through a value in between and end in full
            // view. The middle value is what tells a fade from a jump between 0 and 1.
            EXPECT_EQ(opacities.first(), 0.0);
            EXPECT_TRUE(std::any_of(opacities.cbegin(), opacities.cend(), [](qreal v) { return v > 0 && v < 1; }))
                << "a fade, not a jump";
            EXPECT_EQ(opacities.last(), 1.0);
        }
    }
}

} // namespace
} // namespace orvo::test

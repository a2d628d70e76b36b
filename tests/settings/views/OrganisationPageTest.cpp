// The organisation page over the demo workspace on the stand-in: the brand
// cards' layouts, captions, ink readings and failures in their card.
#include "ProfilePagesTestSupport.h"

#include "settings/BrandImagePrep.h"
#include "settings/views/BrandArtwork.h"
#include "settings/views/SettingsLayout.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace orvo::test {
namespace {

// The split is given exact widths, so the switch is checked right at its edge: 899 must stack the
// cards and 900 must set them in a row. The table ends on 640 after 1100, which also covers going
// back from the row to the stack.
TEST_F(ProfilePagesTest, BrandCardsStandSideBySideFromNineHundredPoints)
{
    // A failure said in one card makes it the tallest.
    store().setBrandActionError(BrandSlot::wordmarkDark, QStringLiteral("The change was not saved. Please try again."));
    // The error is put in the store before the page is built. The height checks below then compare
    // a card with an extra line against two cards without one.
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
        // The arrangement is read back straight after this call, with no turn of the event loop
        // between, so the split has to choose it within the call.
        org->split()->setMeasuredWidth(c.width);
        EXPECT_EQ(org->split()->showsWide(), c.wide);
        // The cards are asked for after the width is set, and again on each round, so the checks
        // do not rest on pointers taken under another arrangement.
        QWidget *mark = org->card(BrandSlot::mark);
        QWidget *white = org->card(BrandSlot::wordmark);
        QWidget *black = org->card(BrandSlot::wordmarkDark);
        ASSERT_TRUE(mark && white && black);
        QWidget *cards = org->split()->shown();
        // The split was told a width but its content was not resized by that, so the shown widget
        // gets the same width here. Activating the layout places the cards now; a dirty layout
        // would otherwise wait for a posted event and the positions read below could be old.
        cards->resize(int(c.width), cards->sizeHint().height());
        cards->layout()->activate();
        if (c.wide) {
            EXPECT_EQ(mark->y(), white->y());
            EXPECT_LT(mark->x(), white->x());
            EXPECT_LT(white->x(), black->x());
            // The width left after the gaps need not divide by three, so whole-pixel widths may
            // differ by one.
            EXPECT_LE(std::abs(mark->width() - black->width()), 1) << "the three share the width";
            EXPECT_EQ(mark->height(), black->height()) << "the row's cards end level";
            EXPECT_EQ(white->height(), black->height()) << "the row's cards end level";
            // A card drawn taller keeps its parts at the top: its last line
            // ends where it ends in the card's own height.
            for (BrandSlot slot : {BrandSlot::mark, BrandSlot::wordmark}) {
                // The dark wordmark's card is left out because it carries the error and sets the
                // row's height. The other two are the ones drawn taller than they need.
                QWidget *card = org->card(slot);
                const QWidget *requirements =
                    card->findChild<QWidget *>(QStringLiteral("artworkRequirements-") + brandSlotWireValue(slot));
                ASSERT_TRUE(requirements);
                // Wrapped text makes a card's height depend on its width, so the height is asked
                // for at the width it really has. The size hint serves a card whose height does
                // not vary that way.
                const int own = card->hasHeightForWidth() ? card->heightForWidth(card->width())
                                                          : card->sizeHint().height();
                // The label's lower edge is mapped into the card and 24 points are added for the
                // space below it. With an own height of 300 the edge may lie at 277 at most, since
                // 277 + 24 is 301. Spare height shared out between the parts would push the label
                // past that.
                EXPECT_LE(requirements->mapTo(card, QPoint(0, requirements->height())).y() + 24, own + 1)
                    << brandSlotWireValue(slot).toStdString();
            }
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
    // This still answers m_context, which is left as it was. The dash must therefore come from the
    // store having no profile and not from an empty context.
    inputs.context = [this] { return m_context; };
    OrganisationPage bare(inputs);
    bare.show();
    QLabel *name = bare.findChild<QLabel *>(QStringLiteral("organisationDisplayName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("\u2014"));
    // findChild also returns hidden widgets, so a null here means the row was not built at all.
    EXPECT_EQ(bare.findChild<QWidget *>(QStringLiteral("artworkRetryRow-mark")), nullptr);
}

TEST_F(ProfilePagesTest, InkReadingsPlatesAndCaptionsFollowTheProfile)
{
    // Fills the ink and its source for one slot and leaves the other slots' fields as a new
    // profile has them. The nested conditionals pick the member itself, so the assignment writes
    // into the profile.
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
        BrandSlot slot;
        std::optional<QString> ink;
        std::optional<QString> source;
        const char *reading;
        // Declared follows the source alone: the row with a declared source and no ink is
        // declared, though its reading is NOT ANALYSED.
        bool declared;
        // In these rows contrast is needed where the ink would be lost on the slot's own ground:
        // light ink on the wordmark and dark ink on the dark wordmark. Light ink on the dark
        // wordmark needs none.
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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TenantProfile> p = profileWith(c.ink, c.source, c.slot);
        // The expected readings are narrow literals with a middle dot in them, so they are decoded
        // as UTF-8 before comparing.
        EXPECT_EQ(BrandInk::reading(p, c.slot), QString::fromUtf8(c.reading));
        EXPECT_EQ(BrandInk::declared(p, c.slot), c.declared);
        EXPECT_EQ(BrandInk::needsContrastPlate(p, c.slot), c.contrast);
        EXPECT_EQ(BrandInk::plate(p, c.slot), c.plate);
    }
    // A mark with a source of its own is on no plate; a blank source counts as none.
    std::optional<TenantProfile> mark = profileWith(QStringLiteral("light"), none, BrandSlot::mark);
    // The ink is still light, which gave a dark plate in the table above, so the transparent
    // answer can come only from the source address.
    mark->logoSourceUrl = QStringLiteral("https://cdn.example/logo.png");
    EXPECT_EQ(BrandInk::plate(mark, BrandSlot::mark), QColor(Qt::transparent));
    mark->logoSourceUrl = QStringLiteral("   ");
    // The ink changes along with the blank source. A white plate shows that the plate follows the
    // ink again once the source counts as none.
    mark->logoInk = QStringLiteral("dark");
    EXPECT_EQ(BrandInk::plate(mark, BrandSlot::mark), white);
    EXPECT_EQ(BrandInk::reading(std::nullopt, BrandSlot::mark), QStringLiteral("NOT ANALYSED"));
}

TEST_F(ProfilePagesTest, TheInkLabelAndTheMarkPlaceholderDrawTheirSymbols)
{
    // The ink label: its reading, then a chevron 4 points on, 8 points of
    // panel after it.
    InkMenuButton ink(QStringLiteral("LIGHT \u00B7 DETECTED"));
    // At its own size hint the button has no spare width, which the exact distances below rely on.
    ink.resize(ink.sizeHint());
    const QImage label = ink.grab().toImage();
    const QRect chevron = ink.chevronRect();
    EXPECT_EQ(chevron.size(), QSize(InkMenuButton::kChevronSide, InkMenuButton::kChevronSide));
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a button 100
    // wide with the chevron's last pixel at 91, 100 - 91 - 1 leaves 8.
    EXPECT_EQ(ink.width() - chevron.right() - 1, 8);
    EXPECT_EQ(chevron.left(), 8 + QFontMetrics(ink.font()).horizontalAdvance(ink.text()) + 4);
    // Three pixels in from the right edge lies within the 8 points after the chevron, so this
    // reads the bare panel colour.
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
        // An empty image on a transparent plate leaves nothing but the placeholder to be drawn.
        ArtworkPreview preview(p.shape, QImage(), Qt::transparent, QString(), nullptr);
        const QImage drawn = preview.grab().toImage();
        const QPoint middle = preview.rect().center();
        // The ground is read in the middle column, near the top. A corner would lie outside the
        // disc and give the wrong colour for the round shape.
        const QColor ground = drawn.pixelColor(middle.x(), 8);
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
        // The rows set three things against each other: the stored address, the prepared source
        // and the processing entry for the mark. A storage path without a source gives the notice,
        // a web address gives none, and an entry from the store wins even over a web address.
        const char *name;
        std::optional<QString> logoUrl;
        std::optional<QString> source;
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
    // The row is changed before the page reads its profile, so the three cards start from
    // different states: two with artwork and one without.
    patchTenantRow({{"logo_wordmark_dark_url", QJsonValue::Null}, {"logo_wordmark_ink", "light"}});
    page(SettingsProfileSlice::organisation);
    // The captions below depend on which slots have a signed address, so a wrong start ends the
    // test here instead of failing line by line.
    ASSERT_TRUE(store().logoSignedUrl() && store().wordmarkSignedUrl());
    ASSERT_FALSE(store().wordmarkDarkSignedUrl());
    const auto caption = [&](const char *name) {
        auto *button = find<QAbstractButton>(QString::fromLatin1(name));
        // A missing button gives a text of its own, so it cannot be mistaken for a button with an
        // empty caption.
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
    ASSERT_TRUE(ink && ink->menu());
    EXPECT_TRUE(ink->text().startsWith(QStringLiteral("LIGHT \u00B7 DETECTED")));
    for (QAction *action : ink->menu()->actions())
        EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
    // AUTO is off while the reading is a detected one and comes on once an ink has been declared,
    // as the end of this test checks.
    EXPECT_FALSE(ink->menu()->findChild<QAction *>(QStringLiteral("ink-auto"))->isEnabled());

    // Declaring MIXED saves it and the card reads the reloaded profile.
    ink->menu()->findChild<QAction *>(QStringLiteral("ink-mixed"))->trigger();
    settle();
    EXPECT_TRUE(waitUntil([&] { return tenantRow().value("logo_wordmark_ink").toString() == QLatin1String("mixed"); },
                          kStandInFinishes));
    settle();
    // The button is looked up again because the card may have been rebuilt with the reloaded
    // profile, which would leave the old pointer dangling.
    ink = find<QToolButton>(QStringLiteral("artworkInk-wordmark"));
    ASSERT_TRUE(ink && ink->menu());
    EXPECT_TRUE(ink->text().startsWith(QStringLiteral("MIXED \u00B7 DECLARED"))) << ink->text().toStdString();
    EXPECT_TRUE(ink->menu()->findChild<QAction *>(QStringLiteral("ink-mixed"))->isChecked());
    EXPECT_TRUE(ink->menu()->findChild<QAction *>(QStringLiteral("ink-auto"))->isEnabled());
}

TEST_F(ProfilePagesTest, UploadsArePreparedAndTheirFailuresSaidInTheCard)
{
    page(SettingsProfileSlice::organisation);
    // The stored address is kept to tell the two outcomes apart: a refused picture must leave it
    // as it is and a good one must change it.
    const QString before = tenantRow().value("logo_url").toString();

    // Refused by its preparation: said in the mark's card, nothing sent.
    pick(png(QSize(300, 200)), QStringLiteral("small.png"));
    run(organisation()->pickAndUpload(BrandSlot::mark));
    settle();
    EXPECT_EQ(panelMessage, QStringLiteral("Select a logo image"));
    EXPECT_EQ(text(QStringLiteral("artworkError-mark")), QStringLiteral("The mark must be at least 256\u00D7256."));
    EXPECT_EQ(tenantRow().value("logo_url").toString(), before);
    EXPECT_TRUE(standIn.rpcRequests(QStringLiteral("orvo_tovel_update_tenant_logo")).isEmpty());

    // Over the file limit: refused before the file is read.
    QByteArray huge = png(QSize(300, 300));
    // The zero bytes follow a whole 300 by 300 picture, which passes the size rule for a mark. The
    // file is over the limit by the length of that picture, so its weight is the one ground for
    // refusal.
    huge.append(QByteArray(BrandImagePrep::kMaxFileBytes, '\0'));
    pick(huge, QStringLiteral("huge.png"));
    run(organisation()->pickAndUpload(BrandSlot::mark));
    settle();
    EXPECT_EQ(text(QStringLiteral("artworkError-mark")), QStringLiteral("This image is too large to open."));

    // Cancelled: nothing at all.
    pickedFile.clear();
    // The wordmark is used here because the mark's card still shows the failure from the step
    // before.
    run(organisation()->pickAndUpload(BrandSlot::wordmark));
    EXPECT_FALSE(find(QStringLiteral("artworkError-wordmark")));

    // A good mark: stored, and the card's failure gone.
    pick(png(QSize(300, 300)), QStringLiteral("LOGO.JPEG"));
    run(organisation()->pickAndUpload(BrandSlot::mark));
    settle();
    EXPECT_NE(tenantRow().value("logo_url").toString(), before);
    EXPECT_FALSE(find(QStringLiteral("artworkError-mark")));
    // The picked name ends in .JPEG, while the stored path must end in lower-case .jpg.
    EXPECT_TRUE(tenantRow().value("logo_url").toString().endsWith(QLatin1String(".jpg")))
        << tenantRow().value("logo_url").toString().toStdString();
}

TEST_F(ProfilePagesTest, ARefusedRemovalIsSaidInItsCard)
{
    page(SettingsProfileSlice::organisation);
    // The refusal is set up after the page has loaded, so it meets the removal. P0001 is the code
    // PostgreSQL gives an exception raised by a function.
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
    // The mark has no removal to check, so the list names one for the wordmark only.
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
    // A storage path with no source is the state that brings up the mark's notice and its retry
    // button.
    patchTenantRow({{"logo_url", "tenants/x/logo.png"}, {"logo_source_url", QJsonValue::Null}});
    page(SettingsProfileSlice::organisation);
    auto *again = find<QAbstractButton>(QStringLiteral("artworkRetry-mark"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(text(QStringLiteral("artworkNotice-mark")),
              QStringLiteral("The image was saved, but it could not be prepared."));
    // Calls are counted as a difference, so analyses made before the click do not matter.
    const qsizetype analyses = functionCalls("orvo-ingest-tenant-logo");
    again->click();
    // Busy is checked before any event is handled: the click itself must mark the slot, or a
    // second click could start another analysis.
    EXPECT_TRUE(store().isUploading(BrandSlot::mark));
    settle();
    EXPECT_FALSE(store().isUploading(BrandSlot::mark));
    EXPECT_EQ(functionCalls("orvo-ingest-tenant-logo"), analyses + 1);

    // Read-only: the analyser is an edge function the guard refuses.
    shown.reset();
    page(SettingsProfileSlice::organisation, true);
    again = find<QAbstractButton>(QStringLiteral("artworkRetry-mark"));
    // A page without the button passes too; where it is offered, it must be off and say why.
    if (again) {
        EXPECT_FALSE(again->isEnabled());
        EXPECT_FALSE(again->toolTip().isEmpty());
    }
}

} // namespace
} // namespace orvo::test

// Renders the brand marks, confirmations and plate chrome in both themes into
// PNGs under the build folder (screenshots/design/), for people to look at.

#include "design/brand/IridescentWordmark.h"
#include "design/brand/OrvoNetworkWordmark.h"
#include "design/brand/ZazaZidorLockup.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationHost.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/plate/AvatarView.h"
#include "design/plate/OverviewWidgetPlateModifier.h"
#include "design/plate/WidgetPersonMark.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include "support/Await.h"
#include "support/ScreenshotGuard.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using namespace std::chrono_literals;

// A page in the canvas colour.
class Board : public QWidget
{
public:
    // WA_OpaquePaintEvent tells Qt that paintEvent covers every pixel, so Qt does not clear the
    // background first. A paintEvent that left part of the rectangle unpainted would show stale
    // pixels there.
    explicit Board(QSize size)
    {
        resize(size);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // The colour is looked up at each paint, so a board follows the theme in force when it is
    // drawn. The temporary painter ends with the statement.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), palette::canvas()); }
};

// The text colour is copied into the label's palette here and this function does not refresh it,
// so make captions after the theme is set. Without a parent the label belongs to nobody until a
// layout or widget adopts it.
QLabel *caption(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(monoFont(10, FontWeight::Bold));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, palette::textSecondary());
    label->setPalette(p);
    return label;
}

QImage portrait()
{
    QImage image(120, 160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient g(0, 0, 120, 160);
    g.setColorAt(0, QColor(0xC0, 0x6B, 0x4F));
    g.setColorAt(1, QColor(0x2E, 0x3A, 0x59));
    // A new QImage holds undefined pixels; this opaque fill covers them all before the figure is
    // drawn.
    painter.fillRect(image.rect(), g);
    painter.setBrush(QColor(0xE8, 0xC9, 0xA8));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(60, 62), 28, 34);
    painter.drawEllipse(QPointF(60, 160), 52, 48);
    return image;
}

// Sets the theme and the motion preference, both shared by the whole process, and undoes both in
// TearDown. The tests build their widgets after SetUp, so colours read during construction already
// belong to the theme under test.
class DesignScreenshots : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        registerBundledFonts();
        // Forces motion on whatever the machine's own setting is, since one test waits for a plate
        // to finish rising. TearDown passes nullopt to drop the override again.
        MotionPreference::shared().setReduceMotionOverride(false);
        m_modeBefore = ThemeManager::shared().mode();
        ThemeManager::shared().setMode(QString::fromLatin1(GetParam()));
        m_dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/design"));
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so the
        // theme and motion settings are restored even then.
        ASSERT_TRUE(QDir().mkpath(m_dir));
    }
    void TearDown() override
    {
        ThemeManager::shared().setMode(m_modeBefore);
        MotionPreference::shared().setReduceMotionOverride(std::nullopt);
    }

    // Grabs the widget as it is now, so finish any animation first. The file is the name, a dash
    // and the mode: "brand" becomes brand-dark.png or brand-light.png.
    void save(QWidget &widget, const QString &name)
    {
        const QImage shot = widget.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        const QString path = QDir(m_dir).filePath(name + u'-' + QString::fromLatin1(GetParam()) + QStringLiteral(".png"));
        EXPECT_TRUE(orvo::test::saveScreenshot(shot, path)) << path.toStdString();
    }

    // A failed assertion returns from this helper only; the calling test carries on.
    static void showAndWait(QWidget &widget)
    {
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

private:
    QString m_modeBefore;
    QString m_dir;
};

TEST_P(DesignScreenshots, ConfirmationOverAWindow)
{
    Board window(QSize(900, 520));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *host = new OrvoConfirmationHost;
    layout->addWidget(host);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    for (const char *line : {"CONTACTS", "Ana Lima — stylist, Paris", "Bruno Sato — photographer, Tokyo",
                             "Carla Mendes — agent, São Paulo"})
        column->addWidget(caption(QString::fromUtf8(line)));
    column->addStretch(1);
    host->setContent(content);
    auto *ask = new OrvoWindowConfirmation(content, QStringLiteral("Delete contact"),
                                           QStringLiteral("Ana Lima is removed from every group and guest list. "
                                                          "Her history stays in the ledger."),
                                           QStringLiteral("Delete"), QStringLiteral("Cancel"), true);
    showAndWait(window);
    ask->setPresented(true);
    save(window, QStringLiteral("confirmation-host"));
    // The dimmed layer darkens the page around the card.
    const QImage shot = window.grab().toImage();
    // The pixel at (5, 5) lies inside the 32 wide margin, clear of the text. Adding 1 turns "less
    // than" into "at most", so a canvas that is already fully black, with a grey of 0, still
    // passes.
    EXPECT_LT(qGray(shot.pixel(5, 5)), qGray(palette::canvas().rgb()) + 1);
}

TEST_P(DesignScreenshots, CardsAndRemovalSheet)
{
    Board board(QSize(1340, 560));
    auto *grid = new QGridLayout(&board);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->addWidget(caption(QStringLiteral("CARD")), 0, 0);
    auto *plainCard = new OrvoConfirmationCard({"Discard changes?", "", "Discard", "Keep editing", false, std::nullopt});
    grid->addWidget(plainCard, 1, 0, Qt::AlignTop);
    grid->addWidget(caption(QStringLiteral("CARD, STACKED BUTTONS")), 2, 0);
    // The long button labels are what this card is here to show, next to the short ones of the
    // card above.
    grid->addWidget(new OrvoConfirmationCard({"Revoke invitations",
                                              "Twelve pending invitations to the spring casting will stop working.",
                                              "Revoke every pending invitation", "Keep them as they are", true,
                                              std::nullopt}),
                    3, 0, Qt::AlignTop);

    grid->addWidget(caption(QStringLiteral("LOCAL CONFIRMATION")), 0, 1);
    auto *local = new OrvoConfirmation;
    auto *inside = new QWidget;
    // The fixed size gives the confirmation an area of 440 by 300 to stand over.
    inside->setFixedSize(440, 300);
    local->setContent(inside);
    local->setTitle(QStringLiteral("Close loan"));
    local->setMessage(QStringLiteral("Three samples are still out."));
    local->setConfirmLabel(QStringLiteral("Close loan"));
    local->setCancelLabel(QStringLiteral("Back"));
    local->setSecondaryLabel(QStringLiteral("Mark lost"));
    // Spans rows 1 to 3, the height of the left column's card, caption and second card, so it does
    // not stretch any one of them alone.
    grid->addWidget(local, 1, 1, 3, 1, Qt::AlignTop);

    grid->addWidget(caption(QStringLiteral("REMOVAL SHEET")), 0, 2);
    auto *sheet = new OrvoRemovalSheet(
        {"Remove from group", "Remove Ana Lima from Stylists?", "She stays in your contacts and other groups.",
         "Remove", true});
    auto *feedback = caption(QStringLiteral("1 PENDING INVITATION WILL BE WITHDRAWN"));
    feedback->setAlignment(Qt::AlignCenter);
    sheet->setFeedback(feedback);
    grid->addWidget(sheet, 1, 2, 3, 1, Qt::AlignTop);
    // Row 4 is empty and takes the spare height, which keeps the cards from being spread down the
    // board.
    grid->setRowStretch(4, 1);

    showAndWait(board);
    local->setPresented(true);
    // Presenting can leave layout work in the event queue; it is handled here, before the card is
    // measured and the board is grabbed.
    QCoreApplication::processEvents();
    // With AlignTop the grid should give the card its hinted height and not stretch it to fill the
    // cell.
    EXPECT_EQ(plainCard->height(), plainCard->sizeHint().height());
    save(board, QStringLiteral("confirmation-cards"));
}

TEST_P(DesignScreenshots, BrandMarks)
{
    Board board(QSize(760, 420));
    auto *grid = new QGridLayout(&board);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setVerticalSpacing(14);
    int row = 0;
    // Puts a caption and its mark on one row. The counter moves on only in the second statement,
    // after both have used the same value.
    auto add = [&](const QString &label, QWidget *mark) {
        grid->addWidget(caption(label), row, 0);
        grid->addWidget(mark, row++, 1, Qt::AlignLeft | Qt::AlignVCenter);
    };
    add(QStringLiteral("STILL WORDMARK 28"), new IridescentWordmark(QStringLiteral("Orvo"), 28, false));
    auto *sweeping = new IridescentWordmark(QStringLiteral("Orvo"), 28, true);
    // A clock stuck at 2.0 holds the sweep at one point, so repeated runs draw the same picture.
    sweeping->setClock([] { return 2.0; });
    sweeping->setUsesToolbarPadding(true);
    add(QStringLiteral("SWEEP, PHASE 1"), sweeping);
    add(QStringLiteral("NETWORK LIVE"), new OrvoNetworkWordmark(QStringLiteral("Orvo"), 28, true));
    add(QStringLiteral("NETWORK DORMANT"), new OrvoNetworkWordmark(QStringLiteral("Orvo"), 28, false));
    auto *chip = new QWidget;
    chip->setAutoFillBackground(true);
    QPalette chipPalette = chip->palette();
    chipPalette.setColor(QPalette::Window, palette::wordmarkChipFill());
    chip->setPalette(chipPalette);
    auto *onDark = new OrvoNetworkWordmark(QStringLiteral("Orvo"), 28, false, chip);
    onDark->setOnDarkSurface(true);
    // The chip has no layout and would not take its size from the mark inside it, so it is given
    // the mark's size hint by hand.
    chip->setFixedSize(onDark->sizeHint());
    add(QStringLiteral("DORMANT ON DARK"), chip);
    add(QStringLiteral("LOCKUP 40, DORMANT"), new ZazaZidorLockup(40, ZazaZidorLockup::Mark::dormant));
    add(QStringLiteral("LOCKUP 26, LIVE"), new ZazaZidorLockup(26, ZazaZidorLockup::Mark::live));
    // After seven marks in rows 0 to 6 the counter stands at 7, the first empty row, which takes
    // the spare height. Column 2 is empty too and takes the spare width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    showAndWait(board);
    save(board, QStringLiteral("brand"));
}

// A small Overview widget: a caption and a row of people.
QWidget *sampleWidget(const QString &title, bool litFirst)
{
    auto *widget = new QWidget;
    widget->setFixedSize(300, 170);
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(18, 16, 18, 16);
    column->addWidget(caption(title));
    auto *people = new QHBoxLayout;
    people->setSpacing(14);
    auto *first = new WidgetPersonMark(std::nullopt, QStringLiteral("Ana Lima"), 40, litFirst);
    auto *second = new WidgetPersonMark(std::nullopt, QStringLiteral("Bruno Sato"), 40, false);
    // Only the middle person gets a picture, so one shot shows marks with and without one.
    second->avatar()->setImage(portrait());
    auto *third = new WidgetPersonMark(std::nullopt, QStringLiteral("Madonna"), 40, false);
    people->addWidget(first);
    people->addWidget(second);
    people->addWidget(third);
    people->addStretch(1);
    column->addStretch(1);
    column->addLayout(people);
    column->addStretch(1);
    return widget;
}

TEST_P(DesignScreenshots, WidgetPlates)
{
    Board board(QSize(760, 300));
    auto *row = new QHBoxLayout(&board);
    // The two widgets need 40 + 300 + 48 + 300 + 40 = 728 of the board's 760. In height the
    // margins leave 200 for their 170.
    row->setContentsMargins(40, 40, 40, 60);
    row->setSpacing(48);
    QWidget *atRest = sampleWidget(QStringLiteral("AT REST, FIRST LIT"), true);
    QWidget *raised = sampleWidget(QStringLiteral("RAISED, LIGHT AT RIGHT"), false);
    row->addWidget(atRest);
    row->addWidget(raised);
    overviewWidgetPlate(atRest, true);
    OverviewWidgetPlateModifier *lifted = overviewWidgetPlate(raised, true);
    showAndWait(board);
    // Parks the pointer in the board's margin, off both plates, so that the hover made below by a
    // direct call is the only one in the shot.
    QTest::mouseMove(&board, QPoint(2, 2));
    // The point is in the widget's own coordinates: 250 of 300 across and 40 of 170 down puts the
    // light at about (0.83, 0.24).
    lifted->hoverAt(QPointF(250, 40));
    // The rise is animated; waiting for exactly 1.0 means the picture shows the finished lift and
    // not some step on the way.
    ASSERT_TRUE(test::waitUntil([&] { return lifted->raiseLevel() == 1.0; }, 10s));
    save(board, QStringLiteral("plates"));
}

// Four tests, each saving one picture, run once per mode, which makes eight files.
INSTANTIATE_TEST_SUITE_P(Themes, DesignScreenshots, ::testing::Values("dark", "light"));

} // namespace
} // namespace orvo

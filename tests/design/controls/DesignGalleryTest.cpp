// Renders every control and surface of the design system in both themes into
// screenshots/design/ under the working folder, for a reviewer to look at.

#include "design/controls/AuthPrimaryButton.h"
#include "design/controls/AuthQuietButton.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/OrvoRecordToggle.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/surfaces/OrvoIridescentRevealBorderModifier.h"
#include "design/surfaces/OrvoRevealBorderModifier.h"
#include "design/surfaces/OrvoRevealPulseModifier.h"
#include "design/surfaces/OrvoRowHoverModifier.h"
#include "design/surfaces/OrvoSelectableRowModifier.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/surfaces/OrvoTileHoverModifier.h"
#include "design/theme/DesignTestSupport.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/Palette.h"
#include "support/ScreenshotGuard.h"

#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// No leave event follows, so the hover look is still there when the window is grabbed.
void hover(QWidget *widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &enter);
}

// The colour is taken for the theme passed in, not for the current one. PlainText keeps Qt from
// guessing that a caption is markup.
QLabel *bodyText(const QString &text, Appearance a, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(interFont(12));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, palette::textPrimary(a));
    label->setPalette(p);
    return label;
}

QIcon listSymbol()
{
    QPixmap pixmap(28, 28);
    // A new QPixmap holds undefined pixels, so it has to be cleared before the three strokes are
    // drawn; the transparent ground leaves only the strokes visible.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 3));
    for (int y : {6, 14, 22})
        p.drawLine(4, y, 24, y);
    return QIcon(pixmap);
}

// A fixed-size box that a surface modifier decorates, with a line of text.
QWidget *surfaceBox(const QString &text, Appearance a, QSize size = QSize(150, 52))
{
    // The box starts without a parent and gets one when addRow puts it into the window's grid.
    // With the default size of 150 by 52 the margins leave 126 by 36 points for the text.
    auto *box = new QWidget;
    box->setFixedSize(size);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(bodyText(text, a, box));
    return box;
}

// Builds the whole gallery for one theme but does not show it. Hover, press and focus looks are
// queued in afterShow, because focus only lands in an active window. The caller has to show the
// window first and then run the steps while it is still alive, since they hold plain pointers to
// its widgets.
std::unique_ptr<QWidget> buildGallery(Appearance a, std::vector<std::function<void()>> &afterShow)
{
    auto window = std::make_unique<test::Backdrop>(palette::canvas(a));
    window->setPalette(orvoQPalette(a));
    auto *grid = new QGridLayout(window.get());
    grid->setContentsMargins(28, 28, 28, 28);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(18);
    int row = 0;
    // Puts a caption in column 0 and the widgets side by side in column 1, then moves on to the
    // next row. Adding the line to the installed grid makes the window the parent of the widgets,
    // so callers create them without one. The closing stretch keeps them at the left at their own
    // width.
    auto addRow = [&](const QString &title, const QList<QWidget *> &widgets, int spacing = 14) {
        grid->addWidget(test::galleryCaption(title, a), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        auto *line = new QHBoxLayout;
        line->setSpacing(spacing);
        for (QWidget *w : widgets)
            line->addWidget(w, 0, Qt::AlignVCenter);
        line->addStretch();
        grid->addLayout(line, row, 1);
        ++row;
    };

    addRow(QStringLiteral("DESK BUTTONS"),
           {new OrvoPrimaryButton(QStringLiteral("SAVE CONTACT")), new OrvoSecondaryButton(QStringLiteral("CANCEL")),
            new OrvoDestructiveButton(QStringLiteral("REMOVE GUEST"))});
    addRow(QStringLiteral("COMPACT"),
           {new OrvoCompactButton(QStringLiteral("EDIT"), OrvoCompactButton::Kind::secondary),
            new OrvoCompactButton(QStringLiteral("PINNED"), OrvoCompactButton::Kind::selected),
            new OrvoCompactButton(QStringLiteral("ADD"), OrvoCompactButton::Kind::primary),
            new OrvoCompactButton(QStringLiteral("DELETE"), OrvoCompactButton::Kind::destructive)});

    auto *hovered = new OrvoPrimaryButton(QStringLiteral("HOVERED"));
    auto *pressed = new OrvoSecondaryButton(QStringLiteral("PRESSED"));
    auto *disabled = new OrvoPrimaryButton(QStringLiteral("DISABLED"));
    disabled->setEnabled(false);
    auto *focused = new OrvoPrimaryButton(QStringLiteral("FOCUSED"));
    // The focus rings of a desk button reach 6 points past its edge, so the wider gap of 22 keeps
    // them clear of the neighbouring button.
    addRow(QStringLiteral("BUTTON STATES"), {hovered, pressed, disabled, focused}, 22);
    // The pointers are copied into the step because these locals are gone when it runs. Tab is
    // given as the focus reason because the rings are for keyboard focus.
    afterShow.push_back([=] {
        hover(hovered);
        hover(pressed);
        pressed->setDown(true);
        focused->setFocus(Qt::TabFocusReason);
    });

    auto *segments = new OrvoSegmentedControl;
    // Each item is a value, a label and an icon that may be empty. The selection names the value,
    // not the label: "week" picks the segment labelled "Week", and in the last control 2 picks
    // "Seating".
    segments->setItems({{QStringLiteral("day"), QStringLiteral("Day"), {}},
                        {QStringLiteral("week"), QStringLiteral("Week"), {}},
                        {QStringLiteral("month"), QStringLiteral("Month"), {}}});
    segments->setSelection(QStringLiteral("week"));
    auto *icons = new OrvoSegmentedControl;
    icons->setItems({{1, QStringLiteral("List"), listSymbol()}, {2, QStringLiteral("Board"), {}}});
    icons->setSelection(1);
    auto *wide = new OrvoSegmentedControl;
    // The fixed width of 260 gives this control more or less room than its labels ask for, so the
    // picture shows how two segments share a set width.
    wide->setFillsWidth(true);
    wide->setFixedWidth(260);
    wide->setItems({{1, QStringLiteral("Guests"), {}}, {2, QStringLiteral("Seating"), {}}});
    wide->setSelection(2);
    addRow(QStringLiteral("SEGMENTED"), {segments, icons, wide});
    afterShow.push_back([=] { hover(segments->segment(2)); });

    auto *inactive = new OrvoFilterMenu;
    inactive->setValue(QStringLiteral("All statuses"));
    auto *active = new OrvoFilterMenu;
    active->setValue(QStringLiteral("Confirmed"));
    active->setActive(true);
    active->setSymbol(listSymbol());
    auto *cut = new OrvoFilterMenu;
    cut->setValue(QStringLiteral("Showroom requests awaiting a decision"));
    // The caption is much longer than 110 points can hold, so this chip shows how a label that
    // does not fit is cut.
    cut->setMaximumLabelWidth(110);
    cut->setActive(true);
    addRow(QStringLiteral("FILTER MENU"), {inactive, active, cut});

    auto *off = new OrvoRecordToggle(QStringLiteral("Plus one allowed"));
    off->setFixedWidth(230);
    auto *on = new OrvoRecordToggle(QStringLiteral("Seated dinner"));
    on->setChecked(true);
    on->setFixedWidth(230);
    auto *toggleDisabled = new OrvoRecordToggle(QStringLiteral("Locked"));
    // Checked and disabled together, so the picture shows that a locked toggle still tells its
    // value.
    toggleDisabled->setChecked(true);
    toggleDisabled->setEnabled(false);
    toggleDisabled->setFixedWidth(180);
    addRow(QStringLiteral("RECORD TOGGLE"), {off, on, toggleDisabled});

    auto *authColumn = new QWidget;
    // The primary sign-in button fills the width it is given, so the column sets that width, here
    // the same 300 points that AuthButtonsTest uses.
    authColumn->setFixedWidth(300);
    auto *authLayout = new QVBoxLayout(authColumn);
    authLayout->setContentsMargins(0, 0, 0, 0);
    authLayout->setSpacing(10);
    authLayout->addWidget(new AuthPrimaryButton(QStringLiteral("Send code")));
    auto *authDisabled = new AuthPrimaryButton(QStringLiteral("Verify"));
    authDisabled->setEnabled(false);
    authLayout->addWidget(authDisabled);
    auto *quietRow = new QHBoxLayout;
    auto *quiet = new AuthQuietButton(QStringLiteral("Use another e-mail"));
    auto *quietHover = new AuthQuietButton(QStringLiteral("Resend"));
    quietRow->addWidget(quiet);
    quietRow->addSpacing(24);
    quietRow->addWidget(quietHover);
    // Takes up the spare width of the column, so the two quiet buttons stay as wide as their
    // labels, 24 points apart.
    quietRow->addStretch();
    authLayout->addLayout(quietRow);
    addRow(QStringLiteral("SIGN-IN BUTTONS"), {authColumn});
    afterShow.push_back([=] { hover(quietHover); });

    auto *rowHover = surfaceBox(QStringLiteral("Row, hovered"), a);
    // The modifier is built on the box and its pointer is not kept. From here on the box stands
    // for the decorated surface: it goes into the row and receives the hover event.
    new OrvoRowHoverModifier(rowHover);
    auto *rowSelected = surfaceBox(QStringLiteral("Row, selected"), a);
    new OrvoSelectableRowModifier(rowSelected, true);
    auto *rowFocused = surfaceBox(QStringLiteral("Row, focused"), a);
    // A plain QWidget takes no focus by Tab or click unless it is given a policy.
    rowFocused->setFocusPolicy(Qt::StrongFocus);
    // The test looks this row up by name, because only the window is returned. Changing the name
    // here alone makes the lookup return null and ends the test.
    rowFocused->setObjectName(QStringLiteral("focusRow"));
    new OrvoSelectableRowModifier(rowFocused, false);
    auto *tile = surfaceBox(QStringLiteral("Tile"), a);
    // palette::entry gives a colour that is resolved for each theme, not one fixed QColor. Both
    // tiles get the same pair, so the hover event is their only difference.
    new OrvoTileHoverModifier(tile, palette::entry(palette::Name::surface), palette::entry(palette::Name::border));
    auto *tileHover = surfaceBox(QStringLiteral("Tile, hovered"), a);
    new OrvoTileHoverModifier(tileHover, palette::entry(palette::Name::surface),
                              palette::entry(palette::Name::border));
    addRow(QStringLiteral("ROWS AND TILES"), {rowHover, rowSelected, rowFocused, tile, tileHover});
    afterShow.push_back([=] {
        hover(rowHover);
        hover(tileHover);
    });

    auto *plate = surfaceBox(QStringLiteral("Plate"), a);
    // The four plates share their arguments except for two: the first flag is true only for the
    // selected plate, and the optional colour is set only for the tinted one. std::nullopt means
    // no tint.
    tactilePlate(plate, false, true, std::nullopt, 10);
    auto *plateHover = surfaceBox(QStringLiteral("Plate, hovered"), a);
    tactilePlate(plateHover, false, true, std::nullopt, 10);
    auto *plateSelected = surfaceBox(QStringLiteral("Plate, selected"), a);
    tactilePlate(plateSelected, true, true, std::nullopt, 10);
    auto *plateTint = surfaceBox(QStringLiteral("Plate, danger tint"), a);
    tactilePlate(plateTint, false, true, palette::entry(palette::Name::danger), 10);
    addRow(QStringLiteral("TACTILE PLATES"), {plate, plateHover, plateSelected, plateTint}, 18);
    afterShow.push_back([=] { hover(plateHover); });

    auto *pulse = surfaceBox(QStringLiteral("Reveal pulse"), a);
    // These three surfaces are built with their flag already on and get no queued step, so what
    // the grab shows comes from construction alone.
    new OrvoRevealPulseModifier(pulse, true);
    auto *border = surfaceBox(QStringLiteral("Reveal border"), a);
    new OrvoRevealBorderModifier(border, true);
    auto *iridescent = surfaceBox(QStringLiteral("Iridescent border"), a);
    new OrvoIridescentRevealBorderModifier(iridescent, true);
    addRow(QStringLiteral("REVEALS"), {pulse, border, iridescent}, 30);

    auto *style = new OrvoProxyStyle;
    // QWidget::setStyle does not take ownership, so the style is handed to the window and is freed
    // with it. One style object serves the five widgets below.
    style->setParent(window.get());
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(QStringLiteral("Search contacts"));
    edit->setFixedWidth(200);
    auto *filled = new QLineEdit(QStringLiteral("Ada Lovelace"));
    filled->setFixedWidth(160);
    auto *check = new QCheckBox(QStringLiteral("Remember me"));
    check->setChecked(true);
    auto *uncheck = new QCheckBox(QStringLiteral("Newsletter"));
    auto *bar = new QScrollBar(Qt::Horizontal);
    bar->setRange(0, 300);
    // The handle's share of the groove is the page step over the range plus the page step: 100 of
    // 400, a quarter. The value 120 of 300 puts it 40 percent along, so groove shows on both
    // sides.
    bar->setPageStep(100);
    bar->setValue(120);
    bar->setFixedWidth(160);
    for (QWidget *w : QList<QWidget *>{edit, filled, check, uncheck, bar}) {
        // Style and palette are set on these widgets one by one, so the stock controls can be
        // judged in the design's style without changing the style of the application.
        w->setStyle(style);
        w->setPalette(orvoQPalette(a));
    }
    addRow(QStringLiteral("STOCK WIDGETS"), {edit, filled, check, uncheck, bar});

    grid->setColumnStretch(1, 1);
    // After the last addRow, row is the index of an empty row below the content. Giving it the
    // stretch sends spare height there and keeps the rows above tight.
    grid->setRowStretch(row, 1);
    window->resize(1100, window->sizeHint().height() + 10);
    return window;
}

TEST(DesignGallery, RendersEveryComponentInBothThemes)
{
    // The fonts must be known to Qt before the first widget is built, since the controls choose
    // their faces by family name.
    registerBundledFonts();
    test::ScopedReduceMotion still(true);
    QMap<Appearance, QImage> shots;
    for (Appearance a : {Appearance::Dark, Appearance::Light}) {
        // Declared before the window, so the theme is restored only after the window has been
        // destroyed at the end of the pass.
        test::ScopedAppearance theme(a);
        std::vector<std::function<void()>> afterShow;
        std::unique_ptr<QWidget> window = buildGallery(a, afterShow);
        // Nothing above shows the window, so this call has to. A failure ends the test at once,
        // since the queued focus step would have no effect in a window that is not active.
        ASSERT_TRUE(test::activate(window.get()));
        for (const auto &step : afterShow)
            step();
        // Lets updates and layout changes posted by the steps run before the picture is taken.
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        const QString name = a == Appearance::Dark ? QStringLiteral("gallery-dark.png") : QStringLiteral("gallery-light.png");
        EXPECT_TRUE(orvo::test::saveScreenshot(shot, QDir(test::screenshotDir()).filePath(name)));
        // RGB32 has no alpha channel, which leaves plain colours for the exact comparison at the
        // end.
        shots.insert(a, shot.convertToFormat(QImage::Format_RGB32));

        // Only one widget holds focus at a time: the focused row gets its own picture.
        auto *row = window->findChild<QWidget *>(QStringLiteral("focusRow"));
        ASSERT_NE(row, nullptr);
        // This takes the focus away from the FOCUSED button, so it must come after the full
        // picture has been grabbed.
        row->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QString rowName = a == Appearance::Dark ? QStringLiteral("row-focused-dark.png")
                                                      : QStringLiteral("row-focused-light.png");
        // The row is a direct child of the window, so its geometry is already in window
        // coordinates. Growing it by 10 on each side, from 150 by 52 to 170 by 72, keeps what is
        // drawn just outside the row in the picture.
        EXPECT_TRUE(orvo::test::saveScreenshot(window->grab(row->geometry().adjusted(-10, -10, 10, 10)),
                                               QDir(test::screenshotDir()).filePath(rowName)));
    }
    // The two renders differ where the theme shows: the window's canvas.
    EXPECT_TRUE(test::colorNear(test::pixel(shots[Appearance::Dark], 4, 4), palette::canvas(Appearance::Dark), 0));
    // The point (4, 4) lies inside the 28 point margin, where no control paints. The tolerance is
    // 0 because the canvas is a flat fill with no blending or smoothed edges.
    EXPECT_TRUE(test::colorNear(test::pixel(shots[Appearance::Light], 4, 4), palette::canvas(Appearance::Light), 0));
}

} // namespace
} // namespace orvo

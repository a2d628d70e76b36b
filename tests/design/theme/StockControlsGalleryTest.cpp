// Renders every stock Qt control the console uses, in each of its states, in
// both themes through the console's one style into screenshots/design/, and
// checks the looks that carry meaning: visible frames and boxes, the focus and
// error frames, pop-ups on the theme's surface.

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/Palette.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace orvo {
namespace {

// The console's style and palette on the whole application for one test, so
// pop-ups (menus, combo box lists, tool tips) wear them too, as in the console.
class ScopedConsoleStyle
{
public:
    // The style's name is read before the body runs, because setStyle deletes the style it
    // replaces.
    explicit ScopedConsoleStyle(Appearance a)
        : m_styleName(QApplication::style()->name())
        , m_palette(QApplication::palette())
    {
        QApplication::setStyle(new OrvoProxyStyle);
        // Must follow setStyle, which may set the application's palette back to its default
        // colours.
        QApplication::setPalette(orvoQPalette(a));
    }
    ~ScopedConsoleStyle()
    {
        // The former style object is gone, so a new one is made from its name. The palette again
        // comes second, for the same reason as in the constructor.
        QApplication::setStyle(QStyleFactory::create(m_styleName));
        QApplication::setPalette(m_palette);
    }
    // A copy would put the old style and palette back a second time, and possibly too early.
    ScopedConsoleStyle(const ScopedConsoleStyle &) = delete;
    ScopedConsoleStyle &operator=(const ScopedConsoleStyle &) = delete;

private:
    QString m_styleName;
    QPalette m_palette;
};

// The relative luminance of WCAG: 0 for black, and 1 for white since the three weights add up to
// 1. Alpha is ignored, so the colour has to be opaque.
double galleryLuminance(const QColor &c)
{
    // Undoes the sRGB transfer curve, which is a straight line near black and a power curve above
    // it.
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two opaque colours (1 … 21).
double contrast(const QColor &a, const QColor &b)
{
    const double la = galleryLuminance(a);
    const double lb = galleryLuminance(b);
    // Taking the lighter colour on top makes the order of the arguments irrelevant. White on black
    // is 1.05 / 0.05 = 21, equal colours give 1, and 0x3B3B3B on 0x0F0F0F is about 0.0937 / 0.0548
    // = 1.7.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The integer value of a state is the inner key of Gallery::controls.
enum class State { normal, hover, focus, disabled, checked, error };

// The order here is the order of the gallery's columns; captions and controls both take their
// column from the index in this list.
const QList<std::pair<State, QString>> &states()
{
    static const QList<std::pair<State, QString>> all = {
        {State::normal, QStringLiteral("NORMAL")},   {State::hover, QStringLiteral("HOVER")},
        {State::focus, QStringLiteral("FOCUS")},     {State::disabled, QStringLiteral("DISABLED")},
        {State::checked, QStringLiteral("CHECKED")}, {State::error, QStringLiteral("ERROR")},
    };
    return all;
}

// One row of the gallery: a control made fresh for each state it has.
struct ControlRow
{
    // Also the key under which the test finds the row's controls, so it has to be unique, and a
    // changed title has to be changed in the test too.
    QString title;
    // Returns a new widget without a parent; the caller must hand it to a layout or another owner.
    std::function<QWidget *()> make;
    // A state left out leaves its cell empty and has no entry in Gallery::controls.
    QList<State> shown;
};

// The rows from top to bottom. Fixed widths keep the cells of a row alike, so a point measured on
// the normal control can be reused on its focus and error twins.
QList<ControlRow> controlRows()
{
    const QList<State> fieldStates{State::normal, State::hover, State::focus, State::disabled, State::error};
    const QList<State> toggleStates{State::normal, State::hover, State::focus,
                                    State::disabled, State::checked, State::error};
    return {
        {QStringLiteral("LINE EDIT"),
         [] {
             auto *edit = new QLineEdit(QStringLiteral("Ada Lovelace"));
             edit->setFixedWidth(150);
             return edit;
         },
         fieldStates},
        {QStringLiteral("PLACEHOLDER"),
         [] {
             auto *edit = new QLineEdit;
             edit->setPlaceholderText(QStringLiteral("Search contacts"));
             edit->setFixedWidth(150);
             return edit;
         },
         fieldStates},
        {QStringLiteral("TEXT EDIT"),
         [] {
             auto *edit = new QTextEdit;
             edit->setPlainText(QStringLiteral("Seated near the stage, vegetarian."));
             edit->setFixedSize(150, 52);
             return edit;
         },
         fieldStates},
        {QStringLiteral("COMBO BOX"),
         [] {
             auto *combo = new QComboBox;
             combo->addItems({QStringLiteral("First name"), QStringLiteral("Last name"), QStringLiteral("E-mail")});
             combo->setFixedWidth(150);
             return combo;
         },
         fieldStates},
        {QStringLiteral("SPIN BOX"),
         [] {
             auto *spin = new QSpinBox;
             spin->setRange(0, 500);
             spin->setValue(120);
             spin->setFixedWidth(150);
             return spin;
         },
         fieldStates},
        {QStringLiteral("DATE FIELD"),
         [] {
             auto *date = new QDateEdit(QDate(2026, 3, 14));
             date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
             date->setFixedWidth(150);
             return date;
         },
         fieldStates},
        {QStringLiteral("DATE POP-UP"),
         [] {
             auto *date = new QDateEdit(QDate(2026, 3, 14));
             date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
             date->setCalendarPopup(true);
             date->setFixedWidth(150);
             return date;
         },
         fieldStates},
        {QStringLiteral("TIME FIELD"),
         [] {
             auto *time = new QTimeEdit(QTime(19, 30));
             time->setDisplayFormat(QStringLiteral("HH:mm"));
             time->setFixedWidth(150);
             return time;
         },
         fieldStates},
        {QStringLiteral("CHECK BOX"), [] { return new QCheckBox(QStringLiteral("Show on invitation")); },
         toggleStates},
        {QStringLiteral("RADIO BUTTON"), [] { return new QRadioButton(QStringLiteral("Seated dinner")); },
         toggleStates},
        {QStringLiteral("PUSH BUTTON"),
         [] {
             auto *button = new QPushButton(QStringLiteral("Choose file"));
             // Needed for the checked column, as a button that isn't checkable ignores setChecked.
             button->setCheckable(true);
             return button;
         },
         {State::normal, State::hover, State::focus, State::disabled, State::checked}},
        {QStringLiteral("TOOL BUTTON"),
         [] {
             auto *button = new QToolButton;
             button->setText(QStringLiteral("Filter"));
             // An auto-raise button is normally drawn flat until the pointer is over it or it is
             // checked, so these columns differ more than they do for a push button.
             button->setAutoRaise(true);
             button->setCheckable(true);
             return button;
         },
         {State::normal, State::hover, State::focus, State::disabled, State::checked}},
        {QStringLiteral("SLIDER"),
         [] {
             auto *slider = new QSlider(Qt::Horizontal);
             slider->setRange(0, 100);
             slider->setValue(40);
             slider->setFixedWidth(150);
             return slider;
         },
         {State::normal, State::hover, State::focus, State::disabled}},
        {QStringLiteral("PROGRESS BAR"),
         [] {
             auto *bar = new QProgressBar;
             bar->setRange(0, 100);
             bar->setValue(40);
             bar->setFixedWidth(150);
             return bar;
         },
         {State::normal, State::disabled, State::checked}},
        {QStringLiteral("THIN / BUSY"),
         [] {
             auto *bar = new QProgressBar;
             bar->setRange(0, 100);
             bar->setValue(65);
             // Hiding the text also marks this bar as the busy one: applyState tells the two
             // progress bars apart by it.
             bar->setTextVisible(false);
             bar->setFixedSize(150, 6);
             return bar;
         },
         {State::normal, State::disabled, State::checked}},
        {QStringLiteral("SCROLL BAR"),
         [] {
             auto *bar = new QScrollBar(Qt::Horizontal);
             // The handle covers 100 / (300 + 100), a quarter of the groove, and starts at 120 /
             // 300, or 40 percent, of its travel. On a groove of the full 150 pixels that is about
             // 45 to 82, which takes in the middle at 75 where the test reads the handle's colour.
             bar->setRange(0, 300);
             bar->setPageStep(100);
             bar->setValue(120);
             bar->setFixedWidth(150);
             return bar;
         },
         {State::normal, State::hover, State::disabled}},
        {QStringLiteral("TAB BAR"),
         [] {
             auto *tabs = new QTabBar;
             tabs->addTab(QStringLiteral("Guests"));
             tabs->addTab(QStringLiteral("Seating"));
             tabs->addTab(QStringLiteral("Door"));
             // The middle tab is current, so the picture shows an unselected neighbour on either
             // side.
             tabs->setCurrentIndex(1);
             tabs->setDrawBase(true);
             return tabs;
         },
         {State::normal, State::focus, State::disabled}},
    };
}

// Puts a fresh control into state. Focus is given later, one control at a time.
void applyState(QWidget *control, State state)
{
    switch (state) {
    case State::hover:
        // Style options take their mouse-over flag from this attribute, so the hover look needs no
        // real pointer and several controls can show it at once.
        control->setAttribute(Qt::WA_UnderMouse, true);
        break;
    case State::disabled:
        control->setEnabled(false);
        break;
    case State::checked:
        // The checked column serves two kinds of control. A widget is a button or a progress bar,
        // so at most one of the two casts succeeds.
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setChecked(true);
        // The bar with text goes from 40 to 100 to show it full; the one without text gets the
        // range 0 to 0, which Qt draws as busy.
        if (auto *bar = qobject_cast<QProgressBar *>(control)) {
            // The busy bar stands in this column: a range of nothing.
            if (bar->isTextVisible())
                bar->setValue(100);
            else
                bar->setRange(0, 0);
        }
        break;
    case State::error:
        setFieldError(control, true);
        break;
    case State::normal:
    case State::focus:
        break;
    }
}

// The controls belong to the window through its layout. The hash holds bare pointers to them,
// which are valid only as long as the window lives.
struct Gallery
{
    std::unique_ptr<QWidget> window;
    // Each control by row title and state.
    QHash<QString, QHash<int, QWidget *>> controls;
};

// Lays out the whole gallery without showing it. Row 0 holds the state captions and column 0 the
// row titles, so the state at index i stands in column i + 1.
Gallery buildStockGallery(Appearance a)
{
    Gallery gallery;
    gallery.window = std::make_unique<test::Backdrop>(palette::canvas(a));
    // The console sets this body face on the application.
    gallery.window->setFont(interFont(12));
    // Built on the window, so widgets added to the grid become the window's children and are
    // deleted with it.
    auto *grid = new QGridLayout(gallery.window.get());
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(14);
    for (int column = 0; column < states().size(); ++column)
        grid->addWidget(test::galleryCaption(states()[column].second, a), 0, column + 1);
    int row = 1;
    for (const ControlRow &control : controlRows()) {
        grid->addWidget(test::galleryCaption(control.title, a), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        for (int column = 0; column < states().size(); ++column) {
            const State state = states()[column].first;
            // Skips the cell but not the column, which keeps the later states under their
            // captions.
            if (!control.shown.contains(state))
                continue;
            QWidget *widget = control.make();
            applyState(widget, state);
            // The alignment keeps the control at its own size; without it the layout could stretch
            // the control to fill the cell.
            grid->addWidget(widget, row, column + 1, Qt::AlignLeft | Qt::AlignVCenter);
            gallery.controls[control.title].insert(int(state), widget);
        }
        ++row;
    }

    // An item view with its header, a selected and a hovered row.
    auto *view = new QTreeWidget;
    view->setColumnCount(3);
    view->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("RSVP"), QStringLiteral("Table")});
    // Each item is created with the view as its parent, which adds it as a top-level row and
    // passes ownership to the view.
    for (const auto &[name, rsvp, table] : QList<std::tuple<QString, QString, QString>>{
             {QStringLiteral("Ada Lovelace"), QStringLiteral("Confirmed"), QStringLiteral("4")},
             {QStringLiteral("Grace Hopper"), QStringLiteral("Pending"), QStringLiteral("2")},
             {QStringLiteral("Alan Turing"), QStringLiteral("Declined"), QString()},
             {QStringLiteral("Edsger Dijkstra"), QStringLiteral("Confirmed"), QStringLiteral("7")},
         })
        new QTreeWidgetItem(view, {name, rsvp, table});
    view->setRootIsDecorated(false);
    view->setAlternatingRowColors(false);
    view->header()->setSortIndicatorShown(true);
    // Only draws the arrow. Sorting isn't enabled on the view, so the rows stay in the order they
    // were added.
    view->header()->setSortIndicator(0, Qt::AscendingOrder);
    // With the default selection mode this selects the row as well, here the one for Grace Hopper.
    view->setCurrentItem(view->topLevelItem(1));
    view->setFixedSize(420, 130);
    view->setColumnWidth(0, 180);
    grid->addWidget(test::galleryCaption(QStringLiteral("ITEM VIEW"), a), row, 0, Qt::AlignLeft | Qt::AlignTop);
    // Spans three state columns, as the view's 420 pixels are far wider than one 150 pixel
    // control.
    grid->addWidget(view, row, 1, 1, 3, Qt::AlignLeft);
    gallery.controls[QStringLiteral("ITEM VIEW")].insert(int(State::normal), view);
    // One empty column past the last state takes up spare width, so the others stay packed to the
    // left.
    grid->setColumnStretch(states().size() + 1, 1);
    gallery.window->resize(gallery.window->sizeHint());
    return gallery;
}

// Ends the file name with the theme, so "stock-menu" becomes "stock-menu-dark.png" and the two
// runs don't overwrite each other's pictures.
QString themed(const QString &stem, Appearance a)
{
    return stem + (a == Appearance::Dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
}

// The rendered picture of the gallery with each focus cell taken while its
// control holds the focus.
QImage renderGallery(Gallery &gallery)
{
    // Activation focused the first control; the normal column shows none.
    if (QWidget *first = QApplication::focusWidget())
        first->clearFocus();
    // Lets the repaint after the lost focus happen before the picture is taken.
    QApplication::processEvents();
    // The base picture, in which no control has focus. Format_RGB32 has no alpha channel, so the
    // pixels read from it later are opaque.
    QImage shot = gallery.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&shot);
    // The focus cells show focus as a Tab key gives it.
    gallery.window->setAttribute(Qt::WA_KeyboardFocusChange);
    // The hash has no fixed order, and none is needed: each pass replaces just the area of its own
    // control.
    for (const auto &byState : std::as_const(gallery.controls)) {
        // Null for rows without a focus state, such as the progress bars and the item view.
        QWidget *focused = byState.value(int(State::focus));
        if (!focused)
            continue;
        // Moves the focus away from the control before it, whose cell is already copied. Focus
        // takes effect only in the active window, so the window must have been activated.
        focused->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Four pixels more on each side take in a focus ring drawn outside the control. The
        // window's margin of 24 and the grid spacing of at least 14 keep the area inside the
        // window and off the neighbours.
        const QRect cell = QRect(focused->mapTo(gallery.window.get(), QPoint(0, 0)), focused->size()).adjusted(-4, -4, 4, 4);
        // Drawn at the place it was grabbed from, so points mapped from a control still fit the
        // finished picture.
        painter.drawImage(cell.topLeft(), gallery.window->grab(cell).toImage());
    }
    return shot;
}

// Finds a visible window by its class name, for classes Qt doesn't declare in its public headers.
// Gives a null image when there is none, which the caller has to check.
QImage grabTopLevel(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className))
            return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return {};
}

class StockControlsGallery : public ::testing::TestWithParam<Appearance>
{
protected:
    // Runs before the test body, so the fonts are registered by the time interFont is first
    // called.
    void SetUp() override { registerBundledFonts(); }
};

TEST_P(StockControlsGallery, EveryControlInEveryStateWearsTheTheme)
{
    const Appearance a = GetParam();
    // These guards stand before the gallery for two reasons: the controls are built and drawn
    // under the theme and style, and since locals are destroyed in reverse order, the gallery is
    // gone before the style is put back.
    test::ScopedReduceMotion still(true);
    test::ScopedAppearance theme(a);
    ScopedConsoleStyle style(a);
    Gallery gallery = buildStockGallery(a);
    // renderGallery can't give focus in a window that isn't active, so there is no point in going
    // on without it.
    ASSERT_TRUE(test::activate(gallery.window.get()));
    QApplication::processEvents();
    const QImage shot = renderGallery(gallery);
    EXPECT_TRUE(orvo::test::saveScreenshot(shot, QDir(test::screenshotDir()).filePath(themed(QStringLiteral("stock-controls"), a))));

    const QColor canvas = palette::canvas(a);
    const QColor surface = palette::surface(a);
    // Gives null for a state the row doesn't show, and the result goes straight into pixelIn, so
    // ask only for pairs listed in controlRows.
    auto at = [&](const QString &title, State state) { return gallery.controls[title].value(int(state)); };
    // Reads from the finished picture, not from the live widget. What gains or loses focus after
    // renderGallery doesn't change the result.
    auto pixelIn = [&](QWidget *w, QPoint local) {
        return test::pixel(shot, w->mapTo(gallery.window.get(), local).x(), w->mapTo(gallery.window.get(), local).y());
    };

    // A text field's frame stands out from its fill and from the canvas.
    for (const QString &title : {QStringLiteral("LINE EDIT"), QStringLiteral("COMBO BOX"), QStringLiteral("SPIN BOX"),
                                 QStringLiteral("DATE FIELD")}) {
        SCOPED_TRACE(title.toStdString());
        QWidget *field = at(title, State::normal);
        // The middle of the top edge, where the frame is a straight line away from any rounded
        // corner.
        const QPoint top(field->width() / 2, 0);
        const QColor frame = pixelIn(field, top);
        // Four pixels down is past the frame and in the field's fill, which the check against
        // surface below confirms.
        const QColor inside = pixelIn(field, QPoint(field->width() / 2, 4));
        EXPECT_GE(contrast(frame, canvas), 1.6) << frame.name().toStdString();
        EXPECT_GE(contrast(frame, inside), 1.6) << frame.name().toStdString() << " on " << inside.name().toStdString();
        EXPECT_TRUE(test::colorNear(inside, surface, 3));
        // Focus and error each change the frame.
        const QColor focusFrame = pixelIn(at(title, State::focus), top);
        // Compared with the normal frame, not with the canvas: the focus has to be seen as a
        // change.
        EXPECT_GE(contrast(focusFrame, frame), 1.2) << focusFrame.name().toStdString();
        const QColor errorFrame = pixelIn(at(title, State::error), top);
        // Called without an appearance, danger() follows the theme set by ScopedAppearance at the
        // top of the test.
        EXPECT_TRUE(test::colorNear(errorFrame, palette::danger(), 40)) << errorFrame.name().toStdString();
    }

    // An empty check box or radio button is a clearly visible box (3:1 against
    // what surrounds it), a checked one is the accent.
    for (const QString &title : {QStringLiteral("CHECK BOX"), QStringLiteral("RADIO BUTTON")}) {
        SCOPED_TRACE(title.toStdString());
        QWidget *empty = at(title, State::normal);
        QStyleOptionButton option;
        // Copies the control's rectangle and state into the option; the style places the indicator
        // from that rectangle.
        option.initFrom(empty);
        const QStyle::SubElement indicator = title == QStringLiteral("CHECK BOX") ? QStyle::SE_CheckBoxIndicator
                                                                                  : QStyle::SE_RadioButtonIndicator;
        const QRect box = empty->style()->subElementRect(indicator, &option, empty);
        // The top middle of the indicator lies on the outline of a square box and on that of a
        // round one, so one point serves both controls.
        const QColor edge = pixelIn(empty, QPoint(box.center().x(), box.top()));
        EXPECT_GE(contrast(edge, canvas), 3.0) << edge.name().toStdString();
        // The box was measured on the empty control and fits the checked one, which has the same
        // text and size. The point is three pixels off the centre, where a radio button's dot
        // would sit.
        EXPECT_TRUE(test::colorNear(pixelIn(at(title, State::checked), box.center() + QPoint(-3, 3)),
                                    palette::accentFill(), 30));
    }

    // The scroll bar's handle shows on the canvas.
    QWidget *bar = at(QStringLiteral("SCROLL BAR"), State::normal);
    // The value and page step given in controlRows put the handle under this point.
    const QColor handle = pixelIn(bar, QPoint(bar->width() / 2, bar->height() / 2));
    EXPECT_GE(contrast(handle, canvas), 1.5) << handle.name().toStdString();

    // Pop-ups sit on the theme's surface: the combo box list, the menu, the
    // tool tip.
    auto *combo = qobject_cast<QComboBox *>(at(QStringLiteral("COMBO BOX"), State::normal));
    combo->showPopup();
    QApplication::processEvents();
    // The list opens in a window of its own, which the picture of the gallery doesn't include, so
    // it is grabbed separately.
    QWidget *popup = combo->view()->window();
    // Highlights the second row and so leaves the third, which is measured below, in its plain
    // colour.
    combo->view()->setCurrentIndex(combo->model()->index(1, 0));
    const QImage list = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(orvo::test::saveScreenshot(list, QDir(test::screenshotDir()).filePath(themed(QStringLiteral("stock-combo-popup"), a))));
    const QRect lastRow = combo->view()->visualRect(combo->model()->index(2, 0));
    // visualRect is in the viewport's coordinates, while the picture starts at the corner of the
    // pop-up, hence the mapping.
    const int rowY = combo->view()->viewport()->mapTo(popup, lastRow.center()).y();
    // Near the right edge, past the end of the short item text, so the row's background is read.
    EXPECT_TRUE(test::colorNear(test::pixel(list, list.width() - 8, rowY), surface, 3));
    EXPECT_TRUE(test::colorNear(test::pixel(list, list.width() - 2, list.height() - 2), surface, 3));
    combo->hidePopup();

    QMenu menu;
    // The menu has no parent to inherit the gallery's font from, so it is set by hand.
    menu.setFont(interFont(12));
    menu.addAction(QStringLiteral("Open contact"));
    QAction *checked = menu.addAction(QStringLiteral("Show archived"));
    checked->setCheckable(true);
    checked->setChecked(true);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Export…"))->setEnabled(false);
    menu.addMenu(QStringLiteral("Move to group"))->addAction(QStringLiteral("Board"));
    // popup() returns at once, where exec() would wait for a choice and block the test.
    menu.popup(gallery.window->mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    // Highlights the first entry once the menu is open. The corner read below belongs to the other
    // end of the menu and keeps the plain surface.
    menu.setActiveAction(menu.actions().first());
    QApplication::processEvents();
    const QImage menuShot = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(orvo::test::saveScreenshot(menuShot, QDir(test::screenshotDir()).filePath(themed(QStringLiteral("stock-menu"), a))));
    EXPECT_TRUE(test::colorNear(test::pixel(menuShot, menuShot.width() - 3, menuShot.height() - 3), surface, 3));
    menu.hide();

    // The date field's calendar and the window's menu bar.
    QCalendarWidget calendar;
    // A fixed date keeps the month shown independent of the day the test runs.
    calendar.setSelectedDate(QDate(2026, 3, 14));
    calendar.setFont(interFont(12));
    calendar.resize(calendar.sizeHint());
    calendar.show();
    QApplication::processEvents();
    EXPECT_TRUE(orvo::test::saveScreenshot(calendar.grab(), QDir(test::screenshotDir()).filePath(themed(QStringLiteral("stock-calendar"), a))));
    calendar.hide();

    QWidget barWindow;
    barWindow.setFont(interFont(12));
    auto *menuBar = new QMenuBar(&barWindow);
    // On platforms with a system menu bar, such as macOS, the bar would otherwise leave the window
    // and not be drawn by the style.
    menuBar->setNativeMenuBar(false);
    for (const QString &title : {QStringLiteral("Orvo Tovel"), QStringLiteral("File"), QStringLiteral("Go")})
        menuBar->addMenu(title)->addAction(QStringLiteral("Item"));
    barWindow.resize(360, menuBar->sizeHint().height());
    // The window has no layout, so the bar has to be given its width by hand; the free space it
    // gains at the right is where its background is read.
    menuBar->resize(barWindow.size());
    barWindow.show();
    QApplication::processEvents();
    menuBar->setActiveAction(menuBar->actions().at(1));
    QApplication::processEvents();
    const QImage barShot = menuBar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(orvo::test::saveScreenshot(barShot, QDir(test::screenshotDir()).filePath(themed(QStringLiteral("stock-menubar"), a))));
    // The bar is expected on the canvas colour, unlike the pop-ups, which sit on the surface.
    EXPECT_TRUE(test::colorNear(test::pixel(barShot, barShot.width() - 4, barShot.height() / 2), canvas, 3));
    // Making an entry active may open its menu. addMenu made the menus children of the bar, so
    // they are found and closed there.
    for (QMenu *open : menuBar->findChildren<QMenu *>())
        open->hide();
    barWindow.hide();

    QToolTip::showText(gallery.window->mapToGlobal(QPoint(60, 60)), QStringLiteral("Seats left: 12"),
                       gallery.window.get());
    QApplication::processEvents();
    const QImage tip = grabTopLevel("QTipLabel");
    // The checks below read pixels of the picture, so the test ends here if no tool tip was
    // visible.
    ASSERT_FALSE(tip.isNull());
    EXPECT_TRUE(orvo::test::saveScreenshot(tip, QDir(test::screenshotDir()).filePath(themed(QStringLiteral("stock-tooltip"), a))));
    // Tool tips use the raised surface. Two pixels in from the left is past a thin frame and
    // before the text.
    EXPECT_TRUE(test::colorNear(test::pixel(tip, 2, tip.height() / 2), palette::surfaceRaised(a), 3));
    QToolTip::hideText();
}

// Runs the whole test once per theme, each with a fixture and a gallery of its own.
INSTANTIATE_TEST_SUITE_P(Themes, StockControlsGallery, ::testing::Values(Appearance::Dark, Appearance::Light),
                         [](const ::testing::TestParamInfo<Appearance> &themeParam) {
                             // Becomes the end of the test's name, as in ".../Dark", in place of a
                             // bare index. GoogleTest accepts only letters, digits and underscores
                             // here, and the names must differ.
                             return themeParam.param == Appearance::Dark ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace orvo

/*
 * Builds the Discovery list screen from top to bottom (title row, search field, filters, then a
 * stack of four pages) and wires its controls to DiscoveryState. The two text fields only write to
 * the state; its searchTextChanged and cityFilterChanged signals come back here and start a
 * debounce, with one TaskSlot per field. The type menu, the refresh button and the retry buttons
 * call startSearch() without that wait. The build methods assign the widget members, so they run
 * before the first sync(). The state is held weakly, and the handlers that write to it check it
 * first.
 */
#include "discovery/views/DiscoveryModule.h"

#include "design/surfaces/FocusRing.h"
#include "design/kit/ThemedWidgets.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "discovery/DiscoveryState.h"
#include "discovery/views/DiscoveryViewParts.h"
#include "platform/async/SleepFor.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace orvo {

namespace discovery_module_detail {

const DynamicColor &secondaryInk()
{
    return palette::entry(palette::Name::textSecondary);
}

// Returned by value, unlike secondaryInk(), because the faded colour is derived here and is not an
// entry of the palette that a reference could point to.
DynamicColor tertiaryInk()
{
    return palette::entry(palette::Name::textSecondary).atOpacity(0.7);
}

QWidget *divider(QWidget *parent, qreal opacity = 1)
{
    class Divider : public QWidget
    {
    public:
        Divider(QWidget *parent, qreal opacity) : QWidget(parent), m_opacity(opacity)
        {
            setFixedHeight(1);
            repaintOnThemeChange(this);
        }

    protected:
        // The colour is looked up at each paint, so a repaint is enough to follow a change of
        // theme.
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), atOpacity(palette::border(), m_opacity)); }

    private:
        qreal m_opacity;
    };
    return new Divider(parent, opacity);
}

QLabel *symbolLabel(const QString &symbol, int size, DynamicColor ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    setTintedSymbol(label, symbol, size, std::move(ink));
    return label;
}

// A capsule outlined in the secondary colour at 25 %, 24 points high; the
// whole capsule is clickable when it has an action.
class OutlinedCapsule : public QWidget
{
public:
    explicit OutlinedCapsule(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(24);
        repaintOnThemeChange(this);
    }

    // Read at each mouse event, so it can be set after construction. While it is empty the capsule
    // is a plain frame and presses go on to the parent.
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Taken, so that the release comes here too.
        if (onClick && event->button() == Qt::LeftButton)
            event->accept();
        else
            QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Fires on release and only inside the bounds, so a press can be called off by dragging
        // out of the capsule before letting go.
        if (onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(atOpacity(secondaryLabelColor(), 0.25), 1));
        // At the fixed height of 24 the path runs from 0.5 to 23.5, which keeps the whole 1-point
        // outline inside the widget.
        painter.drawPath(capsulePath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
    }
};

// A plain line edit: no frame, no fill, the palette's ink.
QLineEdit *plainField(const QString &prompt, const QFont &font, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setFrame(false);
    field->setPlaceholderText(prompt);
    field->setFont(font);
    // The field draws no frame, so the native macOS focus ring around it is turned off too.
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    followThemeColors(field, {{QPalette::Text, palette::entry(palette::Name::textPrimary)},
                              {QPalette::PlaceholderText, palette::entry(palette::Name::textSecondary).atOpacity(0.8)}});
    return field;
}

// Not a coroutine itself: it passes on the task that sleepFor() returns, and the token moves along
// with it.
QCoro::Task<void> debounceWait(std::chrono::milliseconds wait, CancelToken token)
{
    return sleepFor(wait, std::move(token));
}

} // namespace discovery_module_detail

using namespace discovery_module_detail;

// The default wait of 300 ms is held as a function, so setDebounceSleep() can replace it without
// touching the code that waits.
DiscoveryModule::DiscoveryModule(DiscoveryState &state, TovelImageCache *images, QWidget *parent)
    : QWidget(parent), m_state(&state), m_images(images),
      m_sleep([](CancelToken token) { return debounceWait(std::chrono::milliseconds(300), std::move(token)); })
{
    setObjectName(QStringLiteral("discoveryModule"));
    repaintOnThemeChange(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order of these calls is the order on screen, as each one appends to the same vertical
    // layout.
    buildHeader(layout);
    layout->addWidget(divider(this));
    buildFilters(layout);
    layout->addWidget(divider(this));
    buildContent(layout);

    connect(&state, &DiscoveryState::changed, this, &DiscoveryModule::sync);
    // Listens to the state rather than to the field, so a text set from elsewhere counts as well.
    // Changes that arrive while the screen is hidden start no wait.
    connect(&state, &DiscoveryState::searchTextChanged, this, [this] {
        if (isVisible())
            startDebounce(m_searchDebounce);
    });
    // Has its own slot, so that the waits for the city and for the search text are kept apart.
    connect(&state, &DiscoveryState::cityFilterChanged, this, [this] {
        if (isVisible())
            startDebounce(m_cityDebounce);
    });
    // The changed signal only reports later changes, so the state as it is now is taken over once,
    // after the widgets exist.
    sync();
}

DiscoveryModule::~DiscoveryModule()
{
    // Connections to this object last until ~QObject, which runs after the members are gone.
    // Cutting the alert's connections here keeps a signal sent late in the teardown from reaching
    // a half-destroyed module. The weak pointer is null if the box was deleted earlier.
    if (m_alert)
        m_alert->disconnect(this);
}

void DiscoveryModule::buildHeader(QVBoxLayout *layout)
{
    class HeaderRow : public QWidget
    {
    public:
        explicit HeaderRow(QWidget *parent) : QWidget(parent)
        {
            setFixedHeight(40);
            repaintOnThemeChange(this);
        }

    protected:
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), palette::surface()); }
    };
    auto *header = new HeaderRow(this);
    header->setObjectName(QStringLiteral("header"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    class TitleButton : public QPushButton
    {
    public:
        explicit TitleButton(QWidget *parent) : QPushButton(QStringLiteral("Orvo DISCOVERY"), parent)
        {
            // The button paints nothing but its text, so the keyboard focus needs this separate
            // ring to be seen.
            attachFocusRing(this, {4, 2});
            setFont(withTracking(interFont(22, FontWeight::Black), -0.5));
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            repaintOnThemeChange(this);
        }
        // Replaces the push button's own hint, which leaves room for a bevel and margins. With the
        // fixed size policy the button is just as large as its text, plus 2 points of width, so
        // the empty part of the header is not clickable.
        QSize sizeHint() const override
        {
            const QFontMetricsF metrics(font());
            return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.height())));
        }

    protected:
        // Skips the base class on purpose: its style would draw a button frame behind the title.
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setFont(font());
            painter.setPen(palette::textPrimary());
            painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        }
    };
    auto *title = new TitleButton(header);
    title->setObjectName(QStringLiteral("title"));
    title->setCursor(Qt::PointingHandCursor);
    title->setToolTip(QStringLiteral("Back to Newest Members"));
    // The title has no page of its own to open: clearing the selection is enough, because the
    // gallery stands in the detail column while no member is selected.
    connect(title, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            m_state->setSelectedMemberId(std::nullopt);
    });
    row->addWidget(title);
    row->addSpacing(4);
    // Takes up the spare width, which pushes the refresh button to the right edge.
    row->addStretch(1);
    QAbstractButton *refresh = discoverySymbolButton(QStringLiteral("arrow.clockwise"), 12, secondaryInk(), header);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    connect(refresh, &QAbstractButton::clicked, this, &DiscoveryModule::startSearch);
    row->addWidget(refresh);
    layout->addWidget(header);
    layout->addWidget(divider(this));

    auto *searchRow = new QWidget(this);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(16, 8, 16, 8);
    searchLayout->setSpacing(8);
    searchLayout->addWidget(symbolLabel(QStringLiteral("magnifyingglass"), 12, tertiaryInk(), searchRow));
    m_search = plainField(QStringLiteral("Discover members..."), interFont(12), searchRow);
    m_search->setObjectName(QStringLiteral("searchField"));
    // textEdited is sent only for the user's typing, not for setText(), so writing the state's
    // text into the field does not echo back. A keystroke goes from here to setSearchText(), and
    // the state's searchTextChanged then starts the wait.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_state)
            m_state->setSearchText(text);
    });
    searchLayout->addWidget(m_search, 1);
    layout->addWidget(searchRow);
}

void DiscoveryModule::buildFilters(QVBoxLayout *layout)
{
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("filters"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);

    // Made without a parent; column adopts it in addLayout() below. Its widgets are created as
    // children of block, so they have an owner before that. The direction of a QBoxLayout can
    // still be changed after it is filled.
    m_filterLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    m_filterLayout->setSpacing(8);
    m_type = new OrvoFilterMenu(block);
    m_type->setObjectName(QStringLiteral("typeMenu"));
    m_type->setSymbol(symbolIcon(QStringLiteral("theatermasks")));
    m_type->setAccessibilityTitle(QStringLiteral("Talent type"));
    m_type->addChoice(QStringLiteral("All Types"), QString());
    m_type->menu()->addSeparator();
    // The wire value travels as the choice's data and the handler below turns it back into a type,
    // so the two conversions must remain each other's inverse.
    for (const DiscoveryTalentType type : allDiscoveryTalentTypes())
        m_type->addChoice(discoveryTalentLabel(type), discoveryTalentWireValue(type));
    // A menu choice is a finished input, unlike a keystroke, so it searches at once. The filter is
    // written first, so that it is already in the state when the search starts. Without a state
    // neither step runs.
    connect(m_type, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &data) {
        if (!m_state)
            return;
        m_state->setTalentFilter(discoveryTalentTypeFromWire(data.toString()));
        startSearch();
    });
    m_filterLayout->addWidget(m_type, 0, Qt::AlignLeft);

    // Gets no onClick: this capsule only frames the symbol and the field, and a press beside the
    // field passes on to the parent.
    auto *city = new OutlinedCapsule(block);
    city->setObjectName(QStringLiteral("cityFilter"));
    auto *cityRow = new QHBoxLayout(city);
    cityRow->setContentsMargins(8, 0, 8, 0);
    cityRow->setSpacing(4);
    cityRow->addWidget(symbolLabel(QStringLiteral("mappin.and.ellipse"), 10, tertiaryInk(), city));
    m_city = plainField(QStringLiteral("City"), interFont(10), city);
    m_city->setObjectName(QStringLiteral("cityField"));
    m_city->setMaximumWidth(110);
    // Takes the same route as the search text: the state's cityFilterChanged starts the wait, not
    // this handler.
    connect(m_city, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_state)
            m_state->setCityFilter(text);
    });
    cityRow->addWidget(m_city);
    m_filterLayout->addWidget(city, 0, Qt::AlignLeft);
    m_filterLayout->addStretch(1);
    column->addLayout(m_filterLayout);

    m_actionLine = new QWidget(block);
    m_actionLine->setObjectName(QStringLiteral("actionLine"));
    auto *actions = new QHBoxLayout(m_actionLine);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    auto *clear = new QToolButton(m_actionLine);
    clear->setObjectName(QStringLiteral("clear"));
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    clear->setIcon(tintedSymbolIcon(QStringLiteral("xmark.circle.fill"), secondaryInk()));
    clear->setIconSize(QSize(10, 10));
    clear->setText(QStringLiteral("CLEAR"));
    clear->setFont(withTracking(monoFont(9, FontWeight::Bold), 0.5));
    clear->setToolTip(QStringLiteral("Clear filters"));
    followThemeColors(clear, {{QPalette::ButtonText, secondaryInk()}, {QPalette::WindowText, secondaryInk()}});
    // Only resets the state and, unlike the type menu, does not call startSearch() itself.
    connect(clear, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            m_state->clearFilters();
    });
    m_clear = clear;
    actions->addWidget(clear);

    auto *back = new OutlinedCapsule(m_actionLine);
    back->setObjectName(QStringLiteral("newestMembers"));
    back->setToolTip(QStringLiteral("Back to the Newest Members gallery"));
    back->setCursor(Qt::PointingHandCursor);
    // This is a plain function and not a connection, so nothing would cut it if the module went
    // first. The capsule is a descendant of the module and is destroyed along with it.
    back->onClick = [this] {
        if (m_state)
            m_state->setSelectedMemberId(std::nullopt);
    };
    auto *backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(8, 0, 8, 0);
    backRow->setSpacing(4);
    backRow->addWidget(symbolLabel(QStringLiteral("sparkles"), 9, secondaryInk(), back));
    backRow->addWidget(new DiscoveryLabel(QStringLiteral("NEWEST MEMBERS"),
                                          withTracking(monoFont(9, FontWeight::Bold), 0.5), secondaryInk(), back));
    m_back = back;
    actions->addWidget(back);
    // Keeps the buttons at the left at their own widths, also when only one of them is visible.
    actions->addStretch(1);
    column->addWidget(m_actionLine);
    layout->addWidget(block);
}

void DiscoveryModule::buildContent(QVBoxLayout *layout)
{
    // The pages correspond to the four values of Content, and the stack shows one of them at a
    // time.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("content"));

    m_searchingPage = new QWidget(m_pages);
    {
        auto *column = new QVBoxLayout(m_searchingPage);
        column->setSpacing(16);
        // This stretch and the equal one at the end share the spare height, which centres the busy
        // bar and its text.
        column->addStretch(1);
        QProgressBar *spinner = busyBar(m_searchingPage);
        spinner->setFixedSize(32, 4);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        auto *text = new DiscoveryLabel(QStringLiteral("Searching..."), withTracking(monoFont(11), 0.2), secondaryInk(),
                                        m_searchingPage);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        column->addStretch(1);
    }
    m_errorPage = new QWidget(m_pages);
    {
        auto *column = new QVBoxLayout(m_errorPage);
        column->setSpacing(12);
        column->addStretch(1);
        auto *symbol = symbolLabel(QStringLiteral("exclamationmark.triangle"), 28, palette::entry(palette::Name::warning),
                                   m_errorPage);
        symbol->setAlignment(Qt::AlignCenter);
        column->addWidget(symbol);
        // Created without text, as the message is known only after a failure; the member is kept
        // so that it can be filled in later.
        m_errorText = new DiscoveryLabel(QString(), withTracking(monoFont(11), 0.2), secondaryInk(), m_errorPage);
        m_errorText->setObjectName(QStringLiteral("errorText"));
        m_errorText->setAlignment(Qt::AlignCenter);
        column->addWidget(m_errorText);
        auto *retry = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), m_errorPage);
        retry->setObjectName(QStringLiteral("retry"));
        connect(retry, &QAbstractButton::clicked, this, &DiscoveryModule::startSearch);
        column->addWidget(retry, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    m_listPage = new QWidget(m_pages);
    {
        auto *column = new QVBoxLayout(m_listPage);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Part of the list page and placed above the scroll area, so a failed refresh can be
        // reported while the earlier results stay visible and the banner does not scroll away with
        // them.
        m_staleBanner = new QWidget(m_listPage);
        m_staleBanner->setObjectName(QStringLiteral("staleBanner"));
        auto *bannerColumn = new QVBoxLayout(m_staleBanner);
        bannerColumn->setContentsMargins(0, 0, 0, 0);
        bannerColumn->setSpacing(0);
        auto *bannerRow = new QHBoxLayout;
        bannerRow->setContentsMargins(16, 16, 16, 16);
        bannerRow->setSpacing(8);
        bannerRow->addWidget(new DiscoveryLabel(QStringLiteral("Could not refresh. Showing the last loaded members."),
                                                interFont(12), secondaryInk(), m_staleBanner),
                             1);
        auto *retry = new OrvoCompactButton(QStringLiteral("[ RETRY ]"), OrvoCompactButton::Kind::secondary,
                                            m_staleBanner);
        // The button on the error page has the same object name, so a lookup by name has to start
        // from the page or the banner to find the right one.
        retry->setObjectName(QStringLiteral("retry"));
        connect(retry, &QAbstractButton::clicked, this, &DiscoveryModule::startSearch);
        bannerRow->addWidget(retry);
        bannerColumn->addLayout(bannerRow);
        // The line belongs to the banner, so it disappears together with it.
        bannerColumn->addWidget(divider(m_staleBanner));
        column->addWidget(m_staleBanner);

        m_scroll = new QScrollArea(m_listPage);
        m_scroll->setObjectName(QStringLiteral("results"));
        // The rows take the width of the viewport, which fits with the horizontal scroll bar being
        // off.
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->viewport()->setAutoFillBackground(false);
        auto *rows = new QWidget(m_scroll);
        rows->setAutoFillBackground(false);
        m_rowsLayout = new QVBoxLayout(rows);
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setSpacing(0);
        // Takes the spare height, so a few rows stay at the top at their own heights. Rows must be
        // inserted before it: with three rows the stretch is item 3, and a row appended with
        // addWidget() would end up below it.
        m_rowsLayout->addStretch(1);
        m_scroll->setWidget(rows);
        rows->setAutoFillBackground(false); // setWidget() turned it on
        column->addWidget(m_scroll, 1);
    }
    m_emptyPage = new QWidget(m_pages);
    {
        auto *column = new QVBoxLayout(m_emptyPage);
        column->setSpacing(16);
        column->addStretch(1);
        auto *symbol = symbolLabel(QStringLiteral("sparkle.magnifyingglass"), 28, tertiaryInk(), m_emptyPage);
        symbol->setAlignment(Qt::AlignCenter);
        column->addWidget(symbol);
        m_emptyText = new DiscoveryLabel(QString(), withTracking(monoFont(11), 0.2), secondaryInk(), m_emptyPage);
        m_emptyText->setObjectName(QStringLiteral("emptyText"));
        m_emptyText->setAlignment(Qt::AlignCenter);
        column->addWidget(m_emptyText);
        column->addStretch(1);
    }
    // The first page added becomes the current one, so until another is chosen the stack stands on
    // the searching page.
    for (QWidget *page : {m_searchingPage, m_errorPage, m_listPage, m_emptyPage})
        m_pages->addWidget(page);
    // The only item given a stretch in this layout, so the pages take the height that the header
    // and filters leave.
    layout->addWidget(m_pages, 1);
}

} // namespace orvo

#include "discovery/views/DiscoveryModule.h"

#include "design/surfaces/FocusRing.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/surfaces/OrvoSelectableRowModifier.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "discovery/DiscoveryState.h"
#include "discovery/views/DiscoveryRow.h"
#include "discovery/views/DiscoveryViewParts.h"
#include "platform/async/SleepFor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QHideEvent>
#include <QProgressBar>
#include <QShowEvent>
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
        if (onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(atOpacity(secondaryLabelColor(), 0.25), 1));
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
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    followThemeColors(field, {{QPalette::Text, palette::entry(palette::Name::textPrimary)},
                              {QPalette::PlaceholderText, palette::entry(palette::Name::textSecondary).atOpacity(0.8)}});
    return field;
}

// One entry of the results: the row padded 16 by 6, selectable, with a
// divider at 40 % under it; a click selects the member, a right click offers
// the connection actions.
class ResultEntry : public QWidget
{
public:
    ResultEntry(DiscoveryRow *row, DiscoveryModule &screen, DiscoveryState &state, QWidget *parent)
        : QWidget(parent), m_row(row), m_screen(screen), m_state(&state)
    {
        setObjectName(QStringLiteral("resultEntry"));
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(row->member().displayName);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 6, 16, 7);
        row->setParent(this);
        layout->addWidget(row);
        m_selection = new OrvoSelectableRowModifier(this);
        repaintOnThemeChange(this);
    }

    DiscoveryRow *row() const { return m_row; }
    void setSelected(bool selected) { m_selection->setSelected(selected); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            event->accept();
        else
            QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            select();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            select();
        else
            QWidget::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu *menu = m_screen.contextMenuFor(m_row->member(), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (menu->actions().isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(event->globalPos());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), atOpacity(palette::border(), 0.4));
    }

private:
    void select()
    {
        if (m_state)
            m_state->setSelectedMemberId(m_row->member().memberId);
    }

    DiscoveryRow *m_row;
    DiscoveryModule &m_screen;
    QPointer<DiscoveryState> m_state;
    OrvoSelectableRowModifier *m_selection;
};

QCoro::Task<void> debounceWait(std::chrono::milliseconds wait, CancelToken token)
{
    return sleepFor(wait, std::move(token));
}

// The debounced task: wait, then search unless cancelled meanwhile.
QCoro::Task<void> debouncedSearch(DiscoveryModule::Sleep sleep, QPointer<DiscoveryState> state, CancelToken token)
{
    QCoro::Task<void> waiting = sleep(token);
    co_await std::move(waiting);
    if (token.isCancelled() || !state)
        co_return;
    QCoro::Task<void> searching = state->search();
    co_await std::move(searching);
}

} // namespace discovery_module_detail

using namespace discovery_module_detail;

DiscoveryModule::DiscoveryModule(DiscoveryState &state, TovelImageCache *images, QWidget *parent)
    : QWidget(parent), m_state(&state), m_images(images),
      m_sleep([](CancelToken token) { return debounceWait(std::chrono::milliseconds(300), std::move(token)); })
{
    setObjectName(QStringLiteral("discoveryModule"));
    repaintOnThemeChange(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(layout);
    layout->addWidget(divider(this));
    buildFilters(layout);
    layout->addWidget(divider(this));
    buildContent(layout);

    connect(&state, &DiscoveryState::changed, this, &DiscoveryModule::sync);
    connect(&state, &DiscoveryState::searchTextChanged, this, [this] {
        if (isVisible())
            startDebounce(m_searchDebounce);
    });
    connect(&state, &DiscoveryState::cityFilterChanged, this, [this] {
        if (isVisible())
            startDebounce(m_cityDebounce);
    });
    sync();
}

DiscoveryModule::~DiscoveryModule()
{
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
            attachFocusRing(this, {4, 2});
            setFont(withTracking(interFont(22, FontWeight::Black), -0.5));
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            repaintOnThemeChange(this);
        }
        QSize sizeHint() const override
        {
            const QFontMetricsF metrics(font());
            return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.height())));
        }

    protected:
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
    connect(title, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            m_state->setSelectedMemberId(std::nullopt);
    });
    row->addWidget(title);
    row->addSpacing(4);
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

    m_filterLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    m_filterLayout->setSpacing(8);
    m_type = new OrvoFilterMenu(block);
    m_type->setObjectName(QStringLiteral("typeMenu"));
    m_type->setSymbol(symbolIcon(QStringLiteral("theatermasks")));
    m_type->setAccessibilityTitle(QStringLiteral("Talent type"));
    m_type->addChoice(QStringLiteral("All Types"), QString());
    m_type->menu()->addSeparator();
    for (const DiscoveryTalentType type : allDiscoveryTalentTypes())
        m_type->addChoice(discoveryTalentLabel(type), discoveryTalentWireValue(type));
    connect(m_type, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &data) {
        if (!m_state)
            return;
        m_state->setTalentFilter(discoveryTalentTypeFromWire(data.toString()));
        startSearch();
    });
    m_filterLayout->addWidget(m_type, 0, Qt::AlignLeft);

    auto *city = new OutlinedCapsule(block);
    city->setObjectName(QStringLiteral("cityFilter"));
    auto *cityRow = new QHBoxLayout(city);
    cityRow->setContentsMargins(8, 0, 8, 0);
    cityRow->setSpacing(4);
    cityRow->addWidget(symbolLabel(QStringLiteral("mappin.and.ellipse"), 10, tertiaryInk(), city));
    m_city = plainField(QStringLiteral("City"), interFont(10), city);
    m_city->setObjectName(QStringLiteral("cityField"));
    m_city->setMaximumWidth(110);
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
    actions->addStretch(1);
    column->addWidget(m_actionLine);
    layout->addWidget(block);
}

void DiscoveryModule::buildContent(QVBoxLayout *layout)
{
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("content"));

    m_searchingPage = new QWidget(m_pages);
    {
        auto *column = new QVBoxLayout(m_searchingPage);
        column->setSpacing(16);
        column->addStretch(1);
        auto *spinner = new QProgressBar(m_searchingPage);
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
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
        retry->setObjectName(QStringLiteral("retry"));
        connect(retry, &QAbstractButton::clicked, this, &DiscoveryModule::startSearch);
        bannerRow->addWidget(retry);
        bannerColumn->addLayout(bannerRow);
        bannerColumn->addWidget(divider(m_staleBanner));
        column->addWidget(m_staleBanner);

        m_scroll = new QScrollArea(m_listPage);
        m_scroll->setObjectName(QStringLiteral("results"));
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->viewport()->setAutoFillBackground(false);
        auto *rows = new QWidget(m_scroll);
        rows->setAutoFillBackground(false);
        m_rowsLayout = new QVBoxLayout(rows);
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setSpacing(0);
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
    for (QWidget *page : {m_searchingPage, m_errorPage, m_listPage, m_emptyPage})
        m_pages->addWidget(page);
    layout->addWidget(m_pages, 1);
}

QList<DiscoveryRow *> DiscoveryModule::rows() const
{
    QList<DiscoveryRow *> out;
    for (QWidget *entry : m_entries)
        out.append(static_cast<ResultEntry *>(entry)->row());
    return out;
}

QMenu *DiscoveryModule::contextMenuFor(const DiscoveryMember &member, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const std::optional<QString> &status = member.connectionStatus;
    const bool mayRequest = !status
        || ((*status == QLatin1String("disconnected") || *status == QLatin1String("declined")) && !member.isInCooldown());
    QPointer<DiscoveryState> state = m_state;
    const QString id = member.memberId;
    if (mayRequest) {
        QAction *request = menu->addAction(symbolIcon(QStringLiteral("person.badge.plus")),
                                           QStringLiteral("Request Connection"));
        connect(request, &QAction::triggered, menu, [state, id] {
            if (state)
                state->requestConnection(id);
        });
    } else if (status && *status == QLatin1String("pending")) {
        QAction *withdraw = menu->addAction(symbolIcon(QStringLiteral("arrow.uturn.backward")),
                                            QStringLiteral("Withdraw Request"));
        connect(withdraw, &QAction::triggered, menu, [state, id] {
            if (state)
                state->withdrawConnectionRequest(id);
        });
    }
    return menu;
}

QMessageBox *DiscoveryModule::alert() const
{
    return m_alert.data();
}

QString DiscoveryModule::emptyText() const
{
    return m_content == Content::empty ? m_emptyText->text() : QString();
}

QString DiscoveryModule::errorText() const
{
    return m_content == Content::error ? m_errorText->text() : QString();
}

bool DiscoveryModule::showsStaleBanner() const
{
    return m_content == Content::list && !m_staleBanner->isHidden();
}

void DiscoveryModule::startSearch()
{
    // Not tied to the screen: it runs to its end.
    if (m_state)
        m_state->search();
}

void DiscoveryModule::startDebounce(TaskSlot &slot)
{
    slot.start([sleep = m_sleep, state = m_state](CancelToken token) {
        return debouncedSearch(sleep, state, std::move(token));
    });
}

void DiscoveryModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar is no new appearance.
    if (event->spontaneous())
        return;
    if (m_state && !m_state->hasLoaded())
        startSearch();
    startDebounce(m_searchDebounce);
    startDebounce(m_cityDebounce);
    fitFilters();
}

void DiscoveryModule::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    m_searchDebounce.cancel();
    m_cityDebounce.cancel();
}

void DiscoveryModule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitFilters();
}

void DiscoveryModule::fitFilters()
{
    // Side by side when both fit the column, else one above the other.
    const int needed = m_type->sizeHint().width() + 8 + m_city->parentWidget()->sizeHint().width() + 32;
    const auto direction = width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_filterLayout->direction() != direction)
        m_filterLayout->setDirection(direction);
}

void DiscoveryModule::sync()
{
    if (!m_state)
        return;
    const DiscoveryState &s = *m_state;
    if (m_search->text() != s.searchText())
        m_search->setText(s.searchText());
    if (m_city->text() != s.cityFilter())
        m_city->setText(s.cityFilter());
    m_type->setValue(s.talentFilter() ? discoveryTalentLabel(*s.talentFilter()) : QStringLiteral("TYPE"));
    m_type->setActive(s.talentFilter().has_value());
    const QString selectedWire = s.talentFilter() ? discoveryTalentWireValue(*s.talentFilter()) : QString();
    for (QAction *action : m_type->menu()->actions()) {
        const QString wire = action->data().toString();
        if (action->isSeparator() || wire.isEmpty())
            continue;
        action->setIcon(wire == selectedWire ? symbolIcon(QStringLiteral("checkmark")) : QIcon());
    }

    m_clear->setVisible(s.hasActiveFilters());
    m_back->setVisible(s.selectedMemberId().has_value());
    m_actionLine->setVisible(s.hasActiveFilters() || s.selectedMemberId().has_value());

    if (s.isLoading() && s.results().isEmpty())
        m_content = Content::searching;
    else if (s.errorMessage() && s.results().isEmpty())
        m_content = Content::error;
    else if (!s.results().isEmpty())
        m_content = Content::list;
    else
        m_content = Content::empty;
    switch (m_content) {
    case Content::searching:
        m_pages->setCurrentWidget(m_searchingPage);
        break;
    case Content::error:
        m_errorText->setText(s.errorMessage().value_or(QString()));
        m_pages->setCurrentWidget(m_errorPage);
        break;
    case Content::list:
        m_pages->setCurrentWidget(m_listPage);
        break;
    case Content::empty:
        m_emptyText->setText(!s.searchText().isEmpty() || s.hasActiveFilters()
                                 ? QStringLiteral("No members found")
                                 : QStringLiteral("Search the Orvo member network"));
        m_pages->setCurrentWidget(m_emptyPage);
        break;
    }
    m_staleBanner->setVisible(s.errorMessage().has_value());
    syncRows();
    syncAlert();
}

void DiscoveryModule::syncRows()
{
    const QList<DiscoveryMember> &results = m_state->results();
    if (results != m_shownResults) {
        m_shownResults = results;
        const auto retire = [this](QWidget *entry) {
            m_rowsLayout->removeWidget(entry);
            entry->hide();
            entry->deleteLater();
        };
        // A member that reads as before keeps its row, so a menu opened on
        // it or the focus in it survives another member's change.
        QHash<QString, ResultEntry *> shown;
        for (QWidget *entry : std::as_const(m_entries)) {
            auto *result = static_cast<ResultEntry *>(entry);
            if (ResultEntry *twin = shown.value(result->row()->member().memberId))
                retire(twin);
            shown.insert(result->row()->member().memberId, result);
        }
        QList<QWidget *> entries;
        QWidget *host = m_scroll->widget();
        for (const DiscoveryMember &member : results) {
            ResultEntry *entry = shown.take(member.memberId);
            if (entry && entry->row()->member() != member) {
                retire(entry);
                entry = nullptr;
            }
            if (!entry)
                entry = new ResultEntry(new DiscoveryRow(member, m_images, host), *this, *m_state, host);
            const int at = int(entries.size());
            if (m_rowsLayout->indexOf(entry) != at) {
                m_rowsLayout->removeWidget(entry);
                m_rowsLayout->insertWidget(at, entry);
            }
            entry->show();
            entries.append(entry);
        }
        for (ResultEntry *gone : std::as_const(shown))
            retire(gone);
        m_entries = entries;
    }
    for (QWidget *entry : std::as_const(m_entries)) {
        auto *result = static_cast<ResultEntry *>(entry);
        result->setSelected(m_state->selectedMemberId() == result->row()->member().memberId);
    }
}

void DiscoveryModule::syncAlert()
{
    const std::optional<QString> &error = m_state->actionError();
    if (!error) {
        if (m_alert) {
            m_alert->disconnect(this);
            m_alert->close();
            m_alert->deleteLater();
            m_alert = nullptr;
        }
        return;
    }
    if (!m_alert) {
        m_alert = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Connection Request"), *error, QMessageBox::NoButton,
                                  this);
        m_alert->setObjectName(QStringLiteral("connectionAlert"));
        m_alert->setTextFormat(Qt::PlainText);
        QPushButton *ok = m_alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        m_alert->setEscapeButton(ok);
        m_alert->setWindowModality(Qt::WindowModal);
        connect(m_alert, &QDialog::finished, this, [this] {
            // Any way of closing it dismisses the error.
            if (m_state)
                m_state->dismissActionError();
        });
        m_alert->open();
    } else if (m_alert->text() != *error) {
        m_alert->setText(*error);
    }
}

void DiscoveryModule::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), palette::canvas());
}

} // namespace orvo

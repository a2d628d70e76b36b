/*
 * Shows one kind of samples figure as a card: a heading, a count and, at medium size, a status
 * line and item rows. Each change of the summary store runs follow(), which discards the card's
 * content and builds it anew from the current snapshot and issue. Presses on the count or on a row
 * go to open(), which asks the guards, opens the samples area and then starts a detached task that
 * brings up the item. While editing, the same layout is built from panes that do not react.
 */
#include "overview/views/widgets/OverviewSamplesWidget.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ActionText.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/time/DocumentDates.h"
#include "overview/views/widgets/OverviewCardKit.h"
#include "overview/views/widgets/OverviewPressable.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "samples/SamplesOverviewState.h"
#include "samples/SamplesState.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Opens the item once the desk has a session; runs to its end even when the
// widget goes.
QCoro::Task<void> openOnDesk(QPointer<SamplesState> samples, OverviewSamplesKind kind, QUuid id)
{
    // The item calls below need a session, so an idle desk opens one first. In any other state
    // this step is skipped.
    if (samples && samples->session().kind == SamplesSession::Case::idle) {
        QCoro::Task<void> opening = samples->openSession();
        co_await std::move(opening);
    }
    // Checked again because the desk may have been destroyed while the task was suspended. The
    // pointer is a by-value parameter, so it lives in the coroutine and not in the widget.
    if (!samples)
        co_return;
    if (kind == OverviewSamplesKind::requests) {
        QCoro::Task<void> request = samples->openRequest(id, std::nullopt);
        co_await std::move(request);
    } else {
        QCoro::Task<void> loan = samples->loadLoan(id);
        co_await std::move(loan);
    }
}

// A row that opens when pressed, or a plain pane while editing.
QWidget *pressable(bool editing, std::function<void()> action, QWidget *parent)
{
    // The action is dropped here, so while editing a press on the pane opens nothing.
    if (editing)
        return new QWidget(parent);
    auto *area = new OverviewPressable(std::move(action), parent);
    area->setCursor(Qt::PointingHandCursor);
    return area;
}

} // namespace

// The kind is derived from the stored m_instance, not from the parameter, which has already been
// moved from by then.
OverviewSamplesWidget::OverviewSamplesWidget(OverviewWidgetInstance instance, bool isEditing, AppState *app,
                                             SamplesOverviewState *source, SamplesState *samples, QWidget *parent)
    : QWidget(parent)
    , m_instance(std::move(instance))
    , m_kind(overviewSamplesKind(m_instance.typeID))
    , m_editing(isEditing)
    , m_app(app)
    , m_source(source)
    , m_samples(samples)
{
    setObjectName(QStringLiteral("samplesWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_source)
        connect(m_source, &WorkspaceStore::changed, this, &OverviewSamplesWidget::follow);
    follow();
}

// Rebuilds everything instead of updating labels in place, so no pointer to a widget inside the
// content may be kept from one change to the next.
void OverviewSamplesWidget::follow()
{
    delete m_content;
    m_content = nullptr;
    // Without the summary the area stays empty.
    if (!m_source)
        return;
    const std::optional<SamplesOverviewSnapshot> &snapshot = m_source->snapshot();
    const std::optional<QString> &issue = m_source->issue();
    const bool medium = m_instance.size == WidgetSize::m;
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    const int padding = m_editing ? 8 : 12;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(6);

    // An issue only changes the caption's wording; the last snapshot, if there is one, still
    // supplies the figures below.
    const QString word = issue ? QStringLiteral("SAMPLES · NOT UPDATED") : QStringLiteral("SAMPLES");
    QLabel *caption = themedLabel(word, withTracking(monoFont(10, FontWeight::Bold), 0.4), kc::textSecondary(), nullptr,
                                  QStringLiteral("widgetTitle"));
    QWidget *heading = overviewWidgetHeading(caption, 14, 6, nullptr, m_content);
    if (!m_editing) {
        auto *symbol = new QLabel(heading);
        symbol->setObjectName(QStringLiteral("kindSymbol"));
        setTintedSymbol(symbol, overviewSamplesSymbol(m_kind), 11, kc::textSecondary());
        heading->layout()->addWidget(symbol);
    }
    column->addWidget(heading);

    // The whole count row opens the area itself, with no item chosen.
    QWidget *countRow = pressable(m_editing, [this] { open(std::nullopt); }, m_content);
    countRow->setObjectName(QStringLiteral("samplesCount"));
    countRow->setFixedHeight(32);
    auto *count = new QHBoxLayout(countRow);
    count->setContentsMargins(0, 0, 0, 0);
    count->setSpacing(10);
    const QFont figure = interFont(28, FontWeight::Black);
    // Three cases in this order: a snapshot shows its number even during a reload, a first load
    // shows progress, and neither shows a dash. A known figure therefore does not flicker away on
    // refresh.
    if (snapshot) {
        // Only returns can turn amber, from one overdue item upwards.
        const bool overdue = m_kind == OverviewSamplesKind::returns && snapshot->overdueCount >= 1;
        count->addWidget(themedLabel(QString::number(overviewSamplesCount(m_kind, *snapshot)), figure,
                                     overdue ? kc::amber() : kc::textPrimary(), countRow, QStringLiteral("countText")));
    } else if (m_source->loading()) {
        QWidget *progress = overviewWidgetProgress(countRow);
        progress->setFixedWidth(48);
        count->addWidget(progress);
    } else {
        count->addWidget(themedLabel(QStringLiteral("\u2014"), figure, kc::textPrimary(), countRow,
                                     QStringLiteral("countText")));
    }
    auto *captions = new QVBoxLayout;
    captions->setSpacing(2);
    QLabel *kindCaption = themedLabel(overviewSamplesCaption(m_kind), monoFont(10, FontWeight::Bold),
                                      kc::textSecondary(), countRow, QStringLiteral("kindCaption"));
    kindCaption->setWordWrap(true);
    captions->addWidget(kindCaption);
    // Says in words what the amber figure means, at sizes other than medium only: with 2 overdue
    // returns the line reads "2 overdue".
    if (!medium && m_kind == OverviewSamplesKind::returns && snapshot && snapshot->overdueCount >= 1)
        captions->addWidget(themedLabel(QString::number(snapshot->overdueCount) + QStringLiteral(" overdue"),
                                        interFont(10), kc::amber(), countRow, QStringLiteral("overdueLine")));
    count->addLayout(captions);
    count->addStretch(1);
    column->addWidget(countRow);

    // Other sizes end here; the stretch holds the heading and the count at the top.
    if (!medium) {
        column->addStretch(1);
        return;
    }
    if (const std::optional<OverviewSamplesStatus> status = overviewSamplesStatus(m_kind, snapshot, issue)) {
        auto *line = new QHBoxLayout;
        QLabel *text = themedLabel(status->text, interFont(11), status->amber ? kc::amber() : kc::textSecondary(),
                                   m_content, QStringLiteral("statusLine"));
        // Wraps only when there is an issue; any other status keeps to one line.
        text->setWordWrap(bool(issue));
        line->addWidget(text, 1);
        if (status->retry) {
            auto *retry = new OrvoCompactButton(plainActionText(QStringLiteral("RETRY")),
                                                OrvoCompactButton::Kind::secondary, m_content);
            retry->setObjectName(QStringLiteral("retry"));
            // The button stays visible while editing but cannot be clicked.
            retry->setEnabled(!m_editing);
            // Guarded copies, so the click handler checks that both objects still exist before it
            // starts the reload.
            QPointer<SamplesOverviewState> source(m_source);
            QPointer<AppState> app(m_app);
            connect(retry, &QAbstractButton::clicked, this, [source, app] {
                if (source && app)
                    app->runDetached(source->reload());
            });
            line->addWidget(retry);
        }
        column->addLayout(line);
    }
    const QList<SamplesOverviewItem> rows = overviewSamplesRows(m_kind, snapshot);
    auto *items = new QVBoxLayout;
    items->setSpacing(0);
    for (const SamplesOverviewItem &item : rows) {
        // The item is captured by value, since the row list is a local that ends with this call.
        QWidget *row = pressable(m_editing, [this, item] { open(item); }, m_content);
        row->setObjectName(QStringLiteral("item-") + item.id.toString(QUuid::WithoutBraces));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = themedLabel(item.title, interFont(13, FontWeight::Semibold), kc::textPrimary(), row,
                                    QStringLiteral("itemTitle"));
        // Without this the title's own text width would be the least the row could shrink to.
        title->setMinimumWidth(0);
        texts->addWidget(title);
        // The second line appears only for items with a due date; a date the formatter cannot turn
        // into text shows as a dash.
        if (item.dueOn)
            texts->addWidget(themedLabel(shortDateFormatter(item.dueOn).value_or(QStringLiteral("\u2014")),
                                         monoFont(10, FontWeight::Bold), kc::textSecondary(), row,
                                         QStringLiteral("itemDue")));
        line->addLayout(texts, 1);
        auto *arrow = new QLabel(row);
        setTintedSymbol(arrow, QStringLiteral("arrow.up.right"), 10, kc::textSecondary());
        line->addWidget(arrow);
        // Equal shares of the rows' height.
        items->addWidget(row, 1);
    }
    column->addLayout(items, 1);
    // With no rows the items layout is empty, so a stretch takes the free space and keeps the
    // parts above at the top.
    if (rows.isEmpty())
        column->addStretch(1);
}

// Returns whether the area was opened. The item's own loading runs detached afterwards, so true
// says nothing about its outcome.
bool OverviewSamplesWidget::open(const std::optional<SamplesOverviewItem> &item)
{
    if (!m_app)
        return false;
    const TovelDestination destination = TovelDestination::subpageOf(TovelModule::samples, overviewSamplesArea(m_kind));
    // The desk's own guard first: unsaved work elsewhere keeps it where it is.
    if (!m_app->canOpen(destination)
        || (m_samples && !m_samples->allowsRoute(destination, m_app->selectedModule())))
        return false;
    // An item would take the desk from the work it holds in that very area.
    if (item && m_samples && !m_samples->acceptsOutsideOpen())
        return false;
    if (!openFromOverview(*m_app, destination))
        return false;
    // Started only after the area has opened, so a refused navigation leaves the desk's current
    // item alone. Without a desk the area opens and the item is left out.
    if (item && m_samples)
        m_app->runDetached(openOnDesk(m_samples, m_kind, item->id));
    return true;
}

} // namespace orvo

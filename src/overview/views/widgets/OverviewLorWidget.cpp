/*
 * Shows one configured letter from the publishing store and opens it when pressed. The constructor
 * and every change signal of the store lead to follow, which looks the letter up, picks a state
 * and rebuilds the body if something visible changed. Showing the widget may start a load, whose
 * result comes back by the same signal. The widget keeps a copy of the letter it last drew, just
 * to detect changes; a press looks the letter up again. App and store are held weakly and checked
 * before use.
 */
#include "overview/views/widgets/OverviewLorWidget.h"

#include "appstate/AppState.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "overview/feeds/OverviewLetterFeed.h"
#include "overview/views/widgets/OverviewCardKit.h"
#include "overview/views/widgets/OverviewDocumentSummary.h"
#include "design/kit/ElidedLabel.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewWidgetPress.h"
#include "publishing/letters/PublishingState.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

const QString kLettersPage = QStringLiteral("LOR");

} // namespace

OverviewLorWidget::OverviewLorWidget(OverviewWidgetInstance instance, bool isEditing, AppState *app,
                                     PublishingState *publishing, ConnectionMonitor *monitor, QWidget *parent)
    : QWidget(parent)
    , m_instance(std::move(instance))
    , m_editing(isEditing)
    , m_app(app)
    , m_publishing(publishing)
{
    setObjectName(QStringLiteral("lorWidget"));
    // The small widget outside edit mode packs tighter.
    const bool tight = m_instance.size == WidgetSize::s && !m_editing;
    const int padding = tight ? 6 : 8;
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(tight ? 2 : 4);
    m_column->addWidget(overviewWidgetHeadingRow(QStringLiteral("LOR"), monitor, this));
    // Connected before the first follow; from then on each store change is compared with what is
    // drawn.
    if (m_publishing)
        connect(m_publishing, &WorkspaceStore::changed, this, &OverviewLorWidget::follow);
    follow();
    // Both callbacks look the letter up at the moment they run, so a letter that has since left
    // the list is not opened.
    new OverviewWidgetPress(
        this, [this] { return !m_editing && selectedLetter().has_value(); },
        [this] {
            if (const std::optional<VerifyCredential> shown = selectedLetter())
                openLetter(*shown);
        });
}

std::optional<VerifyCredential> OverviewLorWidget::selectedLetter() const
{
    // Answers a copy, which stays valid when the store replaces its list. Without a store there is
    // no letter.
    return m_publishing ? overviewSelectedLetter(m_instance, m_publishing->letters().credentials) : std::nullopt;
}

void OverviewLorWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_app || !m_publishing)
        return;
    // Without a ready context nothing is requested; the next time the widget is shown it tries
    // again.
    const TenantContext *context = m_app->phase().readyContext();
    if (!context)
        return;
    // The tenant is handed over first, so that hasLoaded below is read from a store already set to
    // this tenant.
    m_publishing->adoptTenant(context->tenantId);
    // Once the letters have loaded, showing the widget again starts no further load.
    if (!m_publishing->letters().hasLoaded)
        m_app->runDetached(m_publishing->loadLetters(*context));
}

void OverviewLorWidget::follow()
{
    const std::optional<VerifyCredential> letter = selectedLetter();
    // Without a letter, the configuration decides: no id means nothing was chosen, while an id
    // that is not found means loading or not listed. Summary and facts are the two states in which
    // the letter is present, which the dereferences below rely on.
    Shown shown = Shown::noLetter;
    if (letter)
        shown = m_editing && m_instance.size == WidgetSize::s ? Shown::summary : Shown::facts;
    else if (m_instance.credentialID())
        shown = m_publishing && m_publishing->letters().loading ? Shown::loading : Shown::notListed;
    // The letter is compared by value, so an edited field redraws it although the id is the same.
    // The m_bodyBuilt flag is needed because a first result of noLetter equals the members'
    // initial values and would otherwise leave the widget without a body.
    if (m_bodyBuilt && shown == m_shown && letter == m_bodyFor)
        return;
    m_bodyBuilt = true;
    m_shown = shown;
    m_bodyFor = letter;
    // Deleting the old body also takes it out of the layout, so the new one added below stands
    // alone under the heading.
    delete m_body;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("lorBody"));
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (shown == Shown::summary) {
        column->addWidget(new OverviewDocumentSummary(WidgetSize::s, overviewLetterSummary(m_instance, *letter), m_body),
                          1);
    } else {
        // The title takes the optional letter, as it also heads the loading and message states,
        // where there is none.
        column->addWidget(themedLabel(overviewLetterTitle(m_instance, letter),
                                      withTracking(monoFont(10, FontWeight::Bold), 0.2), kc::textSecondary(), m_body,
                                      QStringLiteral("letterTitle")));
        if (shown == Shown::facts) {
            column->addWidget(facts(*letter, m_body), 1);
        } else if (shown == Shown::loading) {
            column->addWidget(overviewWidgetProgress(m_body), 1);
        } else {
            const QString text = shown == Shown::noLetter ? QStringLiteral("Select a letter.")
                                                          : QStringLiteral("This letter is no longer in the list.");
            QLabel *message = themedLabel(text, interFont(13), kc::textMuted(), m_body, QStringLiteral("widgetMessage"));
            message->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            message->setWordWrap(true);
            column->addWidget(message, 1);
        }
    }
    m_column->addWidget(m_body, 1);
    // The early return above cannot leave this outdated: it requires an equal letter, and editing
    // is set once in the constructor.
    const bool button = !m_editing && letter.has_value();
    setToolTip(button ? QStringLiteral("Open letter") : QString());
    setCursor(button ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The small size gives the status and a one-line detail; the larger sizes replace the detail with
// the project and, if known, the date.
QWidget *OverviewLorWidget::facts(const VerifyCredential &letter, QWidget *parent) const
{
    const bool small = m_instance.size == WidgetSize::s;
    const OverviewDocumentSummaryText summary = overviewLetterSummary(m_instance, letter);
    auto *pane = new QWidget(parent);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(small ? 1 : 6);
    column->addWidget(themedLabel(summary.status, withTracking(interFont(small ? 18 : 28, FontWeight::Black), -0.4),
                                  overviewToneColor(summary.tone), pane, QStringLiteral("letterStatus")));
    const QFont line = withTracking(monoFont(10, FontWeight::Bold), 0.2);
    if (small) {
        // What does not fit the small widget's line ends with "…".
        column->addWidget(
            new ElidedLabel(summary.detail, line, kc::textSecondary(), Qt::ElideRight, pane, QStringLiteral("letterDetail")));
    } else {
        QLabel *project = themedLabel(overviewLetterProject(letter), line, kc::textSecondary(), pane,
                                      QStringLiteral("letterProject"));
        project->setWordWrap(true);
        // The project wraps to at most two lines; with a line spacing of 13 the label stops at 26
        // pixels. A longer name is cut there instead of pushing the date down.
        project->setMaximumHeight(QFontMetrics(line).lineSpacing() * 2);
        project->setMinimumWidth(0);
        column->addWidget(project);
        // A letter without a date gets no label, so no blank line is left.
        if (const std::optional<QString> date = overviewLetterDate(letter)) {
            QLabel *day = themedLabel(*date, withTracking(monoFont(10, FontWeight::Bold), 0.25),
                                      kc::textSecondary().atOpacity(0.7), pane, QStringLiteral("letterDate"));
            column->addWidget(day);
        }
    }
    column->addStretch(1);
    return pane;
}

// False means that the app or the store is gone; otherwise the answer is that of openFromOverview.
bool OverviewLorWidget::openLetter(const VerifyCredential &letter)
{
    if (!m_app || !m_publishing)
        return false;
    // The callback holds the store weakly and the letter by value, so it does not depend on this
    // widget or on the caller's reference when it runs.
    QPointer<PublishingState> publishing(m_publishing);
    return openFromOverview(*m_app, TovelDestination::subpageOf(TovelModule::publishing, kLettersPage),
                            [publishing, letter] {
                                if (!publishing)
                                    return;
                                // The segment is set first, so the selection is the last thing
                                // written whatever the segment change does to it.
                                publishing->setSegment(letter.segment());
                                publishing->selectCredential(letter.id);
                            });
}

} // namespace orvo

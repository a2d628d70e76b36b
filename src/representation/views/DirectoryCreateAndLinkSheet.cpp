/*
 * Moves one widget through the phases opening, failed and ready, keeping a single child panel that
 * matches the phase. open() starts a coroutine that awaits the caller's factory for a store,
 * records the outcome and calls showPhase(), which discards the old panel and builds the next.
 * Openings are numbered in m_run, and a result counts only while its number is still the current
 * one. Once a store is there, the form from the seams fills the widget and works with the
 * captioned adapter.
 */
#include "representation/views/DirectoryCreateAndLinkSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "directory/DirectoryState.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

DirectoryCreateAndLinkSheet::DirectoryCreateAndLinkSheet(RepresentationSectionModel::DirectoryFactory makeDirectory,
                                                         DirectoryCreationAdapter adapter,
                                                         RepresentationViewSeams seams, QWidget *parent)
    : QWidget(parent)
    , m_makeDirectory(std::move(makeDirectory))
    , m_adapter(withCaptions(std::move(adapter)))
    , m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("createAndLinkSheet"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Comes last because open() calls showPhase() at once, and that adds a panel to m_layout.
    open();
}

DirectoryCreateAndLinkSheet::~DirectoryCreateAndLinkSheet() = default;

DirectoryCreationAdapter DirectoryCreateAndLinkSheet::withCaptions(DirectoryCreationAdapter adapter)
{
    // Only these three texts are overwritten; the caller's other settings, such as `cancel`, pass
    // through.
    adapter.heading = QStringLiteral("CREATE CONTACT");
    adapter.saveLabel = QStringLiteral("[ CREATE & LINK ]");
    adapter.existingLabel = QStringLiteral("Link existing contact");
    return adapter;
}

int DirectoryCreateAndLinkSheet::panelHeight(std::optional<int> visibleHeight)
{
    // Keeps 64 pixels of the screen free, up to a cap of 620: a visible height of 600 gives 536,
    // and 684 or more gives 620.
    return visibleHeight ? std::min(*visibleHeight - 64, 620) : 620;
}

void DirectoryCreateAndLinkSheet::retry()
{
    // Counts retries alone, so it is still 0 during the first opening, when m_run is already 1.
    ++m_attempt;
    open();
}

void DirectoryCreateAndLinkSheet::open()
{
    // A retry replaces the attempt before it: its late store or failure is dropped.
    const quint64 run = ++m_run;
    m_phase = Phase::opening;
    showPhase();
    // With no factory there is nothing to await, so the phase turns to failed at once; a retry
    // ends the same way.
    if (!m_makeDirectory) {
        m_phase = Phase::failed;
        showPhase();
        return;
    }
    QPointer<DirectoryCreateAndLinkSheet> self(this);
    // Captures nothing and takes all it needs as parameters: those are kept in the coroutine's
    // frame, while the lambda object is gone once open() returns.
    auto opening = [](QPointer<DirectoryCreateAndLinkSheet> sheet, quint64 mine,
                      RepresentationSectionModel::DirectoryFactory make) -> QCoro::Task<void> {
        DirectoryState *store = nullptr;
        bool failed = false;
        try {
            QCoro::Task<DirectoryState *> made = make(sheet.data());
            store = co_await std::move(made);
        } catch (...) {
            failed = true;
        }
        // The store is the sheet's child: a late one goes with the sheet.
        if (!sheet || sheet->m_run != mine)
            co_return;
        // A factory that answers null counts as a failure, just like one that throws.
        if (failed || !store) {
            sheet->m_phase = Phase::failed;
        } else {
            sheet->m_directory = store;
            sheet->m_phase = Phase::ready;
        }
        sheet->showPhase();
    };
    // The factory is passed as a copy, so m_makeDirectory is still there for a retry.
    QCoro::connect(opening(self, run, m_makeDirectory), this, [] {});
}

void DirectoryCreateAndLinkSheet::showPhase()
{
    // The retry button lives in the panel it replaces and its click is still being handled here,
    // so the panel is hidden now and deleted later.
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    // m_directory turns null if the store is destroyed; the code then falls through to the panel
    // with the retry button.
    if (m_phase == Phase::ready && m_directory) {
        m_panel = m_seams.creationForm ? m_seams.creationForm(*m_directory, m_adapter, this) : new QWidget(this);
        // ManualRepresentativeFormView finds the form by this name to look for typed text before
        // closing, so the two must stay the same.
        m_panel->setObjectName(QStringLiteral("creationForm"));
        m_layout->addWidget(m_panel);
        return;
    }
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("openingPanel"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    m_panel->setFixedSize(600, panelHeight(screen ? std::optional<int>(screen->availableGeometry().height())
                                                   : std::nullopt));
    auto *stack = new QVBoxLayout(m_panel);
    stack->setContentsMargins(28, 28, 28, 28);
    stack->setSpacing(16);
    stack->addStretch(1);
    if (m_phase == Phase::opening) {
        QProgressBar *bar = busyBar(m_panel);
        bar->setFixedSize(120, 6);
        stack->addWidget(bar, 0, Qt::AlignHCenter);
        stack->addWidget(themedLabel(QStringLiteral("Opening Directory\u2026"), interFont(12),
                                     palette::entry(palette::Name::textSecondary), m_panel, QStringLiteral("opening")),
                         0, Qt::AlignHCenter);
    } else {
        auto *retry = new OrvoSecondaryButton(QStringLiteral("[ RETRY OPENING DIRECTORY ]"), m_panel);
        retry->setObjectName(QStringLiteral("retryOpening"));
        connect(retry, &QAbstractButton::clicked, this, &DirectoryCreateAndLinkSheet::retry);
        stack->addWidget(retry, 0, Qt::AlignHCenter);
    }
    auto *cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), m_panel);
    cancel->setObjectName(QStringLiteral("cancelOpening"));
    // Tells the adapter only; the opening itself runs on, and its result is dropped if the sheet
    // is gone by then.
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_adapter.cancel)
            m_adapter.cancel();
    });
    stack->addWidget(cancel, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    m_layout->addWidget(m_panel, 0, Qt::AlignCenter);
}

} // namespace orvo

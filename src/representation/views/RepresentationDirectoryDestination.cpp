/*
 * Shows a back button above a body that starts as a busy bar and is then filled with a person's
 * record or a failure line. The constructor starts a coroutine that awaits the factory for a store
 * and hands the result to showRecord(), which swaps the body. Leaving goes through the caller's
 * callback, as the widget does not close itself. A failure is final for this widget, since the
 * factory is used once.
 */
#include "representation/views/RepresentationDirectoryDestination.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "directory/DirectoryStateTypes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

RepresentationDirectoryDestination::RepresentationDirectoryDestination(
    EditorialIdentity person, RepresentationSectionModel::DirectoryFactory makeDirectory, std::function<void()> back,
    RepresentationViewSeams seams, QWidget *parent)
    : QWidget(parent)
    , m_person(std::move(person))
    , m_back(std::move(back))
    , m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("directoryDestination"));
    setFixedSize(kWidth, kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto *backButton = new OrvoSecondaryButton(QStringLiteral("[ BACK ]"), this);
    backButton->setObjectName(QStringLiteral("destinationBack"));
    connect(backButton, &QAbstractButton::clicked, this, [this] {
        if (m_back)
            m_back();
    });
    column->addWidget(backButton, 0, Qt::AlignLeft);
    m_body = new QVBoxLayout;
    column->addLayout(m_body, 1);
    QProgressBar *bar = busyBar(this);
    bar->setFixedSize(80, 6);
    m_body->addWidget(bar, 0, Qt::AlignCenter);

    QPointer<RepresentationDirectoryDestination> self(this);
    // Has parameters instead of captures, because the coroutine can outlive the lambda object,
    // which ends with the constructor.
    auto opening = [](QPointer<RepresentationDirectoryDestination> page,
                      RepresentationSectionModel::DirectoryFactory make) -> QCoro::Task<void> {
        DirectoryState *store = nullptr;
        try {
            if (make) {
                QCoro::Task<DirectoryState *> made = make(page.data());
                store = co_await std::move(made);
            }
        } catch (...) {
            // A missing factory, a throw and a null answer all reach showRecord() as null and show
            // the same failure line.
            store = nullptr;
        }
        // The page may have been destroyed during the wait, so it is checked before use.
        if (page)
            page->showRecord(store);
    };
    QCoro::connect(opening(self, std::move(makeDirectory)), this, [] {});
}

void RepresentationDirectoryDestination::showRecord(DirectoryState *store)
{
    // takeAt() hands over the layout item but not its widget, so the item is deleted here and the
    // widget separately.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Without the seam that builds the record view, even an opened store ends as a failure.
    if (!store || !m_seams.personRecord) {
        m_failed = true;
        m_body->addWidget(themedLabel(QStringLiteral("The Directory record could not be opened."), interFont(12),
                                      palette::entry(palette::Name::textSecondary), this, QStringLiteral("failed")),
                          0, Qt::AlignCenter);
        return;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The view gets the store by reference; the factory was given this page as the store's owner.
    scroll->setWidget(m_seams.personRecord(*store, m_person, scroll));
    m_body->addWidget(scroll, 1);
}

void RepresentationDirectoryDestination::keyPressEvent(QKeyEvent *event)
{
    // Without a callback, Escape gets Qt's default handling like other keys.
    if (event->key() == Qt::Key_Escape && m_back) {
        m_back();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvo

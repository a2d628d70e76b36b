/*
 * Builds a placeholder page from an empty-state message above a trailing close button; the page
 * does not close anything itself, it only runs the callback it was given.
 */
#include "design/sheet/UnavailableFormPage.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/panel/EditorialEmptyState.h"

#include <QBoxLayout>
#include <QWidget>

namespace orvo {

QWidget *unavailableFormPage(const QString &title, std::function<void()> close, QSize minimum,
                             const QString &objectName, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(objectName);
    page->setMinimumSize(minimum);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(new EditorialEmptyState(title, QStringLiteral("This form is not available in this version."),
                                              QStringLiteral("doc.text"), page));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *done = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), page);
    done->setObjectName(QStringLiteral("closeSheet"));
    // The page is the connection's context, so the callback is dropped along with the page.
    // `close` must hold a function, because a click calls it without a check.
    QObject::connect(done, &QAbstractButton::clicked, page, [close = std::move(close)] { close(); });
    row->addWidget(done);
    column->addLayout(row);
    return page;
}

} // namespace orvo

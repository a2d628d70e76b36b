/*
 * Fills a dialog with a fixed-width card that asks before a permanent delete. The function sets
 * the window title, creates the card as a child of the dialog and ties both buttons to the
 * dialog's result, with the wording supplied by the caller. It neither shows the dialog nor
 * deletes anything: the caller places the returned card, runs the dialog and acts on its result.
 */
#include "directory/views/groups/DeleteConfirmationCard.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/views/DirectoryViewKit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvo {

namespace {

namespace dc = directory_colors;

// Reads the ground colour at each paint, so the repaint requested through repaintOnThemeChange()
// is enough to follow a theme change.
class DeleteConfirmationSurface final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), dc::ground().current()); }
};

} // namespace

QWidget *deleteConfirmationCard(const DeleteConfirmationTexts &texts, QDialog &dialog)
{
    dialog.setWindowTitle(texts.windowTitle);
    auto *card = new DeleteConfirmationSurface(&dialog);
    card->setObjectName(texts.objectName);
    card->setFixedWidth(420);
    repaintOnThemeChange(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->addWidget(directoryLabel(texts.caption, withTracking(monoFont(12, FontWeight::Bold), 0.2), dc::amber(), card,
                                     QStringLiteral("caption")),
                      0, Qt::AlignHCenter);
    auto *words = new QVBoxLayout;
    words->setSpacing(8);
    QLabel *question = directoryLabel(texts.question, interFont(12, FontWeight::Semibold), dc::textPrimary(), card,
                                      QStringLiteral("question"));
    question->setAlignment(Qt::AlignHCenter);
    // The card is 420 wide with margins of 32 on both sides, which leaves 356 pixels; a longer
    // question wraps instead of widening the card.
    question->setWordWrap(true);
    QLabel *note = directoryLabel(texts.note, interFont(12), dc::textSecondary(), card, QStringLiteral("note"));
    note->setAlignment(Qt::AlignHCenter);
    note->setWordWrap(true);
    words->addWidget(question);
    words->addWidget(note);
    column->addLayout(words);
    auto *buttons = new QHBoxLayout;
    auto *back = new OrvoSecondaryButton(QStringLiteral("[ BACK ]"), card);
    back->setObjectName(QStringLiteral("back"));
    auto *confirm = new OrvoDestructiveButton(texts.confirm, card);
    confirm->setObjectName(QStringLiteral("confirmDelete"));
    QObject::connect(back, &QAbstractButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(confirm, &QAbstractButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    // The dialog owns the card as its parent, so the pointer is valid no longer than the dialog.
    return card;
}

} // namespace orvo

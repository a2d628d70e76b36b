#include "directory/views/DirectoryConfirmationCard.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "directory/views/DirectoryViewKit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

QWidget *confirmationCard(const ConfirmationCardTexts &texts, QWidget *parent, std::function<void()> back,
                          std::function<void()> confirm)
{
    namespace dc = directory_colors;
    auto *card = new QWidget(parent);
    card->setObjectName(texts.objectName);
    setDirectoryBackground(card, dc::ground());
    card->setFixedWidth(420);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    QLabel *caption = directoryLabel(texts.caption, withTracking(monoFont(12, FontWeight::Bold), 0.2), dc::amber(), card,
                                     QStringLiteral("caption"));
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    auto *words = new QVBoxLayout;
    words->setSpacing(8);
    for (qsizetype i = 0; i < texts.lines.size(); ++i) {
        const bool question = i == 0;
        QLabel *line = directoryLabel(texts.lines[i], interFont(12, question ? FontWeight::Semibold : FontWeight::Regular),
                                      question ? dc::textPrimary() : dc::textSecondary(), card,
                                      question ? QStringLiteral("question") : QStringLiteral("note"));
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        words->addWidget(line);
    }
    column->addLayout(words);
    auto *buttons = new QHBoxLayout;
    auto *backButton = new OrvoSecondaryButton(QStringLiteral("[ BACK ]"), card);
    backButton->setObjectName(QStringLiteral("back"));
    auto *confirmButton = new OrvoDestructiveButton(texts.confirm, card);
    confirmButton->setObjectName(texts.confirmName);
    QObject::connect(backButton, &QAbstractButton::clicked, card, [back = std::move(back)] {
        if (back)
            back();
    });
    QObject::connect(confirmButton, &QAbstractButton::clicked, card, [confirm = std::move(confirm)] {
        if (confirm)
            confirm();
    });
    buttons->addWidget(backButton);
    buttons->addStretch(1);
    buttons->addWidget(confirmButton);
    column->addLayout(buttons);
    return card;
}

QWidget *deleteConfirmationCard(const QString &windowTitle, ConfirmationCardTexts texts, QDialog &dialog)
{
    dialog.setWindowTitle(windowTitle);
    texts.confirmName = QStringLiteral("confirmDelete");
    QDialog *owner = &dialog;
    return confirmationCard(texts, &dialog, [owner] { owner->reject(); }, [owner] { owner->accept(); });
}

} // namespace orvo

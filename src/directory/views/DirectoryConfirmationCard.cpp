/*
 * Builds the Directory's confirmation cards: a caption, the question with its notes, an optional
 * warning, and a back and a confirm button. confirmationCard does the layout and reports the
 * choice through two callbacks; it closes nothing itself. deleteConfirmationCard ties those
 * callbacks to a dialog's result. confirmFollowsWrites is applied to a finished card, since it
 * finds the confirm button by its object name, and keeps that button in step with whether the
 * workspace accepts writes.
 */
#include "directory/views/DirectoryConfirmationCard.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The red banner of a confirmation that cannot be taken back.
class ConfirmationWarningBanner final : public QWidget
{
public:
    ConfirmationWarningBanner(const QString &text, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("warningBanner"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        QLabel *label = themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                    palette::entry(palette::Name::danger), this, QStringLiteral("warning"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read at each paint instead of being kept, so a repaint uses the palette's current red.
        const QColor red = palette::danger();
        painter.setPen(QPen(atOpacity(red, 0.4), 1));
        painter.setBrush(atOpacity(red, 0.08));
        // A one-pixel pen straddles its path, so the outline is drawn half a pixel inside. On a
        // 100 by 40 banner it runs from 0.5 to 99.5 and from 0.5 to 39.5, which keeps the whole
        // stroke within the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
};

} // namespace

// A class of its own, so the tables tell the Directory's confirmations apart
// from other sheets.
class DirectoryConfirmationCard final : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

QWidget *confirmationCard(const ConfirmationCardTexts &texts, QWidget *parent, std::function<void()> back,
                          std::function<void()> confirm, const ConfirmationCardLook &look)
{
    namespace kc = kit_colors;
    auto *card = new DirectoryConfirmationCard(parent);
    card->setObjectName(texts.objectName);
    setThemedBackground(card, kc::ground());
    card->setFixedWidth(420);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    // The caption and its symbol share this colour; amber applies when the look names none.
    const DynamicColor captionColor = look.captionColor.value_or(kc::amber());
    QLabel *caption = themedLabel(texts.caption, withTracking(monoFont(12, FontWeight::Bold), 0.2), captionColor, card,
                                  QStringLiteral("caption"));
    caption->setAlignment(Qt::AlignCenter);
    if (look.captionSymbol.isEmpty()) {
        column->addWidget(caption);
    } else {
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        auto *symbol = new QLabel(card);
        symbol->setObjectName(QStringLiteral("captionSymbol"));
        setTintedSymbol(symbol, look.captionSymbol, 12, captionColor);
        // Equal stretches on both sides keep the symbol and caption centred as a pair.
        titleRow->addStretch(1);
        titleRow->addWidget(symbol);
        titleRow->addWidget(caption);
        titleRow->addStretch(1);
        column->addLayout(titleRow);
    }
    auto *words = new QVBoxLayout;
    words->setSpacing(8);
    for (qsizetype i = 0; i < texts.lines.size(); ++i) {
        // The first line is the question, semibold and in the primary ink; each later line is a
        // quieter note.
        const bool question = i == 0;
        // The lines quote the record (a name, an address): a run without
        // spaces breaks too.
        QLabel *line = new WrappingLabel(texts.lines[i],
                                         interFont(12, question ? FontWeight::Semibold : FontWeight::Regular),
                                         question ? kc::textPrimary() : kc::textSecondary(), card,
                                         question ? QStringLiteral("question") : QStringLiteral("note"));
        line->setAlignment(Qt::AlignCenter);
        words->addWidget(line);
    }
    column->addLayout(words);
    if (!look.warning.isEmpty())
        column->addWidget(new ConfirmationWarningBanner(look.warning, card));
    auto *buttons = new QHBoxLayout;
    auto *backButton = new OrvoSecondaryButton(QStringLiteral("[ BACK ]"), card);
    backButton->setObjectName(QStringLiteral("back"));
    QAbstractButton *confirmButton = nullptr;
    if (look.confirmStyle == ConfirmationCardLook::ConfirmStyle::primary)
        confirmButton = new OrvoPrimaryButton(texts.confirm, card);
    else
        confirmButton = new OrvoDestructiveButton(texts.confirm, card);
    confirmButton->setObjectName(texts.confirmName);
    if (look.returnConfirms) {
        // Qt treats the main Return key and the keypad's Enter as different keys, so each gets its
        // own shortcut.
        for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
            auto *shortcut = new QShortcut(key, card);
            // The keys act only while focus is on the card or a widget inside it, not elsewhere in
            // the window.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            // Going through click() means a disabled confirm button ignores the keys just as it
            // ignores the mouse.
            QObject::connect(shortcut, &QShortcut::activated, confirmButton, &QAbstractButton::click);
        }
    }
    // An empty callback is allowed and makes the button do nothing. The card is the context, so
    // the connection ends with it.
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

// The dialog becomes the card's parent and carries the answer: back rejects it, confirm accepts
// it. Any confirmName the caller set is replaced, so confirmFollowsWrites must be given
// "confirmDelete" for such a card.
QWidget *deleteConfirmationCard(const QString &windowTitle, ConfirmationCardTexts texts, QDialog &dialog)
{
    dialog.setWindowTitle(windowTitle);
    texts.confirmName = QStringLiteral("confirmDelete");
    QDialog *owner = &dialog;
    return confirmationCard(texts, &dialog, [owner] { owner->reject(); }, [owner] { owner->accept(); });
}

void confirmFollowsWrites(QWidget &card, const QString &confirmName, const AppState *state,
                          std::function<std::optional<QString>()> refusal)
{
    QPointer<QAbstractButton> confirm = card.findChild<QAbstractButton *>(confirmName);
    // Without a button of that name, or without a refusal to ask for, the card is left as it was
    // built.
    if (!confirm || !refusal)
        return;
    // The refusal is asked for afresh on each call, and the guarded pointer covers a button
    // destroyed in the meantime.
    const auto follow = [confirm, refusal = std::move(refusal)] {
        if (confirm)
            setWriteControlState(*confirm, true, refusal());
    };
    // Run once straight away, so the button is right from the start and not only after the first
    // change.
    follow();
    followWorkspaceWrites(state, confirm, follow);
}

} // namespace orvo

#include "DirectoryConfirmationCard.moc"

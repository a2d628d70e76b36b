#include "design/document/ComposerFrame.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/kit/AccessibleControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor frameGround() { return palette::entry(palette::Name::canvas); }
DynamicColor frameSecondary() { return palette::entry(palette::Name::textSecondary); }

} // namespace

ComposerFrame ComposerFrame::build(QWidget &composer, bool hosted, const QString &title, QWidget *form,
                                   QWidget *preview, const QString &discardMessage)
{
    ComposerFrame frame;
    setThemedBackground(&composer, frameGround());
    if (!hosted) {
        composer.setMinimumSize(1120, 760);
        composer.resize(1320, 900);
    }
    auto *sheet = new QVBoxLayout(&composer);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(32, 16, 32, 16);
    frame.title = themedLabel(title, withTracking(monoFont(11, FontWeight::Bold), 0.5), frameSecondary(), &composer);
    // The sheet's own title names its dialog, not the largest text it shows.
    frame.title->setObjectName(QStringLiteral("sheetTitle"));
    header->addWidget(frame.title);
    // Hosted in another sheet, the composer is a page of its own: it says which.
    composer.setAccessibleName(spokenName(title));
    header->addStretch(1);
    frame.close = new QToolButton(&composer);
    frame.close->setAutoRaise(true);
    frame.close->setText(QStringLiteral("\u2715"));
    frame.close->setAccessibleName(QStringLiteral("Close"));
    header->addWidget(frame.close);
    sheet->addLayout(header);
    sheet->addWidget(themedDivider(&composer));

    auto *split = new QSplitter(Qt::Horizontal, &composer);
    split->setChildrenCollapsible(false);
    split->addWidget(form);
    split->addWidget(preview);
    split->setSizes({576, 700});
    sheet->addWidget(split, 1);
    sheet->addWidget(themedDivider(&composer));

    auto *footer = new QHBoxLayout;
    frame.footer = footer;
    footer->setContentsMargins(32, 16, 32, 16);
    footer->setSpacing(16);
    frame.status = themedLabel({}, interFont(11), palette::entry(palette::Name::textMuted), &composer);
    frame.status->setWordWrap(true);
    frame.status->setMaximumWidth(480);
    // The message takes the room it may (480 at most) before the space
    // does: a wrapping label left to its own hint reads as a narrow column.
    footer->addWidget(frame.status, 1);
    footer->addStretch(0);
    frame.cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), &composer);
    frame.primary = new OrvoPrimaryButton({}, &composer);
    footer->addWidget(frame.cancel);
    footer->addWidget(frame.primary);
    sheet->addLayout(footer);

    // The discard question, over the whole sheet; the scrim takes every click.
    frame.discard = themedPane(palette::entry(palette::Name::onAccent).atOpacity(0.45), &composer);
    auto *centre = new QVBoxLayout(frame.discard);
    auto *card = new QWidget(frame.discard);
    card->setFixedWidth(420);
    setThemedPlate(card, ThemedPlate{frameGround(), palette::entry(palette::Name::border), 11});
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(24, 24, 24, 24);
    cardColumn->setSpacing(24);
    cardColumn->addWidget(themedLabel(QStringLiteral("DISCARD CHANGES"), withTracking(monoFont(11, FontWeight::Bold), 0.5),
                                      frameSecondary(), card));
    frame.discardMessage =
        themedLabel(discardMessage, interFont(13), palette::entry(palette::Name::textPrimary), card);
    frame.discardMessage->setWordWrap(true);
    cardColumn->addWidget(frame.discardMessage);
    auto *answers = new QHBoxLayout;
    answers->addStretch(1);
    frame.keepEditing = new OrvoSecondaryButton(QStringLiteral("[ KEEP EDITING ]"), card);
    frame.discardButton = new OrvoDestructiveButton(QStringLiteral("[ DISCARD ]"), card);
    answers->addWidget(frame.keepEditing);
    answers->addWidget(frame.discardButton);
    cardColumn->addLayout(answers);
    centre->addWidget(card, 0, Qt::AlignCenter);
    frame.discard->hide();
    return frame;
}

QWidget *ComposerFrame::previewColumn(bool hosted, QWidget *content, const QString &note)
{
    auto *pane = new QWidget;
    pane->setMinimumWidth(hosted ? 320 : 480);
    setThemedBackground(pane, frameGround());
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(24, 24, 24, 8);
    heading->addWidget(new LORSectionLabel(QStringLiteral("Preview"), pane));
    heading->addStretch(1);
    column->addLayout(heading);
    auto *framed = new QWidget(pane);
    auto *framedColumn = new QVBoxLayout(framed);
    framedColumn->setContentsMargins(24, 0, 24, 0);
    framedColumn->setSpacing(0);
    auto *frame = new QWidget(framed);
    setThemedPlate(frame, ThemedPlate{palette::entry(palette::Name::surfaceRaised),
                                      palette::entry(palette::Name::border).atOpacity(0.55), 10});
    auto *frameColumn = new QVBoxLayout(frame);
    frameColumn->setContentsMargins(1, 0, 1, 1);
    frameColumn->setSpacing(0);
    frameColumn->addWidget(new LORSpectrumHairline(frame));
    content->setParent(frame);
    frameColumn->addWidget(content, 1);
    framedColumn->addWidget(frame);
    column->addWidget(framed);
    auto *noteRow = new QHBoxLayout;
    noteRow->setContentsMargins(24, 24, 24, 24);
    QLabel *shown = themedLabel(note, interFont(11), palette::entry(palette::Name::textMuted), pane);
    shown->setWordWrap(true);
    noteRow->addWidget(shown);
    column->addLayout(noteRow);
    column->addStretch(1);
    return pane;
}

QHBoxLayout *ComposerFrame::fieldPair(QWidget *left, QWidget *right)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 1, Qt::AlignTop);
    return row;
}

void ComposerFrame::showStatus(const std::optional<QString> &failure, const std::optional<QString> &problem) const
{
    // Called on every keystroke: the line's tone (its colour goes with its
    // selectability; a new label has neither) is set again only when it
    // turns, the text only when it changes.
    const QString text = failure ? *failure : problem.value_or(QString());
    const Qt::TextInteractionFlags flags = failure ? Qt::TextSelectableByMouse : Qt::NoTextInteraction;
    if (status->textInteractionFlags() != flags) {
        setThemedLabelColor(status, palette::entry(failure ? palette::Name::warning : palette::Name::textMuted));
        status->setTextInteractionFlags(flags);
    }
    if (status->text() != text)
        status->setText(text);
    status->setVisible(!text.isEmpty());
}

void ComposerFrame::showDiscard(QWidget &composer, bool asked) const
{
    discard->setVisible(asked);
    if (asked) {
        discard->setGeometry(composer.rect());
        discard->raise();
    }
}

} // namespace orvo

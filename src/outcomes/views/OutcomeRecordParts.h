#pragma once

// The outcome record's small builders (labels, rows, tiles, the empty
// panel), the sentence of a write's outcome and the detached run its
// presses use: shared by the record's parts, included by them only.

#include "appstate/AppState.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesChrome.h"
#include "platform/async/TaskSlot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo::outcome_record {

using palette::Name;

inline DynamicColor tone(Name name)
{
    return palette::entry(name);
}

inline DynamicColor tint(OutcomeTint which)
{
    return outcomesTint(which);
}

inline QLabel *text(const QString &value, const QFont &font, DynamicColor color, QWidget *parent)
{
    QLabel *label = themedLabel(value, font, color, parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// A one-line text that gives way to its neighbours, cut with "…".
inline QLabel *elided(const QString &value, const QFont &font, DynamicColor color, QWidget *parent)
{
    return new ElidedLabel(value, font, std::move(color), Qt::ElideRight, parent);
}

// A text that wraps however long its words are.
inline QLabel *wrapped(const QString &value, const QFont &font, DynamicColor color, QWidget *parent)
{
    return new WrappingLabel(value, font, std::move(color), parent);
}

inline QLabel *caption(const QString &title, QWidget *parent)
{
    return text(QStringLiteral("// ") + title, outcomesTracked(monoFont(10, FontWeight::Bold), 0.3),
                tone(Name::textSecondary), parent);
}

inline QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

inline QWidget *column(QWidget *parent, int spacing, QVBoxLayout **layout)
{
    auto *widget = new QWidget(parent);
    auto *box = new QVBoxLayout(widget);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    *layout = box;
    return widget;
}

inline QWidget *labelOver(const QString &label, const QFont &labelFont, DynamicColor labelInk, const QString &value,
                   const QFont &valueFont, DynamicColor valueInk, int gap, QWidget *parent)
{
    QVBoxLayout *box = nullptr;
    QWidget *cell = column(parent, gap, &box);
    box->addWidget(elided(label, labelFont, labelInk, cell));
    box->addWidget(elided(value, valueFont, valueInk, cell));
    return cell;
}

inline QWidget *tile(const QString &label, qint64 value, DynamicColor valueInk, QWidget *parent)
{
    return labelOver(label, outcomesTracked(monoFont(9), 0.3), tone(Name::textMuted), QString::number(value),
                     interFont(20, FontWeight::Bold), valueInk, 2, parent);
}

inline QWidget *figureCell(const OutcomeFigure &figure, QWidget *parent)
{
    return labelOver(figure.label, outcomesTracked(monoFont(8), 0.3), tone(Name::textMuted), figure.value,
                     monoFont(11, FontWeight::Bold), tone(Name::textPrimary), 2, parent);
}

inline QLabel *badge(const OutcomeBadge &badge, qreal size, DynamicColor fill, QWidget *parent)
{
    QLabel *label = text(badge.text, outcomesTracked(monoFont(size, FontWeight::Bold), 0.5), tint(badge.tint), parent);
    label->setContentsMargins(5, 1, 5, 1);
    setThemedPlate(label, {fill, std::nullopt, 3});
    return label;
}

// The record's empty state: a symbol and two texts centred on a muted panel.
inline QWidget *emptyPanel(const QString &symbol, const QString &line, const QString &hint, QWidget *parent)
{
    QVBoxLayout *box = nullptr;
    QWidget *panel = column(parent, 8, &box);
    box->setContentsMargins(32, 32, 32, 32);
    setThemedPlate(panel, {tone(Name::mutedSurface).atOpacity(0.3), std::nullopt, 8});
    auto *icon = new QLabel(panel);
    setTintedSymbol(icon, symbol, 24, tint(OutcomeTint::quaternary));
    box->addWidget(icon, 0, Qt::AlignHCenter);
    box->addWidget(text(line, interFont(12), tone(Name::textMuted), panel), 0, Qt::AlignHCenter);
    QLabel *small = wrapped(hint, outcomesTracked(monoFont(9), 0.2), tint(OutcomeTint::quaternary), panel);
    small->setAlignment(Qt::AlignHCenter);
    small->setMaximumWidth(380);
    // Centred by the space around it: a widget placed by an alignment is
    // given one line's height, whatever its lines need.
    QHBoxLayout *centred = row(0);
    centred->addStretch(1);
    centred->addWidget(small, 1000);
    centred->addStretch(1);
    box->addLayout(centred);
    return panel;
}

// Rows made again are shown at once: left to the layout's own later show,
// the page is first laid out without them and a scroll near its end is
// pulled up.
inline void showRowsNow(QVBoxLayout *body)
{
    for (int i = 0; i < body->count(); ++i) {
        if (QWidget *widget = body->itemAt(i)->widget())
            widget->show();
    }
}

inline QLabel *failureLine(QWidget *parent)
{
    QLabel *label = text(QString(), interFont(11), tone(Name::danger), parent);
    label->setWordWrap(true);
    label->hide();
    return label;
}

// A refused or unsettled write's sentence where it happened; nothing for an applied one.
inline void showOutcome(QLabel *label, const std::optional<WriteOutcome> &outcome)
{
    const bool shown = outcome && !outcome->isApplied();
    label->setVisible(shown);
    label->setText(shown ? outcome->message() : QString());
}

// A store operation that runs to its end whatever becomes of the record.
inline void runDetached(OutcomesState &state, QCoro::Task<bool> task, TaskSlot &fallback)
{
    auto wrapped = [](QCoro::Task<bool> inner) -> QCoro::Task<void> { co_await std::move(inner); };
    if (AppState *app = state.appState()) {
        app->runDetached(wrapped(std::move(task)));
        return;
    }
    auto shared = std::make_shared<QCoro::Task<bool>>(std::move(task));
    fallback.start([wrapped, shared](CancelToken) { return wrapped(std::move(*shared)); });
}

} // namespace orvo::outcome_record

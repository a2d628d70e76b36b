/*
 * Frames a document defaults editor with a header and guards the way out. The close button first
 * asks whether a write is running, through the sheet's host when there is one and through
 * refusesClose otherwise, and then tells the store to close the letterhead. The store is held
 * weakly, so the sheet copes with its going away first.
 */
#include "settings/views/LetterheadSheet.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/letters/PublishingState.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

LetterheadSheet::LetterheadSheet(DocumentDefaultsInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_state(inputs.state)
{
    setObjectName(QStringLiteral("letterheadSheet"));
    setFixedSize(kWidth, kHeight);
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(themedLabel(QStringLiteral("LETTERHEAD"), withTracking(monoFont(11, FontWeight::Bold), 0.5),
                               palette::entry(palette::Name::textSecondary), header));
    row->addStretch(1);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("letterheadClose"));
    close->setAutoRaise(true);
    close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), palette::entry(palette::Name::textSecondary)));
    close->setIconSize(QSize(11, 11));
    close->setToolTip(QStringLiteral("Close"));
    // The close symbol leaves as Escape does: never while a write is out.
    connect(close, &QToolButton::clicked, this, [this] {
        // Outside a dialog, or in one without a host, the sheet applies its own lock. With a host
        // the question goes there, so button and dialog follow one rule.
        const auto *dialog = qobject_cast<const QDialog *>(window());
        SheetHost *host = dialog ? SheetHost::of(*dialog) : nullptr;
        if (host ? host->refuseCloseIfLocked() : refusesClose())
            return;
        if (m_state)
            m_state->closeLetterhead();
    });
    row->addWidget(close);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    inputs.showsPreview = true;
    inputs.overviewWidth = 1100;
    inputs.previewWidth = 420;
    inputs.alongsideWidth = 980;
    // The inputs are moved away here; m_state was copied from them in the initialiser list, before
    // this.
    m_editor = new DocumentDefaultsEditor(std::move(inputs), this);
    column->addWidget(m_editor, 1);
}

// Without a store there is no write to wait for, so closing is allowed.
bool LetterheadSheet::refusesClose() const
{
    return m_state && m_state->stationery().saving;
}

} // namespace orvo

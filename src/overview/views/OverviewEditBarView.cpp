/*
 * Builds the strip of controls for one fixed state of the edit bar. The constructor takes the
 * state over, lays out either the idle form or the editing form, and wires each button to its
 * callback. Nothing here updates the widgets later, so a changed state needs a new view. In the
 * editing form the order matters: the buttons are made first, then single refusals are applied,
 * then the bar-wide lock, which overrides them.
 */
#include "overview/views/OverviewEditBarView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The click handler holds its own copy of the action, and an empty action makes the click do
// nothing. The parent doubles as the connection's context, so the handler goes away with the bar.
OrvoCompactButton *barButton(const QString &caption, const QString &name, OrvoCompactButton::Kind kind,
                             std::function<void()> action, QWidget *parent)
{
    auto *button = new OrvoCompactButton(caption, kind, parent);
    button->setObjectName(name);
    QObject::connect(button, &QAbstractButton::clicked, parent, [action] {
        if (action)
            action();
    });
    return button;
}

} // namespace

OverviewEditBarView::OverviewEditBarView(OverviewEditBar bar, bool canAdd, QWidget *parent)
    : QWidget(parent)
    , m_bar(std::move(bar))
{
    // Dereferences the notice without a test, so call it only when notes is true.
    const auto noticeLabel = [this] {
        auto *notice = themedLabel(*m_bar.notice, withTracking(monoFont(9, FontWeight::Bold), 0.3), kc::amber(), this,
                                   QStringLiteral("layoutNotice"));
        notice->setWordWrap(true);
        return notice;
    };
    // A notice with the same text as the save error is dropped, so the editing form, which prints
    // the error itself, does not show one sentence twice.
    const bool notes = m_bar.notice && !m_bar.notice->isEmpty() && m_bar.notice != m_bar.saveError;
    if (!m_bar.isEditing) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // The layout's note stands beside the edit control, also while editing is off.
        if (notes)
            row->addWidget(noticeLabel(), 1, Qt::AlignVCenter | Qt::AlignRight);
        if (!m_bar.canEdit) {
            // With neither a notice nor the edit button there is nothing to draw. The explicit
            // hide keeps the bar hidden even when its parent is shown, and isEmpty() reports this
            // case.
            m_empty = !notes;
            if (m_empty)
                hide();
            return;
        }
        auto *edit = new QToolButton(this);
        edit->setObjectName(QStringLiteral("editWidgets"));
        edit->setAutoRaise(true);
        edit->setIcon(tintedSymbolIcon(QStringLiteral("slider.horizontal.3"), kc::textSecondary()));
        edit->setIconSize(QSize(16, 16));
        edit->setToolTip(QStringLiteral("Edit widgets"));
        edit->setAccessibleName(QStringLiteral("Edit widgets"));
        connect(edit, &QToolButton::clicked, this, [action = m_bar.onEdit] {
            if (action)
                action();
        });
        row->addWidget(edit);
        return;
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    using Kind = OrvoCompactButton::Kind;
    auto *add = barButton(QStringLiteral("[ + ADD WIDGET ]"), QStringLiteral("addWidget"), Kind::secondary, m_bar.onAdd, this);
    if (!canAdd) {
        add->setEnabled(false);
        add->setToolTip(QStringLiteral("This Overview is full."));
    }
    row->addWidget(add);
    auto *reset = barButton(QStringLiteral("[ RESET ]"), QStringLiteral("reset"), Kind::secondary, m_bar.onReset, this);
    row->addWidget(reset);
    row->addStretch(1);
    auto *cancel = barButton(QStringLiteral("[ CANCEL ]"), QStringLiteral("cancel"), Kind::secondary, m_bar.onCancel, this);
    row->addWidget(cancel);
    auto *done = barButton(m_bar.isSaving ? QStringLiteral("[ SAVING… ]") : QStringLiteral("[ DONE ]"),
                           QStringLiteral("done"), Kind::primary, m_bar.onDone, this);
    done->setShortcut(QKeySequence(Qt::Key_Return));
    row->addWidget(done);
    // Adding and cancelling stay local; the two that send are off, saying why.
    for (const auto &[sends, refusal] : {std::pair{reset, m_bar.resetRefusal}, std::pair{done, m_bar.doneRefusal}}) {
        if (refusal) {
            sends->setEnabled(false);
            sends->setToolTip(*refusal);
        }
    }
    // Runs after all four buttons exist, because findChildren sees only those already created. The
    // input refusal replaces tooltips set above, such as the one for a full Overview; a save alone
    // leaves them as they are.
    if (m_bar.isSaving || m_bar.inputRefusal) {
        for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
            button->setEnabled(false);
            if (m_bar.inputRefusal)
                button->setToolTip(*m_bar.inputRefusal);
        }
    }
    column->addLayout(row);
    if (m_bar.saveError && !m_bar.saveError->isEmpty()) {
        auto *error = themedLabel(*m_bar.saveError, withTracking(monoFont(9, FontWeight::Bold), 0.3), kc::amber(), this,
                                  QStringLiteral("saveError"));
        error->setWordWrap(true);
        column->addWidget(error);
    }
    if (notes)
        column->addWidget(noticeLabel());
}

} // namespace orvo

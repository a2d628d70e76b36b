/*
 * Shows a contact's dietary model either as a one-row summary or as an editor; the constructor
 * picks one from displayOnly() and builds its widgets. Operator actions go to the model, and its
 * changed signal runs refresh(), which copies the model's state back into the widgets. While
 * refresh() writes the editor, m_refreshing keeps the widgets' own change signals from being sent
 * to the model as edits.
 */
#include "directory/views/contactform/LegacyContactDietarySectionView.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "directory/contactform/LegacyContactDietaryModel.h"
#include "directory/views/contactform/ContactFormParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Lays the options out in two columns, row by row: index 0 goes to (0, 0), 1 to (0, 1), 2 to (1,
// 0). The boxes belong to the grid; the list passed in just collects pointers to them, in option
// order.
QWidget *dietaryOptionGrid(QWidget *parent, QList<FormCheckbox *> &boxes, bool editable)
{
    auto *grid = new QWidget(parent);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(12);
    layout->setHorizontalSpacing(8);
    int index = 0;
    for (const auto &[code, label] : dietaryOptions()) {
        auto *box = new FormCheckbox(label, grid);
        // The option code travels as the object name. refresh() and the toggle handler look
        // selections up by it, so renaming a box would break both.
        box->setObjectName(code);
        box->setEnabled(editable);
        layout->addWidget(box, index / 2, index % 2, Qt::AlignLeft);
        boxes.append(box);
        ++index;
    }
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return grid;
}

} // namespace

LegacyContactDietarySectionView::LegacyContactDietarySectionView(LegacyContactDietaryModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    // The mode is fixed here, yet refresh() asks displayOnly() again and touches the widgets of
    // the mode it is told. The model's answer therefore must not change during the view's life.
    if (model->displayOnly())
        buildSummary();
    else
        buildEditor();
    connect(model, &LegacyContactDietaryModel::changed, this, &LegacyContactDietarySectionView::refresh);
    // The signal tells of later changes only, so the first state has to be pulled in by hand.
    refresh();
}

// Cuts the incoming signals first. QObject would drop them by itself only after this class's
// members are gone, and a signal arriving in between would reach a half-destroyed view. The
// confirmation is created in editor mode alone, hence its check.
LegacyContactDietarySectionView::~LegacyContactDietarySectionView()
{
    if (m_model)
        m_model->disconnect(this);
    if (m_reloadConfirmation)
        m_reloadConfirmation->disconnect(this);
}

void LegacyContactDietarySectionView::buildSummary()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *label = new FormText(QStringLiteral("DIETARY"), monoFont(10), [] { return palette::textSecondaryWarm(); }, this);
    label->setFixedWidth(96);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(label);
    m_summaryValue = new FormText(QString(), interFont(13), form_colors::ink, this);
    m_summaryValue->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Long summaries wrap inside the width left beside the fixed 96 label.
    m_summaryValue->setWordWrap(true);
    row->addWidget(m_summaryValue, 1);
    setMinimumHeight(18);
}

// Creates the blocks for all states at once (loading, read failure, editor); refresh() then shows
// or hides them, so no widgets are built or deleted when the phase changes.
void LegacyContactDietarySectionView::buildEditor()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *header = new QHBoxLayout();
    header->addWidget(new FormText(QStringLiteral("DIETARY PREFERENCES"), monoFont(10, FontWeight::Bold),
                                   [] { return secondaryLabelColor(); }, this, 0.5));
    header->addStretch(1);
    m_clear = new OrvoCompactButton(QStringLiteral("[ CLEAR ]"), OrvoCompactButton::Kind::secondary, this);
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->clearForParent();
    });
    header->addWidget(m_clear);
    column->addLayout(header);

    m_loading = new FormText(QString::fromUtf8(LegacyContactDietaryModel::kLoadingText), interFont(12),
                             [] { return secondaryLabelColor(); }, this);
    column->addWidget(m_loading);

    m_failureRow = new QWidget(this);
    auto *failure = new QHBoxLayout(m_failureRow);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(8);
    failure->addWidget(new FormText(QString::fromUtf8(LegacyContactDietaryModel::kReadFailedText), interFont(12),
                                    form_colors::danger, m_failureRow));
    auto *retry = new OrvoCompactButton(QStringLiteral("[ RETRY ]"), OrvoCompactButton::Kind::secondary, m_failureRow);
    connect(retry, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->retry();
    });
    failure->addWidget(retry);
    failure->addStretch(1);
    column->addWidget(m_failureRow);

    // Holds everything editable, so hiding this one widget hides the options, note, errors and
    // reload button together.
    m_editor = new QWidget(this);
    auto *editor = new QVBoxLayout(m_editor);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(8);

    m_memberBlock = new QWidget(m_editor);
    auto *member = new QVBoxLayout(m_memberBlock);
    member->setContentsMargins(0, 0, 0, 0);
    member->setSpacing(8);
    member->addWidget(new FormText(QString::fromUtf8(LegacyContactDietaryModel::kManagedText), interFont(12),
                                   [] { return secondaryLabelColor(); }, m_memberBlock));
    // The member's own selections are display only: these boxes are disabled and not connected to
    // the model, unlike the second grid below, which holds the choices saved for the contact.
    member->addWidget(dietaryOptionGrid(m_memberBlock, m_memberOptions, false));
    m_memberNote = new FormText(QString(), interFont(12), form_colors::ink, m_memberBlock);
    m_memberNote->setWordWrap(true);
    member->addWidget(m_memberNote);
    member->addSpacing(4);
    member->addWidget(new FormText(QString::fromUtf8(LegacyContactDietaryModel::kSavedForContactCaption),
                                   monoFont(10, FontWeight::Bold), [] { return secondaryLabelColor(); }, m_memberBlock,
                                   0.5));
    editor->addWidget(m_memberBlock);

    editor->addWidget(dietaryOptionGrid(m_editor, m_options, true));
    for (FormCheckbox *box : std::as_const(m_options)) {
        // toggled is also emitted when refresh() calls setChecked, so the flag is what tells an
        // operator's click from a programmatic change.
        connect(box, &QAbstractButton::toggled, this, [this, box](bool on) {
            if (!m_refreshing && m_model)
                m_model->setOption(box->objectName(), on);
        });
    }

    m_note = new QPlainTextEdit(m_editor);
    m_note->setPlaceholderText(QStringLiteral("Dietary note"));
    m_note->setFont(interFont(12));
    m_note->setFixedHeight(56);
    m_note->setFrameShape(QFrame::NoFrame);
    styleFormEditor(m_note, 1.0);
    m_note->setAccessibleName(QStringLiteral("Dietary note"));
    // textChanged likewise fires for setPlainText, so the note needs the same guard.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing && m_model)
            m_model->setNote(m_note->toPlainText());
    });
    editor->addWidget(m_note);

    m_none = new FormCheckbox(QString::fromUtf8(LegacyContactDietaryModel::kNoRequirementsText), m_editor);
    connect(m_none, &QAbstractButton::toggled, this, [this](bool on) {
        if (!m_refreshing && m_model)
            m_model->setConfirmedNone(on);
    });
    editor->addWidget(m_none);

    m_saveError = new FormText(QString(), interFont(12), form_colors::danger, m_editor);
    m_saveError->setWordWrap(true);
    editor->addWidget(m_saveError);

    m_reload = new QPushButton(QStringLiteral("Reload"), m_editor);
    m_reload->setFont(interFont(12));
    editor->addWidget(m_reload, 0, Qt::AlignLeft);
    m_reloadConfirmation = new OrvoWindowConfirmation(
        this, QString::fromUtf8(LegacyContactDietaryModel::kReloadConfirmTitle),
        QString::fromUtf8(LegacyContactDietaryModel::kReloadConfirmMessage), QStringLiteral("Reload"),
        QStringLiteral("Keep editing"), true);
    // A click merely presents the question; the model reloads after confirmed, so backing out
    // leaves the edits as they are.
    connect(m_reload, &QPushButton::clicked, this, [this] { m_reloadConfirmation->setPresented(true); });
    connect(m_reloadConfirmation, &OrvoWindowConfirmation::confirmed, this, [this] {
        if (m_model)
            m_model->reload();
    });

    editor->addWidget(new FormText(QString::fromUtf8(LegacyContactDietaryModel::kFooterText), interFont(12),
                                   [] { return secondaryLabelColor(); }, m_editor));
    column->addWidget(m_editor);
}

// Copies the whole model state each time rather than tracking what changed, so it can be called at
// any moment after the build. Summary mode returns early because the editor widgets do not exist
// there.
void LegacyContactDietarySectionView::refresh()
{
    if (!m_model)
        return;
    const LegacyContactDietaryModel &model = *m_model;
    if (model.displayOnly()) {
        const std::optional<QString> summary = model.summaryText();
        // Without a summary the whole row disappears, label included.
        setVisible(summary.has_value());
        m_summaryValue->setText(summary.value_or(QString()));
        const bool loading = model.phase() == LegacyContactDietaryModel::Phase::loading;
        // The loading message is set smaller and muted, so it does not read as a value.
        m_summaryValue->setFont(interFont(loading ? 12 : 13));
        m_summaryValue->setColor(loading ? FormColor(form_colors::muted) : FormColor(form_colors::ink));
        return;
    }
    // Must be cleared again on each way out. A return added between here and the end would leave
    // it set, and later edits by the operator would be dropped silently.
    m_refreshing = true;
    m_clear->setVisible(model.showsClear());
    m_clear->setEnabled(model.clearEnabled());
    m_loading->setVisible(model.phase() == LegacyContactDietaryModel::Phase::loading);
    m_failureRow->setVisible(model.showsReadFailure());
    m_editor->setVisible(model.showsEditor());

    const bool member = model.isMemberManaged();
    m_memberBlock->setVisible(member);
    // The member block can be shown before a record is there, so the record is tested before it is
    // read.
    if (member && model.record()) {
        for (FormCheckbox *box : std::as_const(m_memberOptions))
            box->setChecked(model.record()->out_member_selections.contains(box->objectName()));
        const std::optional<QString> &note = model.record()->out_member_note;
        m_memberNote->setVisible(note && !note->isEmpty());
        m_memberNote->setText(note.value_or(QString()));
    }
    // Matches by code, so a selection whose code is not among the dietary options has no box and
    // stays invisible here.
    for (FormCheckbox *box : std::as_const(m_options))
        box->setChecked(model.selections().contains(box->objectName()));
    // setPlainText moves the cursor to the start and clears the undo history. When a refresh
    // follows a keystroke the model already holds the same text, and skipping the call lets the
    // operator type on undisturbed.
    if (m_note->toPlainText() != model.note())
        m_note->setPlainText(model.note());
    // Confirming that there are no requirements locks the note; the option boxes stay enabled.
    m_note->setEnabled(!model.confirmedNone());
    m_none->setChecked(model.confirmedNone());
    const std::optional<QString> error = model.saveErrorText();
    m_saveError->setVisible(error.has_value());
    m_saveError->setText(error.value_or(QString()));
    // Reload is offered only while the model reports a conflict.
    m_reload->setVisible(model.conflict());
    m_refreshing = false;
}

} // namespace orvo
